// The sent-message list as the auto-sender fills it, attached to its view:
//   InsertAtTop          one new row at the top of a list of 1,000 or
//                        100,000 rows, with and without the view attached
//   SortByMessage        sorting 100,000 rows by the Message column
//   PlainSortOfTexts     std::sort of the same 8-bit texts, same comparison
//   MemoryPerRow         heap bytes a row costs, model and view together
// Run: build/bench/bench/sent_list_bench (QT_QPA_PLATFORM is set to
// offscreen here when unset).

#include "app/SentListTexts.h"
#include "app/SentListSort.h"
#include "app/SentListView.h"
#include "app/SentMessageModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <random>

namespace {

constexpr int kLargeList = 100000;

// Rows like the auto-sender's: a time stamp, a loopback address, a message
// with a running number, and the default facility and severity. As in the
// window, the field texts that do not change are shared between rows.
SentMessageRow MakeRow(int number, std::mt19937 &random)
{
    static const QString ip = QStringLiteral("127.0.0.1");
    static const QString facility = QStringLiteral("Syslogd");
    static const QString severity = QStringLiteral("Debug");
    const QString message =
        QStringLiteral("Test message %1 from the auto-sender, check %2").arg(random() % 1000000).arg(number);
    return {TimeStampCaption(46000.0 + number / 86400.0), {ip, message, facility, severity}};
}

struct AttachedList {
    SentMessageModel model;
    SentListView view;

    explicit AttachedList(int rows, bool withView = true)
    {
        if (withView) {
            view.setModel(&model);
            view.ApplyColumnLayout();
            view.resize(592, 224);
            view.show();
        }
        std::mt19937 random(7);
        for (int i = 0; i < rows; ++i)
            model.InsertAtTop(MakeRow(i, random));
        QApplication::processEvents();
    }
};

void InsertAtTop(benchmark::State &state)
{
    AttachedList list(int(state.range(0)), state.range(1) != 0);
    std::mt19937 random(11);
    for (auto _ : state) {
        SentMessageRow row = MakeRow(0, random);
        const auto start = std::chrono::steady_clock::now();
        list.model.InsertAtTop(std::move(row));
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        list.model.removeRows(0, 1); // keep the list at its size
    }
}
BENCHMARK(InsertAtTop)->ArgNames({"rows", "view"})->ArgsProduct({{1000, kLargeList}, {1, 0}})
    // Taking the row out again costs the view far more than putting it in;
    // a fixed count keeps the run short.
    ->Iterations(20000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

void SortByMessage(benchmark::State &state)
{
    AttachedList list(kLargeList);
    std::vector<int> shuffled(kLargeList);
    for (int i = 0; i < kLargeList; ++i)
        shuffled[size_t(i)] = i;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (auto _ : state) {
        state.PauseTiming();
        list.model.Reorder(shuffled);
        SortColumnDescending.fill(false);
        state.ResumeTiming();
        SortSentMessages(list.model, 1);
    }
}
BENCHMARK(SortByMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void PlainSortOfTexts(benchmark::State &state)
{
    AttachedList list(kLargeList);
    std::vector<std::string> texts;
    for (int i = 0; i < kLargeList; ++i)
        texts.push_back(list.model.Row(i).subItems[1].toLocal8Bit().toStdString());
    std::shuffle(texts.begin(), texts.end(), std::mt19937(3));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> work = texts;
        state.ResumeTiming();
        std::sort(work.begin(), work.end(),
                  [](const std::string &a, const std::string &b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(PlainSortOfTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

void MemoryPerRow(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto list = std::make_unique<AttachedList>(kLargeList);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_row"] = double(after - before) / kLargeList;
    }
}
BENCHMARK(MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
