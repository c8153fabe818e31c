#include "app/ApplicationIcon.h"

// The pictures live in a static library's resources, which must be
// registered before first use. (The registration macro must not sit in a
// namespace.)
static void InitIconResources()
{
    Q_INIT_RESOURCE(about);
}

QIcon ApplicationIcon()
{
    InitIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/about/tidemark-%1.png").arg(size), QSize(size, size));
    return icon;
}
