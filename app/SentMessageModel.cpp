#include "app/SentMessageModel.h"

namespace {
const char *const kCaptions[SentMessageModel::kColumnCount] = {
    "DateTime", "IP", "Message", "Facility", "Severity",
};
}

SentMessageModel::SentMessageModel(QObject *parent) : QAbstractTableModel(parent) {}

int SentMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int SentMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SentMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Row(index.row()).Cell(index.column());
    case Qt::DecorationRole:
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
    beginInsertRows({}, 0, 0);
    rows_.push_front(std::move(row));
    endInsertRows();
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

    std::vector<int> newPosition(newOrder.size());
    std::deque<SentMessageRow> reordered;
    for (size_t i = 0; i < newOrder.size(); ++i) {
        newPosition[size_t(newOrder[i])] = int(i);
        reordered.push_back(std::move(rows_[size_t(newOrder[i])]));
    }
    rows_ = std::move(reordered);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newPosition[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
