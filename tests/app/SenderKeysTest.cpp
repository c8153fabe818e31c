// Keyboard and clipboard in the main window: Ctrl+Return sends from every
// field while Return in the message still starts a new line, Ctrl+C and the
// list's context menu copy the selected row, and the auto-sender counts what
// it sent and what failed since Start.
#include "WindowDriver.h"

#include "tests/support/EventLoopReceiver.h"

#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

using SenderKeys = MainWindowTest;

TEST_F(SenderKeys, CtrlReturnSendsFromEveryField)
{
    TypeInto(Field("IP"), "127.0.0.1");
    TypeInto(Field("Port"), QString::number(receiver.Port()));
    TypeInto(Field("Message"), "by keyboard");
    const char *labels[] = {"IP", "Port", "Facility", "Severity", "Message", "Interval"};
    int sent = 0;
    for (const char *label : labels) {
        QWidget *field = Field(label);
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        ++sent;
        EXPECT_TRUE(receiver.ReceiveBytes()) << label;
        EXPECT_EQ(Rows(), sent) << label;
    }
    // Return alone in the message starts a new line and sends nothing.
    Field("Message")->setFocus();
    QTest::keyClick(Field("Message"), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Field("Message"), Qt::Key_Return);
    EXPECT_EQ(window->MemoMsg->toPlainText(), "by keyboard\n");
    EXPECT_FALSE(receiver.ReceiveBytes(200));
    EXPECT_EQ(Rows(), sent);
}

TEST_F(SenderKeys, CtrlCAndTheContextMenuCopyTheSelectedRowTabSeparated)
{
    SendToReceiver("first line\nsecond line", "Local Use Seven", "Emergency");
    ASSERT_TRUE(receiver.ReceiveBytes());
    SendToReceiver("newer", "Kernel", "Debug");
    ASSERT_EQ(Rows(), 2);
    const QString expected = Cell(1, 0) + "\t127.0.0.1\tfirst line\r\nsecond line\tLocal Use Seven\tEmergency";

    QGuiApplication::clipboard()->clear();
    window->TntListViewSend->setFocus();
    window->TntListViewSend->selectRow(1);
    QTest::keyClick(window->TntListViewSend, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    // The context menu's "Copy", chosen with the keyboard once it pops up.
    QGuiApplication::clipboard()->clear();
    QString offered;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                offered += action->text();
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QWidget *viewport = window->TntListViewSend->viewport();
    const QPoint onRow = window->TntListViewSend->visualRect(window->SentMessages()->index(1, 2)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onRow, viewport->mapToGlobal(onRow));
    QApplication::sendEvent(viewport, &menuEvent);
    EXPECT_EQ(offered, "&Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    // With no row selected there is nothing to copy.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TntListViewSend->clearSelection();
    window->TntListViewSend->setFocus();
    QGuiApplication::clipboard()->setText("unchanged");
    QTest::keyClick(window->TntListViewSend, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "unchanged");
}

TEST_F(SenderKeys, TheAutoSenderCountsWhatItSentAndWhatFailedSinceStart)
{
    EventLoopReceiver loop;
    TypeInto(Field("IP"), "127.0.0.1");
    TypeInto(Field("Port"), QString::number(loop.Port()));
    TypeInto(Field("Interval"), "20");
    EXPECT_EQ(window->AutoSenderTallyLabel->text(), ""); // nothing to tell before a Start
    Click(Button("Start"));
    EXPECT_EQ(window->AutoSenderTallyLabel->text(), "Since Start: 0 sent, 0 failed");
    ASSERT_TRUE(loop.WaitFor(3, 5000));
    TypeInto(Field("Port"), "abc"); // the next ticks fail
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AutoSenderCounts().failed >= 2; }, 5000));
    EXPECT_EQ(window->TntGroupBoxScheduler->title(), "Auto-Sender - On");
    Click(Button("Stop"));
    const AutoSenderTally tally = window->AutoSenderCounts();
    EXPECT_EQ(tally.sent, Rows());
    EXPECT_GE(tally.sent, 3);
    EXPECT_EQ(tally.skipped, 0);
    EXPECT_EQ(window->AutoSenderTallyLabel->text(),
              QString("Since Start: %1 sent, %2 failed").arg(tally.sent).arg(tally.failed));
    // The counts stay until the next Start, which begins afresh.
    QTest::qWait(100);
    EXPECT_EQ(window->AutoSenderCounts().sent, tally.sent);
    Click(Button("Start"));
    EXPECT_EQ(window->AutoSenderTallyLabel->text(), "Since Start: 0 sent, 0 failed");
    Click(Button("Stop"));
}

} // namespace
