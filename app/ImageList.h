#pragma once
// The window's image list: seven 16x16 pictures whose positions carry their
// roles (the list rows' globe, the menu's pictures, the sort triangles).

#include <QIcon>
#include <QPixmap>

#include <vector>

class TImageList {
public:
    enum Index {
        imGlobe = 0,
        imDoor = 1,
        imHand = 2,
        imEmblem = 3,
        imQuestion = 4,
        imUpTriangle = 5,
        imDownTriangle = 6,
    };

    // Reads the pictures from the program's resources.
    TImageList();

    int Count() const { return int(pictures_.size()); }
    // An index outside the list gives a null pixmap: nothing is drawn.
    QPixmap Picture(int index) const;
    QIcon Icon(int index) const { return QIcon(Picture(index)); }

private:
    std::vector<QPixmap> pictures_;
};
