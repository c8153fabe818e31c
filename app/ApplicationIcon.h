#pragma once
// The program's own icon, the picture of its desktop entry, at the sizes it
// ships (16, 32, 48 and 128 pixels); the window system picks the size it
// needs for title bars and task switchers.

#include <QIcon>

QIcon ApplicationIcon();
