// A main window whose creation fails is reported the way a person sees it.
#include "app/StartUp.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

TEST(StartUp, AFailingMainWindowIsReportedInAMessageBoxAndEndsWithCodeOne)
{
    QString shown;
    // Reads the message box as a person would, then presses its button.
    QTimer reader;
    reader.setInterval(50);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    reader.start();

    int factoryCalls = 0;
    const int code = StartUp::Run(*qApp, [&]() -> std::unique_ptr<QMainWindow> {
        ++factoryCalls;
        throw Exception("Socket Error # 10013\r\nPermission denied.");
    });
    reader.stop();

    EXPECT_EQ(code, 1);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_EQ(shown, "Socket Error # 10013\r\nPermission denied.");
}

} // namespace
