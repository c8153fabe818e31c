#pragma once
// How the preview shows bytes: as text, with control characters made
// visible, and as a hex dump with offsets.

#include <QByteArray>
#include <QString>

// The bytes read as UTF-8 (a byte that is not shows as U+FFFD). Control
// characters show as their pictures (CR as U+240D, LF as U+240A, DEL as
// U+2421); after a shown LF the text goes on on a new line.
QString VisibleText(const QByteArray &bytes);

// Sixteen bytes a line: the offset in hex, the bytes as two-digit hex pairs
// (an extra blank after the eighth) and the printable ASCII characters, '.'
// for the others:
//   0000  3c 34 37 3e 4d 61 79 20  20 34 20 31 33 3a 31 34  <47>May  4 13:14
QString HexDumpText(const QByteArray &bytes);
