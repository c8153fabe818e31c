/*
 * Turns raw bytes into the two preview texts. VisibleText decodes the bytes as UTF-8 and maps each
 * C0 control character to the Control Picture at 0x2400 plus its code, and DEL to 0x2421.
 * HexDumpText lays out 16 bytes a line, each line with an offset column, a hex column and an ASCII
 * column.
 */
#include "app/PreviewTexts.h"

#include <QStringList>

namespace {

constexpr int kBytesPerLine = 16;
// Sixteen two-digit pairs and their blanks, plus the extra blank after the eighth: 16 * 3 + 1 = 49
// characters. Padding to this width lines up the ASCII column even on a short last line.
constexpr int kHexColumnWidth = kBytesPerLine * 3 + 1;
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

} // namespace

QString VisibleText(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            // LF is 0x0A, so it shows as U+240A and is then kept as well, to break the line.
            visible += QChar(char16_t(kControlPictures + c.unicode()));
            if (c == u'\n')
                visible += u'\n';
        } else if (c.unicode() == 0x7f) {
            visible += QChar(kDeletePicture);
        } else {
            visible += c;
        }
    }
    return visible;
}

QString HexDumpText(const QByteArray &bytes)
{
    // The digits of the last offset in hex, at least four. Seventy thousand bytes end at offset
    // 1116f, five digits, so every offset is padded to five; empty input gives four.
    const int offsetWidth = std::max(4, int(QString::number(std::max<qsizetype>(bytes.size() - 1, 0), 16).size()));
    QStringList lines;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kBytesPerLine) {
        const QByteArray chunk = bytes.mid(offset, kBytesPerLine);
        QString hex = QString::fromLatin1(chunk.left(8).toHex(' '));
        if (chunk.size() > 8)
            hex += QStringLiteral("  ") + QString::fromLatin1(chunk.mid(8).toHex(' '));
        QString ascii;
        // char may be signed, so bytes above 0x7f can be negative; they fail the first test and
        // show as '.'.
        for (const char byte : chunk)
            ascii += (byte >= 0x20 && byte < 0x7f) ? QChar::fromLatin1(byte) : u'.';
        lines << QString::number(offset, 16).rightJustified(offsetWidth, u'0') + QStringLiteral("  ")
                + hex.leftJustified(kHexColumnWidth) + QStringLiteral(" ") + ascii;
    }
    return lines.join(u'\n');
}
