#pragma once
// The report-style view of the sent-message list: whole-row single
// selection that follows the pointer (hot tracking), grid lines, no editing,
// clickable headers that can be dragged to another place while each column
// keeps its own cells, and a header that can show a picture to the right of
// a column's caption. A hook chooses each row's background before it is drawn.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

class TImageList;

class TSentListHeader : public QHeaderView {
    Q_OBJECT
public:
    enum class Format { TextOnly, TextWithImageRight };

    explicit TSentListHeader(QWidget *parent = nullptr);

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

// Gives each row the background that the view's custom-draw hook chooses.
class TRowBackgroundDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using BackgroundHook = std::function<QBrush(int position)>;

    explicit TRowBackgroundDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    void SetBackgroundHook(BackgroundHook hook) { hook_ = std::move(hook); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    BackgroundHook hook_;
};

class TSentListView : public QTableView {
    Q_OBJECT
public:
    explicit TSentListView(QWidget *parent = nullptr);

    TSentListHeader *Header() const { return header_; }
    TRowBackgroundDelegate *RowDelegate() const { return delegate_; }

    // Sets the column captions' widths and sizing once a model is attached.
    void ApplyColumnLayout();

    // The width a cell needs to show any of `texts` in full, with the row
    // picture before the text when `withPicture` is set.
    int CellWidthFor(const QStringList &texts, bool withPicture) const;

    // The position of the selected row, or -1.
    int SelectedPosition() const;

signals:
    // A double click anywhere in the list, on a row or below the rows.
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TSentListHeader *header_;
    TRowBackgroundDelegate *delegate_;
};
