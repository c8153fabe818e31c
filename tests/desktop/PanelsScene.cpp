// Sets the main window up with its new parts on show, for the desktop test
// and for the README's screenshots: the Preview and Received panels docked
// (a few messages sent to the window's own listener over UDP) and the
// options window open beside it. Settings go to a temporary folder and the
// clock is fixed, so every run looks the same.
//
//   tidemark_panels_scene [--grab DIR] [--only options|received] [--seconds N]
//
// Prints, once everything is on screen, one line per top-level window
//   window NAME 0xWINID
// and per panel
//   widget NAME TOPLEVEL X Y W H        (its place in its window's client area)
// then "ready". With --grab each named widget is also written as DIR/NAME.png
// as Qt paints it. It runs for --seconds (default 60) or until ended.

#include "app/PreviewPanel.h"
#include "app/ReceivedPanel.h"
#include "app/SendOptionsDialog.h"
#include "app/sender.h"
#include "base/Clock.h"
#include "base/DateTime.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

struct Options {
    QString grabFolder;
    QString only; // empty: everything
    int seconds = 60;
};

Options ParseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--grab")
            options.grabFolder = arguments[i + 1];
        else if (arguments[i] == "--only")
            options.only = arguments[i + 1];
        else if (arguments[i] == "--seconds")
            options.seconds = std::clamp(arguments[i + 1].toInt(), 1, 600);
    }
    return options;
}

void Settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

// Listens over UDP on a free port and sends a few messages to it.
void FillReceivedPanel(TFormSender &window)
{
    ReceivedPanel *panel = window.Received();
    panel->ListenPort->setText("0");
    panel->ListenButton->click();
    const QString port = QRegularExpression(":(\\d+) ").match(panel->ListenStatus->text()).captured(1);
    window.TntEditIP->setText("127.0.0.1");
    window.TntEditPort->setText(port);
    const struct {
        const char *facility, *severity, *text, *appName;
        SyslogFormat format;
    } sends[] = {
        {"Local Use Seven", "Error", "disk full on /var", "", SyslogFormat::kRfc3164},
        {"Mail System", "Warning", "queue above 500 messages", "postfix", SyslogFormat::kRfc3164},
        {"Local Use Four", "Notice", "nightly backup finished", "backup", SyslogFormat::kRfc5424},
        {"Security One", "Alert", "3 failed logins for root", "sshd", SyslogFormat::kRfc5424},
    };
    for (const auto &send : sends) {
        SendOptions options;
        options.message.format = send.format;
        options.message.appName = send.appName;
        window.ApplySendOptions(options);
        window.ComboBoxFac->setCurrentText(send.facility);
        window.ComboBoxSev->setCurrentText(send.severity);
        window.MemoMsg->setPlainText(send.text);
        window.TntButtonSend->click();
        Settle(50);
    }
}

void Report(const char *name, QWidget *widget, const Options &options)
{
    QWidget *top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    std::printf("widget %s %s %d %d %d %d\n", name, qPrintable(top->objectName()), at.x(), at.y(), widget->width(),
                widget->height());
    if (!options.grabFolder.isEmpty())
        widget->grab().save(options.grabFolder + "/" + name + ".png", "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Options options = ParseOptions(app.arguments());
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Clock::ScopedFixedNow now(EncodeDate(2026, 12, 13) + EncodeTime(9, 58, 48, 0));

    TFormSender window;
    window.setObjectName("main");
    window.move(670, 20);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return 2;
    const bool all = options.only.isEmpty();
    if (all || options.only == "received") {
        window.ActionViewReceived->trigger();
        FillReceivedPanel(window);
    }
    if (options.only == "received") {
        window.resize(860, window.height()); // room for every column
    } else {
        // The received scene keeps the fields and options of its last send,
        // so the window shows the round trip it made; the others show a
        // TCP run to a collector.
        window.MemoMsg->setPlainText("nightly backup finished");
        window.ComboBoxFac->setCurrentText("Local Use Four");
        window.ComboBoxSev->setCurrentText("Notice");
        SendOptions chosen;
        chosen.transport = SendTransport::Tcp;
        chosen.message = {SyslogFormat::kRfc5424, "backup", "4711", "TAPE", R"([job@32473 name="nightly" run="42"])"};
        window.ApplySendOptions(chosen);
        window.TntEditPort->setText("6514");
    }
    if (all)
        window.ActionViewPreview->trigger();
    SendOptionsDialog *dialog = nullptr;
    if (all || options.only == "options") {
        window.ActionOptions->trigger();
        dialog = window.findChild<SendOptionsDialog *>();
        dialog->setObjectName("options");
        dialog->move(10, 20);
        if (!QTest::qWaitForWindowExposed(dialog, 10000))
            return 2;
    }
    Settle(1500); // the window manager places and frames the windows, everything paints

    std::printf("window main 0x%llx\n", static_cast<unsigned long long>(window.winId()));
    if (dialog) {
        std::printf("window options 0x%llx\n", static_cast<unsigned long long>(dialog->winId()));
        Report("options", dialog, options);
    }
    if (all) {
        Report("preview", window.Preview(), options);
        Report("received", window.Received(), options);
    }
    if (options.only == "received")
        Report("main-with-received", &window, options);
    std::printf("ready\n");
    std::fflush(stdout);

    QTimer::singleShot(options.seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
