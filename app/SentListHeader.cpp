/*
 * Extends QHeaderView with a per-column Item, made of a format and a picture index, kept in a
 * vector indexed by logical column and grown on demand by SetItemFormat. paintSection lets the
 * base class draw each section first. It then draws the item's picture from the image list just to
 * the right of the caption, when the item's format asks for a picture.
 */
#include "app/SentListHeader.h"

#include "app/ImageList.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kImageGap = 4;
}

SentListHeader::SentListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

const SentListHeader::Item &SentListHeader::ItemAt(int logicalIndex) const
{
    // Columns that were never set, and negative indexes, read as text only with picture -1.
    static const Item plain;
    if (logicalIndex < 0 || size_t(logicalIndex) >= items_.size())
        return plain;
    return items_[size_t(logicalIndex)];
}

void SentListHeader::SetItemFormat(int logicalIndex, Format format, int imageIndex)
{
    if (logicalIndex < 0)
        return;
    if (size_t(logicalIndex) >= items_.size())
        items_.resize(size_t(logicalIndex) + 1);
    items_[size_t(logicalIndex)] = {format, imageIndex};
    // Repaints the header so the new format shows at once.
    viewport()->update();
}

SentListHeader::Format SentListHeader::ItemFormat(int logicalIndex) const
{
    return ItemAt(logicalIndex).format;
}

int SentListHeader::ItemImage(int logicalIndex) const
{
    return ItemAt(logicalIndex).image;
}

void SentListHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Saving and restoring keeps the base class's painter changes out of the picture drawing.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    const Item &item = ItemAt(logicalIndex);
    if (item.format != Format::TextWithImageRight || !images_)
        return;
    const QPixmap image = images_->Picture(item.image);
    if (image.isNull())
        return;
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    int x = rect.left() + margin + fontMetrics().horizontalAdvance(caption) + kImageGap;
    // Keeps the picture inside the section's right margin. Example: left 0, right 99, margin 4,
    // caption 60 px gives x = 68; a 16 px picture may start at 79 at most, so 68 stands. An 80 px
    // caption would give 88, which is clamped to 79.
    x = std::min(x, rect.right() - margin - image.width());
    const int y = rect.top() + (rect.height() - image.height()) / 2;
    painter->drawPixmap(x, y, image);
}
