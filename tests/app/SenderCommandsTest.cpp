// The auto-sender, the menu commands, Clear and the About window, driven
// through the real main window as a person would: clicks, typing, shortcuts.
// Sends go to a loopback receiver; the web pages go to a recorder.

#include "tests/support/EventLoopReceiver.h"

#include "app/HelpPages.h"
#include "app/QuitRequest.h"
#include "app/Timer.h"
#include "app/UrlOpener.h"
#include "app/about.h"
#include "app/sender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Drives a real TFormSender whose sends go to a loopback receiver, while web pages are recorded
// instead of opened. Members are destroyed in reverse order of declaration, so the window goes
// before the receiver and the recorder.
class SenderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TFormSender>();
        window->show();
        window->activateWindow();
        // The window must be active for the keyboard shortcuts used later to reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->TntEditIP->setText("127.0.0.1");
        window->TntEditPort->setText(QString::number(receiver.Port()));
        window->MemoMsg->setPlainText("auto-sender test");
    }

    // The receiver's clock is started just before the click, and the tests compare arrivedMs with
    // multiples of the interval.
    void Start(const QString &intervalText)
    {
        window->TntEditInterval->setText(intervalText);
        receiver.StartClock();
        QTest::mouseClick(window->TntButtonStart, Qt::LeftButton);
    }
    void Stop() { QTest::mouseClick(window->TntButtonStop, Qt::LeftButton); }

    QString Status() const { return window->TntStatusBar->PanelText(0); }
    int Rows() const { return window->SentMessages()->rowCount(); }

    // The On state: timer enabled, Start disabled, Stop enabled, and the group box title saying
    // On.
    void ExpectOn() const
    {
        EXPECT_TRUE(window->Timer->Enabled());
        EXPECT_FALSE(window->TntButtonStart->isEnabled());
        EXPECT_TRUE(window->TntButtonStop->isEnabled());
        EXPECT_EQ(window->TntGroupBoxScheduler->title(), "Auto-Sender - On");
    }
    void ExpectOff() const
    {
        EXPECT_FALSE(window->Timer->Enabled());
        EXPECT_TRUE(window->TntButtonStart->isEnabled());
        EXPECT_FALSE(window->TntButtonStop->isEnabled());
        EXPECT_EQ(window->TntGroupBoxScheduler->title(), "Auto-Sender - Off");
    }

    std::vector<QUrl> opened;
    // Records each URL and reports success, so no browser is started.
    ScopedUrlOpener recorder{[this](const QUrl &url) {
        opened.push_back(url);
        return true;
    }};
    EventLoopReceiver receiver;
    std::unique_ptr<TFormSender> window;
};

// ---- auto-sender -------------------------------------------------------------

TEST_F(SenderWindowTest, StartTakesTheIntervalTextAsAnUnsigned32BitCount)
{
    struct Case {
        const char *typed;
        uint32_t interval;
        const char *fieldAfter;
    };
    const Case cases[] = {
        {"250", 250, "250"},           {"abc", 1000, "1000"},   {"", 1000, "1000"},
        {"0", 0, "0"},                 {" 40", 40, " 40"},      {"$20", 32, "$20"},
        {"40 ", 1000, "1000"},         {"-1", 4294967295u, "-1"}, {"2147483648", 1000, "1000"},
        {"$FFFFFFFE", 4294967294u, "$FFFFFFFE"},
    };
    // A leading blank and "$" hex are accepted, and "-1" wraps to 4294967295 with the field left
    // as typed. A trailing blank and 2147483648 are refused: the interval falls back to 1000, and
    // the field is rewritten to "1000".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Start(c.typed);
        EXPECT_EQ(window->Timer->Interval(), c.interval);
        EXPECT_EQ(window->TntEditInterval->text(), c.fieldAfter);
        EXPECT_EQ(Status(), "Auto-Sender - On.");
        ExpectOn();
        Stop();
        EXPECT_EQ(Status(), "Auto-Sender - Off.");
        ExpectOff();
    }
    // Stopping straight after starting lets no tick fire, so nothing was sent.
    EXPECT_TRUE(receiver.Received().empty());
}

TEST_F(SenderWindowTest, InitiallyOffAndTheIntervalLabelNamesItsField)
{
    ExpectOff();
    EXPECT_EQ(window->TntEditInterval->text(), "1000");
    // The interval label's buddy is the interval field, so the label's mnemonic moves focus there.
    EXPECT_EQ(window->TntLabel6->buddy(), window->TntEditInterval);
}

TEST_F(SenderWindowTest, At250MsTheFirstTickComesOneIntervalAfterStart)
{
    Start("250");
    ASSERT_TRUE(receiver.WaitFor(3, 3000));
    Stop();
    const auto &got = receiver.Received();
    // The first datagram arrives no earlier than one interval after start, allowing one
    // millisecond of timer rounding. The third arrives no earlier than three intervals.
    EXPECT_GE(got[0].arrivedMs, 249);
    EXPECT_GE(got[2].arrivedMs, 3 * 250 - 1);
    EXPECT_NE(got[0].text.find("auto-sender test"), std::string::npos);
    // Collecting for another 50 ms takes in any datagram still in flight after Stop, so the row
    // count can match what arrived.
    receiver.CollectFor(50);
    EXPECT_EQ(Rows(), int(receiver.Received().size()));
    EXPECT_EQ(Status(), "Auto-Sender - Off.");
}

TEST_F(SenderWindowTest, AnUnconvertibleIntervalSendsOnceASecond)
{
    Start("abc");
    EXPECT_EQ(window->TntEditInterval->text(), "1000");
    // Nothing arrives in the first 900 ms. The single send comes at about one second.
    receiver.CollectFor(900);
    EXPECT_TRUE(receiver.Received().empty());
    ASSERT_TRUE(receiver.WaitFor(1, 1500));
    EXPECT_GE(receiver.Received()[0].arrivedMs, 999);
    Stop();
}

TEST_F(SenderWindowTest, IntervalZeroShowsOnButNeverSends)
{
    Start("0");
    ExpectOn();
    // With interval 0 the timer reports Enabled but does not tick, so the window shows On and
    // sends nothing.
    EXPECT_FALSE(window->Timer->Ticking());
    receiver.CollectFor(200);
    EXPECT_TRUE(receiver.Received().empty());
    EXPECT_EQ(Rows(), 0);
    Stop();
    ExpectOff();
}

TEST_F(SenderWindowTest, StopEndsTheTicksAndStartResumesWithTheFieldsValue)
{
    Start("20");
    ASSERT_TRUE(receiver.WaitFor(2, 2000));
    Stop();
    // 30 ms takes in ticks already in flight. The further 100 ms must then add none.
    receiver.CollectFor(30);
    const size_t afterStop = receiver.Received().size();
    receiver.CollectFor(100);
    EXPECT_EQ(receiver.Received().size(), afterStop);

    // Clicking Start directly reads the interval field again. It still says "20", so the interval
    // is 20.
    QTest::mouseClick(window->TntButtonStart, Qt::LeftButton);
    EXPECT_EQ(window->Timer->Interval(), 20u);
    ExpectOn();
    EXPECT_TRUE(receiver.WaitFor(afterStop + 2, 2000));
    Stop();
}

TEST_F(SenderWindowTest, EditsWhileRunningTakeEffectAtTheNextTick)
{
    Start("30");
    ASSERT_TRUE(receiver.WaitFor(1, 2000));

    window->MemoMsg->setPlainText("changed while running");
    window->ComboBoxSev->setCurrentText("Emergency");
    window->TntEditInterval->setText("5000"); // read only at Start
    const size_t seen = receiver.Received().size();
    ASSERT_TRUE(receiver.WaitFor(seen + 2, 2000));
    Stop();

    const std::string &last = receiver.Received().back().text;
    EXPECT_NE(last.find("changed while running"), std::string::npos);
    EXPECT_EQ(last.rfind("<40>", 0), 0u) << last; // Syslogd (5) * 8 + Emergency (0)
    // The interval stays 30 even though the field now says 5000.
    EXPECT_EQ(window->Timer->Interval(), 30u);
}

TEST_F(SenderWindowTest, AFailedTickReportsItselfAndTheAutoSenderGoesOn)
{
    // A port that does not convert makes every tick fail. The failure is shown in the status bar
    // while the timer keeps running.
    window->TntEditPort->setText("abc");
    Start("15");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().startsWith("Sending SysLog Error : "); }, 2000));
    EXPECT_EQ(Status(), "Sending SysLog Error : 'abc' is not a valid integer value");
    ExpectOn();

    // Fixing the port without restarting is enough: a later tick sends.
    window->TntEditPort->setText(QString::number(receiver.Port()));
    EXPECT_TRUE(receiver.WaitFor(1, 2000));
    Stop();
}

// ---- Clear -------------------------------------------------------------------

TEST_F(SenderWindowTest, ClearEmptiesListAndFieldsInItsOrder)
{
    // Clear keeps the facility, the severity and the interval. It empties the IP and the message,
    // and resets the port to 514.
    window->ComboBoxFac->setCurrentText("Local Use Two");
    window->ComboBoxSev->setCurrentText("Notice");
    window->TntEditInterval->setText("777");
    QTest::mouseClick(window->TntButtonSend, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);

    QTest::mouseClick(window->TntButtonClear, Qt::LeftButton);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(window->TntEditIP->text(), "");
    EXPECT_EQ(window->TntEditPort->text(), "514");
    EXPECT_EQ(window->MemoMsg->toPlainText(), "");
    EXPECT_EQ(Status(), "Messages clean.");
    EXPECT_EQ(window->ComboBoxFac->currentText(), "Local Use Two");
    EXPECT_EQ(window->ComboBoxSev->currentText(), "Notice");
    EXPECT_EQ(window->TntEditInterval->text(), "777");
    ExpectOff();
}

TEST_F(SenderWindowTest, ClearWhileRunningKeepsTheAutoSenderOn)
{
    Start("20");
    ASSERT_TRUE(receiver.WaitFor(1, 2000));
    QTest::mouseClick(window->TntButtonClear, Qt::LeftButton);
    EXPECT_EQ(Status(), "Messages clean.");
    ExpectOn();
    // The next tick sends with the emptied fields and reports what happened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() != "Messages clean."; }, 2000));
    ExpectOn();
    Stop();
}

// ---- menu commands -----------------------------------------------------------

TEST_F(SenderWindowTest, EveryWebPageShortcutOpensItsPageOnceFromAnyField)
{
    struct Case {
        Qt::Key key;
        QUrl expected;
    };
    const Case cases[] = {
        {Qt::Key_F12, HelpPages::HelpPageUrl()},
        {Qt::Key_F11, HelpPages::HomePageUrl()},
        {Qt::Key_F10, HelpPages::FaqPageUrl()},
    };
    // The shortcuts must work with focus in a line edit, the message memo, the interval field and
    // the sent list.
    QWidget *const places[] = {window->TntEditIP, window->MemoMsg, window->TntEditInterval,
                               window->TntListViewSend};
    for (QWidget *place : places) {
        for (const Case &c : cases) {
            SCOPED_TRACE(place->objectName().toStdString() + " " + c.expected.toString().toStdString());
            // The recorder is emptied before each key press, so each press must open exactly one
            // page.
            opened.clear();
            place->setFocus();
            QTest::keyClick(place, c.key);
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.expected);
        }
    }
}

TEST_F(SenderWindowTest, MenuItemsRunTheSameCommands)
{
    window->ActionHelp->trigger();
    window->ActionFAQPage->trigger();
    window->ActionHomePage->trigger();
    ASSERT_EQ(opened.size(), 3u);
    // Help and Home resolve to local files under help/. FAQ is checked only by its path ending.
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/help.html"));
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("help/faq.html"));
    EXPECT_TRUE(opened[2].isLocalFile());
    EXPECT_TRUE(opened[2].toLocalFile().endsWith("help/home.html"));
}

TEST_F(SenderWindowTest, CtrlQEndsTheProgramAtOnceWhileTheAutoSenderRuns)
{
    // A 5 ms interval keeps ticks coming while Ctrl+Q is pressed.
    Start("5");
    ASSERT_TRUE(receiver.WaitFor(1, 2000));
    // The test's own stand-in for the terminate request ends the loop as the
    // application's would, without closing windows the other tests use.
    int quitRequests = 0;
    // Replaces the quit request for this scope. Its handler counts the request and ends the event
    // loop with code 0.
    ScopedQuitRequest quit([&] {
        ++quitRequests;
        QCoreApplication::exit(0);
    });
    // The key goes in once the application's own event loop runs; a guard
    // ends that loop with another code if the key does not.
    QTimer press;
    press.setSingleShot(true);
    // The key is sent from a zero-delay timer, so it is pressed only once QApplication::exec is
    // running.
    QObject::connect(&press, &QTimer::timeout, [&] {
        window->MemoMsg->setFocus();
        QTest::keyClick(window->MemoMsg, Qt::Key_Q, Qt::ControlModifier);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    press.start(0);
    guard.start(5000);
    // exec returns 0 when the quit handler ends the loop, and 3 when the guard does.
    EXPECT_EQ(QApplication::exec(), 0);
    // A guard that is still active means Ctrl+Q ended the loop before the 5 s guard fired.
    EXPECT_TRUE(guard.isActive()) << "Ctrl+Q did not end the event loop";
    EXPECT_EQ(quitRequests, 1);
}

TEST(DesktopStandIns, AScopedRecorderHandsBackToTheStandInsNotToTheDesktop)
{
    // Outside any recorder the test program's stand-ins answer: nothing is
    // opened and nothing ends. A recorder that goes out of scope puts them
    // back, not the real opener and quit.
    int recorded = 0;
    {
        // This opener counts the call and returns true, so the first check below passes.
        ScopedUrlOpener opener([&](const QUrl &) { return ++recorded > 0; });
        ScopedQuitRequest quit([&] { ++recorded; });
        EXPECT_TRUE(CurrentUrlOpener()(QUrl("file:///nonexistent/page.html")));
        CurrentQuitRequest()();
    }
    EXPECT_EQ(recorded, 2);
    EXPECT_FALSE(CurrentUrlOpener()(QUrl("file:///nonexistent/page.html")));
    CurrentQuitRequest()();
    EXPECT_EQ(recorded, 2);
}

// ---- About window ------------------------------------------------------------

TEST_F(SenderWindowTest, AboutTwiceGivesOneWindowThatOkHidesAndAboutShowsWhereItWas)
{
    // F9 pressed in the IP field opens About.
    QTest::keyClick(window->TntEditIP, Qt::Key_F9);
    ASSERT_NE(FormAbout, nullptr);
    TFormAbout *const first = FormAbout;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    // About is not modal: no modal widget is active while it shows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    window->ActionAbout->trigger();
    EXPECT_EQ(FormAbout, first);
    int aboutWindows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        aboutWindows += qobject_cast<TFormAbout *>(widget) != nullptr;
    // Opening About a second time reuses the same window; only one TFormAbout exists among the
    // top-level widgets.
    EXPECT_EQ(aboutWindows, 1);

    first->move(first->pos() + QPoint(31, 17));
    const QPoint moved = first->pos();
    // OK hides the About window but keeps it, along with the position it was moved to.
    QTest::mouseClick(first->TntButtonOK, Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->MemoMsg, Qt::Key_F9);
    EXPECT_EQ(FormAbout, first);
    EXPECT_TRUE(first->isVisible());
    // Showing About again brings back the same window at the moved position.
    EXPECT_EQ(first->pos(), moved);
}

TEST_F(SenderWindowTest, EscapeDoesNotCloseTheAboutWindow)
{
    window->ActionAbout->trigger();
    ASSERT_NE(FormAbout, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormAbout));
    // Escape goes to whichever widget has focus inside About.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(FormAbout->isVisible());
}

TEST_F(SenderWindowTest, TheMainWindowStaysUsableWhileAboutIsOpen)
{
    window->ActionAbout->trigger();
    ASSERT_NE(FormAbout, nullptr);
    // Sends still work while About is open, because it does not block the main window.
    QTest::mouseClick(window->TntButtonSend, Qt::LeftButton);
    EXPECT_TRUE(receiver.WaitFor(1, 2000));
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(FormAbout->isVisible());
}

TEST_F(SenderWindowTest, AboutShowsTheMainWindowsBannerPicture)
{
    window->ActionAbout->trigger();
    ASSERT_NE(FormAbout, nullptr);
    // Both pictures come from the same resource and hold the same 484 by 145 bitmap.
    EXPECT_EQ(FormAbout->TntImage1->PictureResource(), window->Image1->PictureResource());
    const QImage &banner = FormAbout->TntImage1->Picture().Bitmap();
    EXPECT_EQ(banner.size(), QSize(484, 145));
    EXPECT_EQ(banner, window->Image1->Picture().Bitmap());
}

TEST_F(SenderWindowTest, TheAboutWindowGoesWithTheMainWindow)
{
    window->ActionAbout->trigger();
    ASSERT_NE(FormAbout, nullptr);
    // Destroying the main window also destroys About and sets FormAbout back to null.
    window.reset();
    EXPECT_EQ(FormAbout, nullptr);
}

} // namespace
