/*
 * Tests the About window: its title and window flags, the read-only licence memo and the fixed
 * shape of its text, focus order and keys, hiding with OK, centring on first show, and the
 * stay-on-top flag following the application state. Each test gets a fresh TFormAbout from the
 * fixture. ShowAndActivate shows it and waits until it is exposed and active, which the focus and
 * keyboard checks rely on.
 */
#include "app/about.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

class AboutWindowTest : public testing::Test {
protected:
    void ShowAndActivate()
    {
        about.show();
        about.activateWindow();
        // ASSERT failures in this helper return only from the helper, not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    }

    TFormAbout about;
};

TEST_F(AboutWindowTest, IsATitledNonModalWindowWithoutBorderIcons)
{
    EXPECT_EQ(about.windowTitle(), "About...");
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_TRUE(about.isWindow());
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    // None of the system menu, close, minimise or maximise buttons may be present.
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(about.windowModality(), Qt::NonModal);
    EXPECT_EQ(about.TntButtonOK->text(), "OK");
    EXPECT_EQ(about.TntButtonOK->toolTip(), "Click to close...");
    // OK is not a default button, so Return pressed in the memo does not press it, as a later test
    // checks.
    EXPECT_FALSE(about.TntButtonOK->isDefault());
}

TEST_F(AboutWindowTest, MemoIsReadOnlyWrappedWithAVerticalScrollBarOnly)
{
    QPlainTextEdit *memo = about.TntMemo1;
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // Typing and Delete are tried on the shown window; the text taken before must come back
    // unchanged.
    const QString before = memo->toPlainText();
    ShowAndActivate();
    memo->setFocus();
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), before);
}

TEST_F(AboutWindowTest, LicenceTextHasTheFixedStructure)
{
    const QStringList lines = about.TntMemo1->toPlainText().split('\n');
    // The split count and the document's block count must agree at 113.
    ASSERT_EQ(lines.size(), 113);
    EXPECT_EQ(about.TntMemo1->blockCount(), 113);
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("Copyright © 2026 The Tidemark developers")));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].isEmpty());

    // Twelve sections "N.<TAB>HEADING", in order, each after an empty line.
    const QRegularExpression heading(QStringLiteral("^(\\d+)\\.\\t([A-Z][A-Z ,-]+)$"));
    int sections = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const auto match = heading.match(lines[i]);
        if (!match.hasMatch())
            continue;
        ++sections;
        // Section numbers must run 1, 2, 3 ... in the order the headings appear.
        EXPECT_EQ(match.captured(1).toInt(), sections) << lines[i].toStdString();
        EXPECT_TRUE(lines[i - 1].isEmpty()) << lines[i].toStdString();
    }
    EXPECT_EQ(sections, 12);
    EXPECT_TRUE(lines.last().size() > 0);

    const QString text = lines.join('\n');
    // The text uses curly quotes (U+201C and U+201D) and no straight '"'.
    EXPECT_TRUE(text.contains(QChar(0x201C)) && text.contains(QChar(0x201D)));
    EXPECT_FALSE(text.contains('"'));
    for (const char *clause : {"(1) ", "(2) ", "(3) ", "(4) "})
        EXPECT_TRUE(text.contains(clause)) << clause;
}

TEST_F(AboutWindowTest, FocusStartsInTheMemoAndTabMovesToOk)
{
    ShowAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), about.TntMemo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), about.TntButtonOK);
}

TEST_F(AboutWindowTest, OkHidesWithoutDestroying)
{
    ShowAndActivate();
    QTest::mouseClick(about.TntButtonOK, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(about.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(AboutWindowTest, EscapeNeverClosesAndReturnOnlyFromTheFocusedButton)
{
    ShowAndActivate();
    about.TntMemo1->setFocus();
    QTest::keyClick(about.TntMemo1, Qt::Key_Escape);
    QTest::keyClick(about.TntMemo1, Qt::Key_Return);
    // Neither Escape nor Return pressed in the memo closes the window.
    EXPECT_TRUE(about.isVisible());

    about.TntButtonOK->setFocus();
    QTest::keyClick(about.TntButtonOK, Qt::Key_Escape);
    EXPECT_TRUE(about.isVisible());
    QTest::keyClick(about.TntButtonOK, Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, CentredOnTheFirstShowingOnly)
{
    ShowAndActivate();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = about.frameGeometry();
    // The expected position is clamped to 0 when the frame is larger than the screen.
    EXPECT_EQ(frame.left(), std::max(0, (screen.width() - frame.width()) / 2));
    EXPECT_EQ(frame.top(), std::max(0, (screen.height() - frame.height()) / 2));

    // The window is moved, hidden through the OK handler and shown again. It must keep the moved
    // position, so centring happens only on the first showing.
    about.move(frame.topLeft() + QPoint(37, 23));
    const QPoint moved = about.pos();
    about.TntButtonOKClick();
    ShowAndActivate();
    EXPECT_EQ(about.pos(), moved);
}

TEST_F(AboutWindowTest, StaysOnTopOnlyWhileTheProgramIsActive)
{
    ShowAndActivate();
    QWindow *window = about.windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);

    // Emitting the signal directly stands in for a real change of application state, without
    // needing another program to take focus.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(window->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.isVisible());

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutWindowTest, DoesNotKeepTheProgramRunningAfterTheMainWindowCloses)
{
    // With this attribute off, closing the main window can end the program even while this window
    // is open.
    EXPECT_FALSE(about.testAttribute(Qt::WA_QuitOnClose));
}

} // namespace
