/*
 * Ends the held QProcess with bounded waits and gathers what it writes until a marker shows up.
 */
#include "tests/support/OwnProcess.h"

#include <QElapsedTimer>

void OwnProcess::Stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool OwnProcess::ReadUntil(QProcess::ProcessChannel channel, const QString &marker, QString &text, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    process.setReadChannel(channel);
    // Waiting in 200 ms steps lets the loop notice the marker, the deadline or a stopped process
    // without blocking for the whole timeout.
    while (!text.contains(marker) && waited.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        text += QString::fromLocal8Bit(process.readAll());
    }
    return text.contains(marker);
}
