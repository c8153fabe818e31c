#pragma once
// Draws the list's cells with the background a hook chooses per row: the
// view's custom-draw step.

#include <QBrush>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class RowBackgroundDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using BackgroundHook = std::function<QBrush(int position)>;

    explicit RowBackgroundDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    void SetBackgroundHook(BackgroundHook hook) { hook_ = std::move(hook); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    BackgroundHook hook_;
};
