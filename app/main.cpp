// Orlin Tidemark: composes BSD syslog messages and sends them over UDP.

#include "app/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return StartUp::Run(app);
}
