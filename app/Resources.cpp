#include "app/Resources.h"

#include <QFile>

// The registration macro must not sit in a namespace.
static void RegisterTidemarkResources()
{
    Q_INIT_RESOURCE(tidemark);
}

void EnsureResources()
{
    static const bool registered = (RegisterTidemarkResources(), true);
    (void)registered;
}

QString ReadResourceText(const QString &path)
{
    EnsureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
