#pragma once
// Sorting the sent-message list by a column click.
//
// The state is global to the program and starts all false:
//   SortColumnDescending[c]  the next sort by column c is descending
//   LastSortAscending        the last comparison was not reversed
//   SortedOnce               some sort has compared two rows
// Every column, time stamp and IP included, compares as text: the rows'
// 8-bit texts, locale-aware and case-sensitive (strcoll).

#include "app/SentMessageModel.h"

#include <array>
#include <string>

extern std::array<bool, SentMessageModel::kColumnCount> SortColumnDescending;
extern bool LastSortAscending;
extern bool SortedOnce;

// Compares two rows by sub-item `subItem` (-1: the caption). Negative when a
// comes first. Reverses the result when the column is sorted descending, and
// records the direction in the global state. Absent rows compare equal and
// change nothing.
int CompareListItems(const SentMessageRow *a, const SentMessageRow *b, int subItem);

// The same comparison on texts already converted to 8 bits.
int CompareListTexts(const std::string &a, const std::string &b, int subItem);
int CompareListTexts(const char *a, const char *b, int subItem);

// The row's text that CompareListItems reads, in the 8-bit code page.
std::string SortText(const SentMessageRow &row, int subItem);

// Sorts the model's rows (stable: equal rows keep their order) with
// CompareListItems' ordering. Each text is converted once, not per comparison.
void SortSentMessages(SentMessageModel &model, int subItem);
