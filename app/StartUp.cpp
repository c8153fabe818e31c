#include "app/StartUp.h"

#include "app/Dodora98.h"
#include "app/LifecycleTrace.h"
#include "app/sender.h"
#include "base/Exceptions.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace StartUp {

namespace {
const char kApplicationTitle[] = "Orlin Tidemark";

std::unique_ptr<QMainWindow> CreateMainWindow(const MainWindowFactory &factory, QString &failure)
{
    try {
        return factory();
    } catch (const Exception &error) {
        failure = QString::fromLocal8Bit(error.Message());
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    return nullptr;
}
} // namespace

MainWindowFactory DefaultMainWindowFactory()
{
    return [] {
        auto window = std::make_unique<TFormSender>();
        FormSender = window.get();
        return std::unique_ptr<QMainWindow>(std::move(window));
    };
}

namespace {

// Notes when the picture has been painted into a window that is on screen.
class ExposedPaintWatch : public QObject {
public:
    ExposedPaintWatch(QWidget *window, QWidget *picture) : window_(window)
    {
        picture->installEventFilter(this);
    }
    bool Painted() const { return painted_; }
    std::function<void()> onPainted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted_ && window_->windowHandle() &&
            window_->windowHandle()->isExposed()) {
            painted_ = true;
            // The paint is flushed to the window right after this event; the
            // wait ends once that is done.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (onPainted)
                        onPainted();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
    bool painted_ = false;
};

// Under a window manager the window is mapped, framed and exposed some time
// after show(); a paint before that never reaches the screen. Events are
// processed until the exposed window's picture has been painted, for at most
// `bound` milliseconds, then the window system is brought up to date.
void WaitUntilPainted(TDodora98Form *splash, int bound)
{
    ExposedPaintWatch watch(splash, splash->TntImage1);
    QEventLoop loop;
    watch.onPainted = [&loop] { loop.quit(); };
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(bound);
    splash->update();
    if (!watch.Painted())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
}
} // namespace

void ShowSplash(unsigned long milliseconds)
{
    auto *splash = new TDodora98Form();
    Dodora98Form = splash;
    ShowCentred(splash);
    WaitUntilPainted(splash, kSplashPaintBoundMilliseconds);
    LifecycleTrace::Note("splash shown");

    QThread::msleep(milliseconds);

    splash->hide();
    LifecycleTrace::Note("splash hidden");
    delete splash;
    Dodora98Form = nullptr;
}

int Run(QApplication &app, const MainWindowFactory &createMainWindow)
{
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    LifecycleTrace::Note("started");

    QString failure;
    std::unique_ptr<QMainWindow> mainWindow = CreateMainWindow(createMainWindow, failure);
    if (!mainWindow) {
        FormSender = nullptr;
        QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle), failure);
        return 1;
    }
    LifecycleTrace::Note("main created");
    LifecycleTrace::WatchFirstShow(mainWindow.get(), "main shown");

    ShowSplash();

    ShowCentred(mainWindow.get());
    const int code = app.exec();
    FormSender = nullptr;
    return code;
}

} // namespace StartUp
