/*
 * Orders the sent-message list's rows by one column's 8-bit text with strcoll, and reverses the
 * order when that column is marked descending. Every comparison, single or inside
 * SortSentMessages, goes through CompareListTexts, which updates LastSortAscending and SortedOnce.
 * A sort of fewer than two rows compares nothing, so it leaves that state unchanged.
 * SortSentMessages converts all texts once, sorts index keys and hands the new order to the
 * model's Reorder.
 */
#include "app/SentListSort.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

std::array<bool, SentMessageModel::kColumnCount> SortColumnDescending{};
bool LastSortAscending = false;
bool SortedOnce = false;

namespace {
// Sub-item -1 is the caption; a sub-item past the row's end reads as an empty text.
QByteArray SortBytes(const SentMessageRow &row, int subItem)
{
    if (subItem == -1)
        return row.caption.toLocal8Bit();
    if (subItem >= 0 && size_t(subItem) < row.subItems.size())
        return row.subItems[size_t(subItem)].toLocal8Bit();
    return {};
}
} // namespace

std::string SortText(const SentMessageRow &row, int subItem)
{
    return SortBytes(row, subItem).toStdString();
}

int CompareListTexts(const std::string &a, const std::string &b, int subItem)
{
    return CompareListTexts(a.c_str(), b.c_str(), subItem);
}

int CompareListTexts(const char *a, const char *b, int subItem)
{
    int result = std::strcoll(a, b);
    LastSortAscending = true;
    SortedOnce = true;
    // Column 0 is the caption (sub-item -1) and sub-item n is column n + 1; a column outside the
    // array is never reversed.
    const size_t column = size_t(subItem + 1);
    if (column < SortColumnDescending.size() && SortColumnDescending[column]) {
        result = -result;
        LastSortAscending = false;
    }
    return result;
}

int CompareListItems(const SentMessageRow *a, const SentMessageRow *b, int subItem)
{
    if (!a || !b)
        return 0;
    return CompareListTexts(SortText(*a, subItem), SortText(*b, subItem), subItem);
}

void SortSentMessages(SentMessageModel &model, int subItem)
{
    // Every row's text is converted to 8 bits once, into one shared buffer
    // (each text ends with a NUL, as strcoll wants it); the sort then moves
    // small keys only. Equal texts keep their order.
    struct Key {
        size_t offset;
        int position;
    };
    const int count = model.Count();
    std::vector<Key> keys;
    keys.reserve(size_t(count));
    std::vector<char> texts;
    QStringEncoder toLocal8Bit(QStringConverter::System);
    for (int i = 0; i < count; ++i) {
        const SentMessageRow &row = model.Row(i);
        const QString *cell = subItem == -1 ? &row.caption
                              : (subItem >= 0 && size_t(subItem) < row.subItems.size()) ? &row.subItems[size_t(subItem)]
                                                                                     : nullptr;
        const size_t offset = texts.size();
        if (cell) {
            // requiredSpace gives an upper bound; the resize after appending trims the buffer to
            // what was written, then the NUL follows. An absent cell leaves only the NUL, which is
            // an empty text.
            texts.resize(offset + size_t(toLocal8Bit.requiredSpace(cell->size())) + 1);
            char *end = toLocal8Bit.appendToBuffer(texts.data() + offset, *cell);
            texts.resize(size_t(end - texts.data()));
        }
        texts.push_back('\0');
        keys.push_back({offset, i});
    }

    // The pointer is taken only after the loop, because growing `texts` may move its storage.
    const char *base = texts.data();
    std::sort(keys.begin(), keys.end(), [base, subItem](const Key &a, const Key &b) {
        const int order = CompareListTexts(base + a.offset, base + b.offset, subItem);
        // Ties fall back to the original position, which makes the result of std::sort stable.
        return order != 0 ? order < 0 : a.position < b.position;
    });

    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.position);
    model.Reorder(order);
}
