#pragma once
// The shared loopback receiver, read while the Qt event loop runs in short
// slices, so the window's timer and handlers go on during a wait. Records
// when each datagram arrived. Every wait is bounded.

#include "tests/support/LoopbackReceiver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <string>
#include <vector>

class EventLoopReceiver {
public:
    struct Arrival {
        std::string text;
        qint64 arrivedMs; // since StartClock()
    };

    EventLoopReceiver() { clock_.start(); }

    int Port() const { return socket_.Port(); }
    void StartClock() { clock_.restart(); }
    const std::vector<Arrival> &Received() const { return received_; }

    // Runs the event loop until `count` datagrams in all have arrived or
    // `limitMs` passed; true when they arrived.
    bool WaitFor(size_t count, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        Drain();
        while (received_.size() < count && waited.elapsed() < limitMs) {
            RunEventLoopFor(1);
            Drain();
        }
        return received_.size() >= count;
    }

    // Runs the event loop for `ms`, collecting whatever arrives.
    void CollectFor(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            RunEventLoopFor(1);
            Drain();
        }
    }

private:
    static void RunEventLoopFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void Drain()
    {
        while (auto bytes = socket_.ReceiveBytes(0))
            received_.push_back({std::move(*bytes), clock_.elapsed()});
    }

    LoopbackReceiver socket_;
    QElapsedTimer clock_;
    std::vector<Arrival> received_;
};
