// Orlin Tidemark: composes BSD syslog messages and sends them over UDP.

#include "app/ApplicationIcon.h"
#include "app/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Title bars, task switchers and docks show the program's own picture
    // and match its windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tidemark"));
    QApplication::setWindowIcon(ApplicationIcon());
    return StartUp::Run(app);
}
