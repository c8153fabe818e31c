#pragma once
// The rows of the Received panel, newest first: when a message came in, who
// sent it, and what it says, whichever format it came in. At most kMaxRows
// are kept: a new row beyond that drops the oldest.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <deque>

struct ReceivedMessage;

struct ReceivedRow {
    enum Column { kTime, kSender, kFacility, kSeverity, kHost, kTag, kText, kColumnCount };
    std::array<QString, kColumnCount> cells;
};

class ReceivedMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5000;

    explicit ReceivedMessageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void InsertAtTop(ReceivedRow row);
    void Clear();
    const ReceivedRow &Row(int position) const { return rows_[size_t(position)]; }
    int Count() const { return int(rows_.size()); }

private:
    std::deque<ReceivedRow> rows_; // the newest first
};

// The row that shows `message`, received at `receivedAt` (a caption of the
// sent list's form): RFC 3164's TAG (process and [pid]) and content, or
// RFC 5424's APP-NAME and MSG; facility and severity by the window's names.
ReceivedRow RowOf(const ReceivedMessage &message, const QString &receivedAt);
