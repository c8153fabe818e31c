/*
 * Tests the text helpers behind list rows. JoinHintText ends every sub-item with CR LF, empty ones
 * and the last one included. ChunkHintText cuts text into 50-character pieces joined by CR LF,
 * with no break after a final full piece. TimeStampCaption gives a locale's short date followed by
 * the time without a zone, or the date alone at exactly midnight.
 */
#include "app/RowText.h"

#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

TEST(HintText, JoinsTheSubItemsEachFollowedByCrLf)
{
    EXPECT_EQ(JoinHintText({"127.0.0.1", "hello", "Syslogd", "Debug"}),
              QString("127.0.0.1\r\nhello\r\nSyslogd\r\nDebug\r\n"));
    // Empty items still get their own CR LF, and a CR LF inside an item is kept as it is. That
    // makes five line ends in all: one, two, one and one.
    EXPECT_EQ(JoinHintText({"", "a\r\nb", "", ""}), QString("\r\na\r\nb\r\n\r\n\r\n"));
}

TEST(HintText, CutsIntoFiftyCharacterChunks)
{
    const QString fifty(50, u'a');
    const struct {
        const char *name;
        QString text;
        QString hint;
    } cases[] = {
        {"empty", "", ""},
        {"49", QString(49, u'x'), QString(49, u'x')},
        {"50 stays", fifty, fifty},
        {"51", fifty + "b", fifty + "\r\nb"},
        {"100", fifty + fifty, fifty + "\r\n" + fifty},
        {"101", fifty + fifty + "c", fifty + "\r\n" + fifty + "\r\nc"},
        // A CR LF straddling the boundary: the CR ends the chunk, the LF
        // begins the next one.
        {"straddling", QString(49, u'a') + "\r\nz", QString(49, u'a') + "\r" + "\r\n" + "\nz"},
    };
    // Chunks count characters, not lines. In the straddling case, 49 a's plus the CR fill the
    // first 50, a CR LF is inserted, and LF z forms the next chunk.
    for (const auto &c : cases)
        EXPECT_EQ(ChunkHintText(c.text), c.hint) << c.name;
}

TEST(TimeStampCaption, ShortDateThenLongTimeWithoutZone)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The moment is 14:05:09.400. Checking "2:05:09" matches both 12-hour and 24-hour captions,
    // and the milliseconds are not expected to show.
    const TDateTime moment = EncodeDate(2026, 3, 2) + EncodeTime(14, 5, 9, 400);
    const QString expectedDate = english.toString(QDate(2026, 3, 2), english.dateFormat(QLocale::ShortFormat));
    const QString caption = TimeStampCaption(moment, english);
    EXPECT_TRUE(caption.startsWith(expectedDate + " ")) << caption.toStdString();
    EXPECT_TRUE(caption.contains("2:05:09")) << caption.toStdString();
    EXPECT_FALSE(caption.contains("UTC")) << caption.toStdString();
    // The caption has no leading or trailing blank, such as could be left where a zone name was
    // dropped.
    EXPECT_EQ(caption, caption.trimmed());
}

TEST(TimeStampCaption, ExactlyMidnightGivesTheDateAlone)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString date = german.toString(QDate(2026, 12, 31), german.dateFormat(QLocale::ShortFormat));
    // At exactly midnight no time part is appended, so the caption equals the short date.
    EXPECT_EQ(TimeStampCaption(EncodeDate(2026, 12, 31), german), date);
    // One second later the time is there.
    EXPECT_EQ(TimeStampCaption(EncodeDate(2026, 12, 31) + EncodeTime(0, 0, 1, 0), german), date + " 00:00:01");
}

} // namespace
