#pragma once
// The program's pictures, icons, licence text and stored component texts
// live in one resource bundle (resources/tidemark.qrc) compiled into the
// window library; this makes sure the bundle is registered before anything
// reads from it.

#include <QString>

void EnsureResources();

// The whole text of a resource file (empty when it does not exist).
QString ReadResourceText(const QString &path);
