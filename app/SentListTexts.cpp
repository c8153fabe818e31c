/*
 * Formats list texts with QLocale. TimeStampCaption turns a TDateTime into a caption, and
 * TimeStampCaptionSamples runs it over a fixed set of moments. Two helpers build hint texts with
 * CR LF breaks.
 */
#include "app/SentListTexts.h"

#include <QDateTime>

namespace {
// Removes the time-zone letters (t, tt, ...) of a Qt time format, outside quotes.
QString WithoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        // Each unquoted t is dropped together with the blanks before it: "HH:mm:ss t" becomes
        // "HH:mm:ss".
        if (!quoted && c == u't') {
            while (!result.isEmpty() && result.back() == u' ')
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}
} // namespace

QString TimeStampCaption(TDateTime moment, const QLocale &locale)
{
    const DateTimeParts parts = DecodeDateTime(moment);
    const QDate date(parts.date.year, parts.date.month, parts.date.day);
    const QTime time(parts.time.hour, parts.time.minute, parts.time.second);
    QString caption = locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
    // A time of exactly midnight, to the second, shows the date only.
    if (time != QTime(0, 0, 0))
        caption += u' ' + locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return caption;
}

QStringList TimeStampCaptionSamples(const QLocale &locale)
{
    QStringList samples;
    for (int month = 1; month <= 12; ++month)
        for (int hour : {10, 22})
            samples << TimeStampCaption(EncodeDateTime({{2028, month, 28}, {hour, 58, 58, 0}}), locale);
    return samples;
}

QString JoinHintText(const QStringList &subItems)
{
    QString joined;
    for (const QString &item : subItems)
        joined += item + QStringLiteral("\r\n");
    return joined;
}

QString ChunkHintText(const QString &text, int width)
{
    QString result;
    qsizetype start = 0;
    // Example: width 50 and 120 characters give 50 characters, CR LF, 50 characters, CR LF, then
    // the last 20.
    while (text.size() - start > width) {
        result += text.mid(start, width) + QStringLiteral("\r\n");
        start += width;
    }
    return result + text.mid(start);
}
