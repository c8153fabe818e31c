/*
 * Builds the program icon from four bundled PNG sizes, after making sure the resources are
 * registered.
 */
#include "app/ApplicationIcon.h"

#include "app/Resources.h"

QIcon ApplicationIcon()
{
    EnsureResources();
    QIcon icon;
    for (int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/about/tidemark-%1.png").arg(size), QSize(size, size));
    return icon;
}
