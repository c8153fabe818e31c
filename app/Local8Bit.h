#pragma once
// The window's texts as the bytes the syslog and network layers take: in the
// local 8-bit encoding, as the window has always sent them. The other way is
// QString::fromLocal8Bit.

#include <QString>

#include <string>

inline std::string ToLocal8Bit(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}
