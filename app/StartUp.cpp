#include "app/StartUp.h"

#include "app/Dodora98.h"
#include "app/LifecycleTrace.h"
#include "app/sender.h"
#include "base/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <memory>

namespace StartUp {

namespace {
const char kApplicationTitle[] = "Orlin Tidemark";

std::unique_ptr<QMainWindow> CreateMainWindow(const MainWindowFactory &factory, QString &failure)
{
    try {
        return factory();
    } catch (const Exception &error) {
        failure = QString::fromLocal8Bit(error.Message().data(), qsizetype(error.Message().size()));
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

void ShowSplash(unsigned long milliseconds)
{
    auto *splash = new TDodora98Form();
    Dodora98Form = splash;
    ShowCentred(splash);
    // Let the window system map and expose the window, then paint it now, so
    // the whole picture is on screen before the thread goes to sleep.
    QApplication::processEvents();
    splash->repaint();
    QApplication::processEvents();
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
