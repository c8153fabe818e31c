#pragma once
// The rows of the sent-message list: a caption (the time stamp) and four
// sub-items (IP, message, facility, severity), newest first. The rows are
// kept bottom to top in one vector, so a new row at the top is an append:
// constant time however long the list has grown, and no per-row allocation
// besides the texts themselves.

#include <QAbstractTableModel>
#include <QPixmap>

#include <array>
#include <vector>

struct SentMessageRow {
    QString caption;
    std::array<QString, 4> subItems;

    // Column 0 is the caption, columns 1 to 4 are sub-items 0 to 3.
    const QString &Cell(int column) const { return column == 0 ? caption : subItems[size_t(column - 1)]; }
};

class SentMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 5;

    explicit SentMessageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Every row shows this picture at the start of its caption cell.
    void SetRowImage(const QPixmap &image) { rowImage_ = image; }

    void InsertAtTop(SentMessageRow row);
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    void Clear();
    const SentMessageRow &Row(int position) const { return rows_[rows_.size() - 1 - size_t(position)]; }
    int Count() const { return int(rows_.size()); }

    // Puts the rows in a new order: newOrder[i] is the current position of
    // the row that goes to position i. Selections follow their rows.
    void Reorder(const std::vector<int> &newOrder);

private:
    std::vector<SentMessageRow> rows_; // the top row is the last one
    QPixmap rowImage_;
};
