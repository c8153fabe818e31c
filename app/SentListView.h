#pragma once
// The report-style view of the sent-message list: whole-row single
// selection that follows the pointer (hot tracking), grid lines, no editing,
// clickable headers that can be dragged to another place while each column
// keeps its own cells, and a header that can show a picture to the right of
// a column's caption. A hook chooses each row's background before it is drawn.

#include "app/RowBackgroundDelegate.h"
#include "app/SentListHeader.h"

#include <QTableView>

class SentListView : public QTableView {
    Q_OBJECT
public:
    explicit SentListView(QWidget *parent = nullptr);

    SentListHeader *Header() const { return header_; }
    RowBackgroundDelegate *RowDelegate() const { return delegate_; }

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
    SentListHeader *header_;
    RowBackgroundDelegate *delegate_;
};
