#include "app/IntervalTimer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Runs the event loop for a while. (QTest::qWait sleeps 10 ms between rounds
// of events, which would hide short intervals.)
void RunEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records when each tick arrived, in milliseconds since the timer was enabled.
class TickRecorder {
public:
    explicit TickRecorder(IntervalTimer &timer)
    {
        QObject::connect(&timer, &IntervalTimer::Tick, [this] {
            ticks.push_back(clock.elapsed());
            if (ticks.size() >= awaited_)
                loop_.quit();
        });
    }
    void StartClock() { clock.start(); }

    // Runs the event loop until count ticks arrived or limitMs passed.
    bool WaitForTicks(size_t count, int limitMs)
    {
        awaited_ = count;
        if (ticks.size() < count) {
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
            limit.start(limitMs);
            loop_.exec();
        }
        awaited_ = SIZE_MAX;
        return ticks.size() >= count;
    }

    QElapsedTimer clock;
    std::vector<qint64> ticks;

private:
    QEventLoop loop_;
    size_t awaited_ = SIZE_MAX;
};

TEST(IntervalTimerTest, StartsDisabledAtOneSecond)
{
    IntervalTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.IsWaiting());
}

TEST(IntervalTimerTest, EnabledWithIntervalZeroNeverTicks)
{
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.IsWaiting());
    RunEventLoopFor(30);
    EXPECT_TRUE(recorder.ticks.empty());
}

TEST(IntervalTimerTest, FirstTickComesOneIntervalAfterEnablingThenRepeats)
{
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetInterval(40);
    recorder.StartClock();
    timer.SetEnabled(true);
    ASSERT_TRUE(recorder.WaitForTicks(3, 2000));
    EXPECT_GE(recorder.ticks[0], 40);
    // The schedule is fixed from the start, so later ticks do not drift.
    for (size_t i = 0; i < recorder.ticks.size(); ++i)
        EXPECT_GE(recorder.ticks[i], static_cast<qint64>(i + 1) * 40) << i;
}

TEST(IntervalTimerTest, ShortIntervalsAreNotRoundedUp)
{
    // A coarse timer would stretch a 2 ms interval; a precise one keeps
    // roughly 500 ticks a second. The bound is loose for loaded machines.
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetInterval(2);
    recorder.StartClock();
    timer.SetEnabled(true);
    RunEventLoopFor(300);
    timer.SetEnabled(false);
    EXPECT_GE(recorder.ticks.size(), 60u);
    EXPECT_LE(recorder.ticks.size(), 151u);
}

// Keeps the thread busy, as painting a long list would.
void BusyFor(int milliseconds)
{
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < milliseconds) {
    }
}

TEST(IntervalTimerTest, TicksHeldUpByOtherEventsAreCaughtUp)
{
    // The event loop keeps spending 4 ms at a time on other work, as painting
    // a long list would. Without catching up, a 2 ms interval would fall to
    // one tick per 4 ms or worse.
    IntervalTimer timer;
    TickRecorder recorder(timer);
    QTimer otherWork;
    otherWork.setTimerType(Qt::PreciseTimer);
    QObject::connect(&otherWork, &QTimer::timeout, [] { BusyFor(4); });
    otherWork.start(1);
    timer.SetInterval(2);
    recorder.StartClock();
    timer.SetEnabled(true);
    RunEventLoopFor(300);
    timer.SetEnabled(false);
    const qint64 elapsed = recorder.clock.elapsed();
    EXPECT_GE(recorder.ticks.size(), size_t(elapsed / 2 * 3 / 4)) << elapsed << " ms";
    EXPECT_LE(recorder.ticks.size(), size_t(elapsed / 2 + 1)) << elapsed << " ms";
    for (size_t i = 0; i < recorder.ticks.size(); ++i)
        ASSERT_GE(recorder.ticks[i], static_cast<qint64>(i + 1) * 2) << i;
}

TEST(IntervalTimerTest, ASlowHandlerLowersTheRateWithoutBursts)
{
    // Each tick takes 5 ms at a 2 ms interval: the rate falls, and other
    // events get their turn between any two ticks.
    IntervalTimer timer;
    int otherEvents = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++otherEvents; });
    other.start(1);
    std::vector<int> otherEventsAtTick;
    QObject::connect(&timer, &IntervalTimer::Tick, [&] {
        otherEventsAtTick.push_back(otherEvents);
        BusyFor(5);
    });
    QElapsedTimer clock;
    clock.start();
    timer.SetInterval(2);
    timer.SetEnabled(true);
    RunEventLoopFor(200);
    timer.SetEnabled(false);
    EXPECT_LE(otherEventsAtTick.size(), size_t(clock.elapsed() / 5 + 1));
    for (size_t i = 1; i < otherEventsAtTick.size(); ++i)
        EXPECT_GT(otherEventsAtTick[i], otherEventsAtTick[i - 1]) << i;
}

TEST(IntervalTimerTest, DisablingStopsTheTicks)
{
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetInterval(5);
    timer.SetEnabled(true);
    ASSERT_TRUE(recorder.WaitForTicks(1, 2000));
    timer.SetEnabled(false);
    const size_t seen = recorder.ticks.size();
    RunEventLoopFor(40);
    EXPECT_EQ(recorder.ticks.size(), seen);
    EXPECT_FALSE(timer.IsWaiting());
}

TEST(IntervalTimerTest, ChangingTheIntervalRestartsTheWait)
{
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetEnabled(true); // 1000 ms
    timer.SetInterval(20);
    recorder.StartClock();
    ASSERT_TRUE(recorder.WaitForTicks(1, 500));
}

TEST(IntervalTimerTest, WritingTheSameValuesDoesNotRestartTheWait)
{
    IntervalTimer timer;
    timer.SetInterval(500);
    timer.SetEnabled(true);
    RunEventLoopFor(200);
    timer.SetInterval(500);
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingWait(), 400);
}

TEST(IntervalTimerTest, FullUnsignedRangeIsKeptAndWaitedInLinks)
{
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetInterval(4294967295u);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Interval(), 4294967295u);
    ASSERT_TRUE(timer.IsWaiting());
    EXPECT_GT(timer.RemainingWait(), IntervalTimer::kLongestQtWait - 1000);
    RunEventLoopFor(20);
    EXPECT_TRUE(recorder.ticks.empty());
}

TEST(IntervalTimerTest, ChainedWaitsNeverTickEarly)
{
    // Links of 7 ms make the 45 ms interval take the chained path that
    // intervals beyond 2^31 - 1 ms take with the real link length.
    IntervalTimer timer;
    TickRecorder recorder(timer);
    timer.SetLongestWait(7);
    timer.SetInterval(45);
    recorder.StartClock();
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingWait(), 7);
    ASSERT_TRUE(recorder.WaitForTicks(3, 3000));
    EXPECT_GE(recorder.ticks[0], 45);
    EXPECT_GE(recorder.ticks[1], 90);
    EXPECT_GE(recorder.ticks[2], 135);
}

TEST(IntervalTimerTest, TickHandlersNeverOverlap)
{
    // A handler that spins a nested event loop (as a blocking dialog would)
    // longer than the interval must not be entered again meanwhile.
    IntervalTimer timer;
    int running = 0;
    int deepest = 0;
    int handled = 0;
    QObject::connect(&timer, &IntervalTimer::Tick, [&] {
        ++running;
        deepest = std::max(deepest, running);
        QTest::qWait(30);
        --running;
        ++handled;
    });
    timer.SetInterval(3);
    timer.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled >= 3; }, 3000));
    timer.SetEnabled(false);
    EXPECT_EQ(deepest, 1);
}

} // namespace
