#pragma once
// A helper process of the test's own, ended by its PID with bounded waits.

#include <QProcess>
#include <QString>

class OwnProcess {
public:
    OwnProcess() = default;
    OwnProcess(const OwnProcess &) = delete;
    OwnProcess &operator=(const OwnProcess &) = delete;
    ~OwnProcess() { Stop(); }

    QProcess process;

    // SIGTERM to the process's own PID; SIGKILL when it has not ended within
    // five seconds.
    void Stop();

    // Appends what the process writes on channel to text until text holds
    // marker, the process ends or timeoutMs have passed; whether text holds
    // marker.
    bool ReadUntil(QProcess::ProcessChannel channel, const QString &marker, QString &text, int timeoutMs);
};
