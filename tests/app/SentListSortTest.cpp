#include "app/SentListSort.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

void ResetSortState()
{
    SortColumnDescending.fill(false);
    LastSortAscending = false;
    SortedOnce = false;
}

SentMessageRow Row(const QString &caption, const QString &ip, const QString &message, const QString &facility,
                   const QString &severity)
{
    return {caption, {ip, message, facility, severity}};
}

class SentListSort : public testing::Test {
protected:
    void SetUp() override { ResetSortState(); }
    void TearDown() override { ResetSortState(); }
};

TEST_F(SentListSort, AbsentRowsCompareEqualAndLeaveTheStateAlone)
{
    const SentMessageRow row = Row("1", "a", "b", "c", "d");
    EXPECT_EQ(CompareListItems(nullptr, &row, 0), 0);
    EXPECT_EQ(CompareListItems(&row, nullptr, 0), 0);
    EXPECT_FALSE(SortedOnce);
    EXPECT_FALSE(LastSortAscending);
}

TEST_F(SentListSort, ComparesTheCaptionOrTheSubItemOfTheColumn)
{
    const SentMessageRow a = Row("2", "z", "m", "Kernel", "Alert");
    const SentMessageRow b = Row("1", "a", "m", "Kernel", "Notice");
    EXPECT_GT(CompareListItems(&a, &b, -1), 0);  // captions "2" and "1"
    EXPECT_GT(CompareListItems(&a, &b, 0), 0);   // IP "z" and "a"
    EXPECT_EQ(CompareListItems(&a, &b, 1), 0);   // the same message
    EXPECT_LT(CompareListItems(&a, &b, 3), 0);   // "Alert" before "Notice"
    EXPECT_EQ(CompareListItems(&a, &b, 7), 0);   // no such sub-item: both empty
    EXPECT_TRUE(SortedOnce);
    EXPECT_TRUE(LastSortAscending);
}

TEST_F(SentListSort, TextsThatDifferOnlyInCaseAreNotEqual)
{
    const SentMessageRow lower = Row("", "", "debug", "", "");
    const SentMessageRow upper = Row("", "", "Debug", "", "");
    EXPECT_NE(CompareListItems(&lower, &upper, 1), 0);
    EXPECT_EQ(CompareListItems(&lower, &upper, 1), -CompareListItems(&upper, &lower, 1));
}

TEST_F(SentListSort, ADescendingColumnReversesTheResultAndSaysSo)
{
    const SentMessageRow a = Row("", "", "", "", "Alert");
    const SentMessageRow b = Row("", "", "", "", "Debug");
    SortColumnDescending[4] = true;
    EXPECT_GT(CompareListItems(&a, &b, 3), 0);
    EXPECT_FALSE(LastSortAscending);
    // Another column is still ascending.
    EXPECT_EQ(CompareListItems(&a, &b, -1), 0);
    EXPECT_TRUE(LastSortAscending);
}

// How often each text is converted is a matter of speed: the sent-list
// benchmark sets SortByMessage against a plain sort of ready 8-bit texts.
TEST_F(SentListSort, SortingIsStableInBothDirections)
{
    SentMessageModel model;
    for (const char *severity : {"Notice", "Alert", "Debug", "Alert", "Debug"})
        model.InsertAtTop(Row(QString("#%1").arg(model.Count()), "", "", "", severity));
    // Top to bottom now: #4 Debug, #3 Alert, #2 Debug, #1 Alert, #0 Notice.
    const auto order = [&model] {
        QStringList rows;
        for (int i = 0; i < model.Count(); ++i)
            rows << model.Row(i).caption + ":" + model.Row(i).subItems[3];
        return rows;
    };
    SortSentMessages(model, 3);
    EXPECT_EQ(order(), QStringList({"#3:Alert", "#1:Alert", "#4:Debug", "#2:Debug", "#0:Notice"}));
    // Descending reverses the texts, not the rows that are equal.
    SortColumnDescending[4] = true;
    SortSentMessages(model, 3);
    EXPECT_EQ(order(), QStringList({"#0:Notice", "#4:Debug", "#2:Debug", "#3:Alert", "#1:Alert"}));
}

} // namespace
