// Soak run of the auto-sender: the real main window, its real event loop and
// its real socket send to a loopback receiver at a 1 ms interval while a
// second thread injects a key press into the window once a second.
//
// Reports messages received per second, messages received against rows in
// the list, the largest delay of an injected key press, and the resident
// memory before and after with the growth per row.
//
//   autosender_soak [--seconds N] [--interval-ms N] [--transport udp|tcp]
//
// With --transport tcp the window's send options are set to TCP (octet
// counting) and the receiver is the stream listener tidemark-cli listen and
// the Received panel use, on a thread of its own; the window's settings go
// to a temporary folder. Everything goes to 127.0.0.1 on a port the
// receiver picks itself.

#include "app/sender.h"
#include "app/SentMessageModel.h"
#include "bench/CountingListener.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Options {
    int seconds = 60;
    int intervalMs = 1;
    bool tcp = false;
};

Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--seconds")
            options.seconds = std::clamp(value, 1, 600);
        else if (name == "--interval-ms")
            options.intervalMs = std::clamp(value, 1, 60000);
        else if (name == "--transport")
            options.tcp = std::string(argv[i + 1]) == "tcp";
    }
    return options;
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Counts the datagrams that reach a UDP socket on 127.0.0.1.
class LoopbackReceiver {
public:
    LoopbackReceiver()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd_ < 0)
            Fail("socket");
        // Room for a few seconds of traffic, so a busy moment loses nothing.
        const int bufferBytes = 8 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            Fail("bind");
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LoopbackReceiver()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int Port() const { return port_; }
    long Received() const { return received_; }
    void Stop() { stop_ = true; }

private:
    [[noreturn]] static void Fail(const char *what)
    {
        std::perror(what);
        std::exit(2);
    }

    void Run()
    {
        char buffer[2048];
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            while (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
                ++received_;
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long> received_{0};
    std::thread thread_;
};

// Posts a key press into the window once a second from another thread, as
// the window system would deliver a user's key, and measures on the window's
// thread how long each one waited before it was handled.
class InputProbe : public QObject {
public:
    explicit InputProbe(QWidget *target) : target_(target)
    {
        target_->installEventFilter(this);
    }
    ~InputProbe() override { Stop(); }

    void Start()
    {
        thread_ = std::thread([this] {
            for (int second = 0; !stop_ && second < 3600; ++second) {
                for (int slice = 0; slice < 20 && !stop_; ++slice)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (stop_)
                    break;
                postedAt_ = SteadyClock::now().time_since_epoch().count();
                // End moves the caret of the interval field, which is read
                // only at Start, so the probe leaves the run untouched.
                QCoreApplication::postEvent(
                    target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
                QCoreApplication::postEvent(
                    target_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier));
            }
        });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    double LargestDelayMs() const { return largestDelayNs_ / 1e6; }
    int Handled() const { return handled_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_End) {
            const long long delay = SteadyClock::now().time_since_epoch().count() - postedAt_;
            largestDelayNs_ = std::max(largestDelayNs_, delay);
            ++handled_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *target_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> postedAt_{0};
    long long largestDelayNs_ = 0;
    int handled_ = 0;
};

void RunEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    // Only the receiver of the chosen transport is made.
    std::unique_ptr<LoopbackReceiver> datagrams;
    std::unique_ptr<CountingListener> stream;
    if (options.tcp)
        stream = std::make_unique<CountingListener>();
    else
        datagrams = std::make_unique<LoopbackReceiver>();
    const auto received = [&] { return options.tcp ? stream->Received() : datagrams->Received(); };

    TFormSender window;
    if (options.tcp) {
        SendOptions tcp;
        tcp.transport = SendTransport::Tcp;
        window.ApplySendOptions(tcp);
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        std::fprintf(stderr, "the main window did not appear\n");
        return 2;
    }

    window.TntEditIP->setText("127.0.0.1");
    window.TntEditPort->setText(QString::number(options.tcp ? stream->Port() : datagrams->Port()));
    window.MemoMsg->setPlainText("Tidemark auto-sender soak");
    window.TntEditInterval->setText(QString::number(options.intervalMs));
    RunEventLoopFor(300);
    const long residentBefore = ResidentKiB();

    InputProbe probe(window.TntEditInterval);
    const auto started = SteadyClock::now();
    QTest::mouseClick(window.TntButtonStart, Qt::LeftButton);
    probe.Start();
    RunEventLoopFor(options.seconds * 1000);
    QTest::mouseClick(window.TntButtonStop, Qt::LeftButton);
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - started).count();
    probe.Stop();

    // Let the last messages and the probe's last key through.
    RunEventLoopFor(500);
    if (options.tcp)
        stream->Stop();
    else
        datagrams->Stop();
    const long residentAfter = ResidentKiB();
    const long arrived = received();
    const long rows = window.SentMessages()->rowCount();
    const AutoSenderTally tally = window.AutoSenderCounts();
    const double perRowBytes = rows > 0 ? (residentAfter - residentBefore) * 1024.0 / rows : 0.0;

    std::printf("transport                %s\n", options.tcp ? "TCP (octet counting)" : "UDP");
    std::printf("interval                 %d ms for %.1f s\n", options.intervalMs, elapsed);
    std::printf("messages received        %ld (%.0f per second)\n", arrived, arrived / elapsed);
    std::printf("rows in the list         %ld (%s)\n", rows,
                rows == arrived ? "equal to messages received" : "DIFFERS from messages received");
    std::printf("auto-sender counts       %lld sent, %lld failed, %lld skipped\n", static_cast<long long>(tally.sent),
                static_cast<long long>(tally.failed), static_cast<long long>(tally.skipped));
    std::printf("largest key-press delay  %.2f ms over %d key presses\n", probe.LargestDelayMs(),
                probe.Handled());
    std::printf("resident memory          %ld KiB before, %ld KiB after\n", residentBefore,
                residentAfter);
    std::printf("growth per row           %.0f bytes\n", perRowBytes);
    std::printf("status bar               %s\n",
                qPrintable(window.TntStatusBar->PanelText(0)));

    // Over TCP a few sends may be under way at once, so the interval keeps
    // its rate there too; no send may fail.
    const bool rateMet = arrived / elapsed >= 900 && tally.failed == 0;
    const bool met = rateMet && rows == arrived && probe.LargestDelayMs() < 100 && perRowBytes < 1024;
    std::printf("goals                    %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
