#pragma once
// The sent-message list's header: clickable captions that can be dragged to
// another place, and per column an optional picture drawn to the right of
// the caption (the sort triangle).

#include <QHeaderView>

#include <vector>

class TImageList;

class SentListHeader : public QHeaderView {
    Q_OBJECT
public:
    enum class Format { TextOnly, TextWithImageRight };

    explicit SentListHeader(QWidget *parent = nullptr);

    void SetImages(const TImageList *images) { images_ = images; }

    // Sets how one column's header item looks; only format and image change.
    void SetItemFormat(int logicalIndex, Format format, int imageIndex);
    Format ItemFormat(int logicalIndex) const;
    int ItemImage(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Item {
        Format format = Format::TextOnly;
        int image = -1;
    };
    const Item &ItemAt(int logicalIndex) const;

    std::vector<Item> items_;
    const TImageList *images_ = nullptr;
};
