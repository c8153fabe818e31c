#include "app/SentListSort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

std::array<bool, SentMessageModel::kColumnCount> SortColumnDescending{};
bool LastSortAscending = false;
bool SortedOnce = false;

std::string SortText(const SentMessageRow &row, int subItem)
{
    if (subItem == -1)
        return row.caption.toLocal8Bit().toStdString();
    if (subItem >= 0 && size_t(subItem) < row.subItems.size())
        return row.subItems[size_t(subItem)].toLocal8Bit().toStdString();
    return {};
}

int CompareListTexts(const std::string &a, const std::string &b, int subItem)
{
    int result = std::strcoll(a.c_str(), b.c_str());
    LastSortAscending = true;
    SortedOnce = true;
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
    const int count = model.Count();
    std::vector<std::string> texts;
    texts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(SortText(model.Row(i), subItem));

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareListTexts(texts[size_t(a)], texts[size_t(b)], subItem) < 0;
    });
    model.Reorder(order);
}
