/*
 * Checks the text helpers behind the sent list. JoinHintText ends every sub-item with CR LF, and
 * ChunkHintText breaks text every fifty characters. TimeStampCaption formats a moment in a given
 * locale as the short date followed by a time. The last test fixes the contract between
 * TimeStampCaption and TimeStampCaptionSamples: the widest sample bounds every caption, which is
 * what lets the column width be worked out from the samples alone.
 */
#include "app/SentListTexts.h"

#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>

namespace {

TEST(HintText, JoinsTheSubItemsEachFollowedByCrLf)
{
    // Every item gets its own CR LF, the last one too, so four items give four terminators.
    EXPECT_EQ(JoinHintText({"127.0.0.1", "hello", "Syslogd", "Debug"}),
              QString("127.0.0.1\r\nhello\r\nSyslogd\r\nDebug\r\n"));
    // Empty items still add a CR LF, and a CR LF inside an item is kept as is, so four items yield
    // five line breaks and the item boundaries cannot be told apart.
    EXPECT_EQ(JoinHintText({"", "a\r\nb", "", ""}), QString("\r\na\r\nb\r\n\r\n\r\n"));
}

TEST(HintText, CutsIntoFiftyCharacterChunks)
{
    // Fifty is the chunk length; the cases at 49, 50, 51, 100 and 101 show that a break goes in
    // only when more text follows, never after the last chunk.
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
    // The streamed name tells which case failed, since every case shares this one expectation.
    for (const auto &c : cases)
        EXPECT_EQ(ChunkHintText(c.text), c.hint) << c.name;
}

TEST(TimeStampCaption, ShortDateThenLongTimeWithoutZone)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const TDateTime moment = EncodeDate(2026, 3, 2) + EncodeTime(14, 5, 9, 400);
    // The expected date uses the same locale's short format, so the test holds whatever that
    // format is.
    const QString expectedDate = english.toString(QDate(2026, 3, 2), english.dateFormat(QLocale::ShortFormat));
    const QString caption = TimeStampCaption(moment, english);
    EXPECT_TRUE(caption.startsWith(expectedDate + " ")) << caption.toStdString();
    // 14:05:09 in en_US is a 12-hour time, so only the hour-minute-second part is matched, leaving
    // the day-period marker to the locale.
    EXPECT_TRUE(caption.contains("2:05:09")) << caption.toStdString();
    // Long time formats may carry a zone name; the caption must leave it out.
    EXPECT_FALSE(caption.contains("UTC")) << caption.toStdString();
    EXPECT_EQ(caption, caption.trimmed());
}

TEST(TimeStampCaption, ExactlyMidnightGivesTheDateAlone)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString date = german.toString(QDate(2026, 12, 31), german.dateFormat(QLocale::ShortFormat));
    // A time part of zero gives the date alone, with no trailing space.
    EXPECT_EQ(TimeStampCaption(EncodeDate(2026, 12, 31), german), date);
    // One second later the time is there.
    EXPECT_EQ(TimeStampCaption(EncodeDate(2026, 12, 31) + EncodeTime(0, 0, 1, 0), german), date + " 00:00:01");
}

TEST(TimeStampCaption, TheSamplesHoldTheWidestCaptionOfTheYear)
{
    // The time stamp column is sized from the samples; no caption of any day
    // and hour may be wider, in day-first, month-first and 12- or 24-hour
    // locales alike.
    QFont font;
    // A fixed pixel size makes the widths independent of the screen's resolution.
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    for (const char *name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "sv_SE"}) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        int widestSample = 0;
        for (const QString &sample : TimeStampCaptionSamples(locale))
            widestSample = std::max(widestSample, metrics.horizontalAdvance(sample));
        const TDateTime firstDay = EncodeDate(2027, 1, 1);
        // 2027 is not a leap year, so 365 days cover the whole year.
        for (int day = 0; day < 365; ++day)
            for (int hour : {0, 1, 9, 11, 12, 13, 21, 23}) {
                // 59:59 gives the most digits a minute and second can show.
                const QString caption = TimeStampCaption(firstDay + day + EncodeTime(hour, 59, 59, 0), locale);
                // ASSERT ends the test at the first caption that is too wide, rather than
                // reporting thousands of failures.
                ASSERT_LE(metrics.horizontalAdvance(caption), widestSample) << caption.toStdString();
            }
    }
}

} // namespace
