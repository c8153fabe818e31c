#include "app/SentListView.h"

#include <QMouseEvent>

#include <algorithm>
#include <iterator>

SentListView::SentListView(QWidget *parent)
    : QTableView(parent), header_(new SentListHeader(this)), delegate_(new RowBackgroundDelegate(this))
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

void SentListView::ApplyColumnLayout()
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

int SentListView::CellWidthFor(const QStringList &texts, bool withPicture) const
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

int SentListView::SelectedPosition() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SentListView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // A click on the empty area below the rows leaves no row selected.
    if (!indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
}

void SentListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}
