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
    for (size_t i = 1; i < recorder.ticks.size(); ++i)
        EXPECT_GE(recorder.ticks[i] - recorder.ticks[0], static_cast<qint64>(i) * 40 - 2);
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
