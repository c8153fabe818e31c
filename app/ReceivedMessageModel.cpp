/*
 * Holds the Received panel's rows in a deque, newest at the front, and presents them to Qt views
 * as a flat table of text columns. InsertAtTop keeps the count at or below kMaxRows by removing
 * the last row before inserting at row 0. Each change is wrapped in the begin and end calls views
 * need to stay in step. RowOf turns a decoded message into cell texts, choosing the tag and text
 * by the message's format.
 */
#include "app/ReceivedMessageModel.h"

#include "syslog/ReceivedMessage.h"
#include "syslog/SyslogNames.h"

namespace {

// Captions in the order of ReceivedRow::Column; the array's size ties their number to
// kColumnCount.
const char *const kCaptions[ReceivedRow::kColumnCount] = {
    "Received", "Sender", "Facility", "Severity", "Host", "Tag / App", "Text",
};

} // namespace

ReceivedMessageModel::ReceivedMessageModel(QObject *parent) : QAbstractTableModel(parent) {}

int ReceivedMessageModel::rowCount(const QModelIndex &parent) const
{
    // A flat table has no child rows, so any valid parent gets none.
    return parent.isValid() ? 0 : Count();
}

int ReceivedMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ReceivedRow::kColumnCount;
}

QVariant ReceivedMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count() || index.column() >= ReceivedRow::kColumnCount)
        return {};
    // The tooltip repeats the cell, so text cut off by the column width can still be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Row(index.row()).cells[size_t(index.column())];
    return {};
}

QVariant ReceivedMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column captions exist; the vertical header and other roles get an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ReceivedRow::kColumnCount)
        return {};
    return QString::fromLatin1(kCaptions[section]);
}

void ReceivedMessageModel::InsertAtTop(ReceivedRow row)
{
    // With 5000 rows held, the oldest row, at the back, goes first, so the count never exceeds
    // kMaxRows.
    if (Count() >= kMaxRows) {
        beginRemoveRows({}, Count() - 1, Count() - 1);
        rows_.pop_back();
        endRemoveRows();
    }
    beginInsertRows({}, 0, 0);
    rows_.push_front(std::move(row));
    endInsertRows();
}

void ReceivedMessageModel::Clear()
{
    // An empty model is not reset, so views are not reset for nothing.
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

ReceivedRow RowOf(const ReceivedMessage &message, const QString &receivedAt)
{
    ReceivedRow row;
    row.cells[ReceivedRow::kTime] = receivedAt;
    row.cells[ReceivedRow::kSender] = QString::fromUtf8(message.sender);
    // Facility and severity index the name tables directly, so their values must lie within those
    // tables.
    row.cells[ReceivedRow::kFacility] = QString::fromLatin1(kFacilityDisplayNames[size_t(message.facility)]);
    row.cells[ReceivedRow::kSeverity] = QString::fromLatin1(kSeverityDisplayNames[size_t(message.severity)]);
    row.cells[ReceivedRow::kHost] = QString::fromUtf8(message.hostname);
    if (message.format == SyslogFormat::kRfc5424) {
        row.cells[ReceivedRow::kTag] = QString::fromUtf8(message.appName);
        row.cells[ReceivedRow::kText] = QString::fromUtf8(message.msg);
    } else {
        QString tag = QString::fromUtf8(message.process);
        // For example, process "sshd" with pid 812 gives the tag "sshd[812]".
        if (message.pid)
            tag += QStringLiteral("[%1]").arg(*message.pid);
        row.cells[ReceivedRow::kTag] = tag;
        // The blank after a TAG's colon separates, it is not part of the text.
        QString content = QString::fromUtf8(message.content);
        // Stripped only when there is a tag; a message without one keeps its leading blank.
        if (!tag.isEmpty() && content.startsWith(u' '))
            content.remove(0, 1);
        row.cells[ReceivedRow::kText] = content;
    }
    return row;
}
