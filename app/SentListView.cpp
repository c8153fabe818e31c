#include "app/SentListView.h"

#include "app/ImageList.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kImageGap = 4;
}

TSentListHeader::TSentListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

const TSentListHeader::Item &TSentListHeader::ItemAt(int logicalIndex) const
{
    static const Item plain;
    if (logicalIndex < 0 || size_t(logicalIndex) >= items_.size())
        return plain;
    return items_[size_t(logicalIndex)];
}

void TSentListHeader::SetItemFormat(int logicalIndex, Format format, int imageIndex)
{
    if (logicalIndex < 0)
        return;
    if (size_t(logicalIndex) >= items_.size())
        items_.resize(size_t(logicalIndex) + 1);
    items_[size_t(logicalIndex)] = {format, imageIndex};
    viewport()->update();
}

TSentListHeader::Format TSentListHeader::ItemFormat(int logicalIndex) const
{
    return ItemAt(logicalIndex).format;
}

int TSentListHeader::ItemImage(int logicalIndex) const
{
    return ItemAt(logicalIndex).image;
}

void TSentListHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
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
    x = std::min(x, rect.right() - margin - image.width());
    const int y = rect.top() + (rect.height() - image.height()) / 2;
    painter->drawPixmap(x, y, image);
}

void TRowBackgroundDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (hook_)
        option->backgroundBrush = hook_(index.row());
}

TSentListView::TSentListView(QWidget *parent)
    : QTableView(parent), header_(new TSentListHeader(this)), delegate_(new TRowBackgroundDelegate(this))
{
    setHorizontalHeader(header_);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The selection stays visible when the list loses the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    // Hot tracking: resting the pointer on a row selects it.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        if (index.isValid())
            selectRow(index.row());
    });
}

void TSentListView::ApplyColumnLayout()
{
    static const struct {
        int width;
        QHeaderView::ResizeMode mode;
    } columns[] = {
        {100, QHeaderView::Interactive}, // DateTime
        {80, QHeaderView::Fixed},        // IP
        {100, QHeaderView::Stretch},     // Message: whatever the others leave
        {100, QHeaderView::Interactive}, // Facility
        {80, QHeaderView::Interactive},  // Severity
    };
    const int count = std::min<int>(header_->count(), int(std::size(columns)));
    for (int i = 0; i < count; ++i) {
        header_->setSectionResizeMode(i, columns[i].mode);
        if (columns[i].mode != QHeaderView::Stretch)
            header_->resizeSection(i, columns[i].width);
    }
    header_->setStretchLastSection(false);
}

int TSentListView::CellWidthFor(const QStringList &texts, bool withPicture) const
{
    // The style's own measure of a cell, as the delegate lays it out:
    // margins, picture, spacing and text, plus the grid line beside it.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (withPicture) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = iconSize();
    }
    int width = 0;
    for (const QString &text : texts) {
        option.text = text;
        width = std::max(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return width + (showGrid() ? 1 : 0);
}

int TSentListView::SelectedPosition() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TSentListView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // A click on the empty area below the rows leaves no row selected.
    if (!indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
}

void TSentListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}
