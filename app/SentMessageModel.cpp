/*
 * Shows the sent messages as a flat, read-only table of five columns whose rows are stored bottom
 * to top, so view position p is element size-1-p of the vector, which Row applies for reading.
 * InsertAtTop appends, removeRows and Reorder turn top-counted positions into stored indices, and
 * Clear resets the whole model. Every change is wrapped in the matching begin/end or layout
 * signals so views and selections stay in step.
 */
#include "app/SentMessageModel.h"

namespace {
const char *const kCaptions[SentMessageModel::kColumnCount] = {
    "DateTime", "IP", "Message", "Facility", "Severity",
};
}

SentMessageModel::SentMessageModel(QObject *parent) : QAbstractTableModel(parent) {}

int SentMessageModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child level, which this flat table does not have.
    return parent.isValid() ? 0 : Count();
}

int SentMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SentMessageModel::data(const QModelIndex &index, int role) const
{
    // A row at or past Count gets no data rather than reading past the vector.
    if (!index.isValid() || index.row() >= Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Row(index.row()).Cell(index.column());
    case Qt::DecorationRole:
        // The picture appears only in the caption column, and only once SetRowImage has given a
        // non-null one.
        if (index.column() == 0 && !rowImage_.isNull())
            return rowImage_;
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SentMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has captions; the vertical one and out-of-range sections get
    // nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kCaptions[section]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SentMessageModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SentMessageModel::InsertAtTop(SentMessageRow row)
{
    // Position 0 is the top, which is the end of the vector, so announcing row 0 and appending
    // describe the same change.
    beginInsertRows({}, 0, 0);
    rows_.push_back(std::move(row));
    endInsertRows();
}

bool SentMessageModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > Count())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Positions row..row+count-1 counted from the top, stored from the end.
    const auto last = rows_.end() - row;
    rows_.erase(last - count, last);
    endRemoveRows();
    return true;
}

void SentMessageModel::Clear()
{
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void SentMessageModel::Reorder(const std::vector<int> &newOrder)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Rows are stored bottom to top, so the new vector is filled from the
    // bottom position upwards.
    const size_t count = rows_.size();
    std::vector<int> newPosition(count);
    std::vector<SentMessageRow> reordered;
    reordered.reserve(count);
    // Walks new positions from the bottom up, so the bottom row is pushed first and the top row
    // ends up last, as storage requires; newOrder must hold each current position exactly once.
    for (size_t i = count; i-- > 0;) {
        const size_t from = size_t(newOrder[i]);
        // Records where each old position went, for moving the persistent indexes below.
        newPosition[from] = int(i);
        reordered.push_back(std::move(rows_[count - 1 - from]));
    }
    rows_ = std::move(reordered);

    // Persistent indexes still carry old positions here, and each is moved to the new position of
    // its own row.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newPosition[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
