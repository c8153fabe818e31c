/*
 * Loads the seven icon pictures from resources in the order of the Index enum, so each file's
 * position must match its enum value.
 */
#include "app/ImageList.h"

#include "app/Resources.h"

TImageList::TImageList()
{
    EnsureResources();
    static const char *const files[] = {
        ":/icons/0-globe.png",   ":/icons/1-door.png", ":/icons/2-hand.png",
        ":/icons/3-emblem.png",  ":/icons/4-question.png", ":/icons/5-up.png",
        ":/icons/6-down.png",
    };
    for (const char *file : files)
        pictures_.emplace_back(QString::fromLatin1(file));
}

QPixmap TImageList::Picture(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return pictures_[size_t(index)];
}
