/*
 * Lets the base delegate fill the style option first, then replaces only its background brush with
 * the hook's choice for the row; without a hook, the default background stays.
 */
#include "app/RowBackgroundDelegate.h"

void RowBackgroundDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (hook_)
        option->backgroundBrush = hook_(index.row());
}
