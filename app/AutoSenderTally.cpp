/*
 * Formats the tally as one line and names skipped ticks only when there were any.
 */
#include "app/AutoSenderTally.h"

QString AutoSenderTally::Text() const
{
    QString text = QStringLiteral("Since Start: %1 sent, %2 failed").arg(sent).arg(failed);
    if (skipped > 0)
        text += QStringLiteral(", %1 skipped").arg(skipped);
    return text;
}
