#pragma once
// Texts of the sent-message list: the time stamp caption of a new row and
// the hint a double click builds from a row.

#include "base/DateTime.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// The locale's short date, then (unless the time is exactly 00:00:00 to the
// second) one blank and the locale's long time. The long time drops any
// time-zone field: the moment is local time and carries no zone.
QString TimeStampCaption(TDateTime moment, const QLocale &locale = QLocale::system());

// Captions of moments spread over the year and the day (every month, two-digit
// days, morning and evening hours, two-digit minutes and seconds), among
// which the widest caption of the locale is found.
QStringList TimeStampCaptionSamples(const QLocale &locale = QLocale::system());

// The row's sub-items joined, each followed by CR LF.
QString JoinHintText(const QStringList &subItems);

// Cuts text into chunks of `width` characters joined by CR LF; a text of
// `width` characters or fewer stays as it is.
QString ChunkHintText(const QString &text, int width = 50);
