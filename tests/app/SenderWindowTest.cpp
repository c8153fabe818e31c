// The main window as it opens: fields, defaults, hints, tab order, menu,
// stored components, bands and the animation beside the banner.
#include "WindowDriver.h"

#include "app/Animate.h"
#include "app/HelpPages.h"
#include "app/Image.h"
#include "app/QuitRequest.h"
#include "app/Timer.h"
#include "app/UrlOpener.h"
#include "app/about.h"
#include "syslog/IdSysLog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>

namespace {

using SenderWindow = MainWindowTest;

TEST_F(SenderWindow, OpensWithItsCaptionAndDefaults)
{
    // The caption, the window size and the starting value of each of the six fields are read
    // before any input, so they are the values the window opens with; Stop starts disabled and the
    // scheduler group's title agrees that the auto-sender is off.
    EXPECT_EQ(window->windowTitle(), "Orlin Tidemark v2.0.0");
    EXPECT_EQ(window->size(), QSize(592, 585));
    EXPECT_EQ(qobject_cast<QLineEdit *>(Field("IP"))->text(), "127.0.0.1");
    EXPECT_EQ(qobject_cast<QLineEdit *>(Field("Port"))->text(), "514");
    EXPECT_EQ(qobject_cast<QComboBox *>(Field("Facility"))->currentText(), "Syslogd");
    EXPECT_EQ(qobject_cast<QComboBox *>(Field("Severity"))->currentText(), "Debug");
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(Field("Message"))->toPlainText(), "");
    EXPECT_EQ(qobject_cast<QLineEdit *>(Field("Interval"))->text(), "1000");
    EXPECT_TRUE(Button("Start")->isEnabled());
    EXPECT_FALSE(Button("Stop")->isEnabled());
    EXPECT_EQ(window->TntGroupBoxScheduler->title(), "Auto-Sender - Off");
    EXPECT_EQ(window->TntGroupBox1->title(), "SysLog Message");
    EXPECT_EQ(window->TntGroupBox2->title(), "Messages");
    EXPECT_EQ(Rows(), 0);
    // Both status bar panels, index 0 and 1, start empty until something is sent.
    EXPECT_EQ(window->TntStatusBar->PanelText(0), "");
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "");
}

TEST_F(SenderWindow, ListsOfferTheNamesInTheirOrderAndAcceptTypedText)
{
    auto *facility = qobject_cast<QComboBox *>(Field("Facility"));
    auto *severity = qobject_cast<QComboBox *>(Field("Severity"));
    // The facility list holds 24 names in a fixed order, checked at the first, the third and the
    // last index (0, 2 and 23), so an item that moves or goes missing shifts these positions.
    ASSERT_EQ(facility->count(), 24);
    EXPECT_EQ(facility->itemText(0), "User Level");
    EXPECT_EQ(facility->itemText(2), "Kernel");
    EXPECT_EQ(facility->itemText(23), "Local Use Seven");
    ASSERT_EQ(severity->count(), 8);
    EXPECT_EQ(severity->itemText(0), "Emergency");
    EXPECT_EQ(severity->itemText(7), "Debug");

    // Typing into an editable list sets its current text without adding an item, which is why the
    // facility count is still 24 afterwards.
    TypeInto(facility, "My Own Facility");
    TypeInto(severity, "whatever");
    EXPECT_EQ(facility->currentText(), "My Own Facility");
    EXPECT_EQ(severity->currentText(), "whatever");
    EXPECT_EQ(facility->count(), 24);
}

TEST_F(SenderWindow, ButtonsAndFieldsCarryTheirHints)
{
    // Each control is paired with the exact tooltip text it must carry, compared whole, so any
    // change in wording or trailing dots fails.
    const struct {
        QWidget *control;
        const char *hint;
    } cases[] = {
        {Button("SysLog Send"), "Click to send one SysLog message..."},
        {Button("Clear"), "Clear the below message lists..."},
        {Field("Interval"), "Auto-sender interval (ms)"},
        {Button("Start"), "Start the auto-sender..."},
        {Button("Stop"), "Stop the auto-sender..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.control->toolTip(), c.hint);
}

TEST_F(SenderWindow, TabWalksTheFieldsInOrder)
{
    const QList<QWidget *> expected = {
        Field("IP"), Field("Port"), Field("Facility"), Field("Severity"), Field("Message"),
        Button("SysLog Send"), Button("Clear"), Field("Interval"), Button("Start"),
    };
    // Focus by the keyboard, as a person would; "Stop" is disabled and skipped.
    Field("IP")->setFocus();
    // The walk starts at index 1 because IP already has the focus; each Tab must land on the next
    // entry, giving eight steps for nine entries, and the walk ends at Start because the disabled
    // Stop takes no focus.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // An editable combo box passes the focus to its inner line edit, so that child is mapped
        // back to its parent list before comparing it with Field("Facility") or Field("Severity").
        QWidget *focus = QApplication::focusWidget();
        // An editable list gives the focus to its text field.
        if (focus && focus->parentWidget() && qobject_cast<QComboBox *>(focus->parentWidget()))
            focus = focus->parentWidget();
        EXPECT_EQ(focus, expected[i]) << "step " << i;
    }
}

TEST_F(SenderWindow, MenuItemsShowTheirOwnCaptionsPicturesAndShortcuts)
{
    const QList<QAction *> top = window->ActionMainMenuBar->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), "&SysLog");
    EXPECT_EQ(top[1]->text(), "&View");
    EXPECT_EQ(top[2]->text(), "&About");

    // The three menus are flattened into one list in order, with each separator written as "-", so
    // both the items and their grouping are checked in a single comparison.
    QStringList items;
    for (QAction *menu : top)
        for (QAction *item : menu->menu()->actions())
            items << (item->isSeparator() ? QString("-") : item->text());
    // "Options..." and the View menu's two panels stand beside the items of old.
    EXPECT_EQ(items, QStringList({"&Options...", "-", "&Close\tCtrl+Q", "&Preview", "&Received",
                                  "&Tidemark Help Page\tF12", "-", "&Orlin Home Page\tF11", "&FAQ Page\tF10", "-",
                                  "&About...\tF9"}));
    // The Options shortcut is checked on the action itself, because its menu text carries no
    // shortcut suffix.
    EXPECT_EQ(window->ActionOptions->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Both View items must be checkable and start unchecked, so the extra panels are hidden when
    // the window opens.
    EXPECT_TRUE(window->ActionViewPreview->isCheckable() && !window->ActionViewPreview->isChecked());
    EXPECT_TRUE(window->ActionViewReceived->isCheckable() && !window->ActionViewReceived->isChecked());

    // The About item shows the emblem, as the home page item does.
    const QImage emblem = window->ImageActionList.Picture(TImageList::imEmblem).toImage();
    // The icon is drawn at 16x16 and converted to the emblem's pixel format, so the comparison
    // looks at pixels rather than at format alone.
    const QImage aboutItem = window->MenuItemAbout->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(aboutItem.convertToFormat(emblem.format()), emblem);
}

TEST_F(SenderWindow, ActionsHoldCategoriesCaptionsHintsAndShortcuts)
{
    const struct {
        QAction *action;
        const char *category, *caption, *hint;
        QKeySequence shortcut;
    } cases[] = {
        {window->ActionClose, "Window", "Close", "Close the application...", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {window->ActionHelp, "Help", "Tidemark Help", "", QKeySequence(Qt::Key_F12)},
        {window->ActionHomePage, "Help", "Halden Home Page", "Open Halden home page...", QKeySequence(Qt::Key_F11)},
        {window->ActionFAQPage, "Help", "FAQ Page", "Open the Q&&A web page...", QKeySequence(Qt::Key_F10)},
        {window->ActionAbout, "Help", "About...", "", QKeySequence(Qt::Key_F9)},
    };
    for (const auto &c : cases) {
        // The category is kept as a dynamic property named "Category" on each action, not as a Qt
        // attribute.
        EXPECT_EQ(c.action->property("Category").toString(), c.category);
        EXPECT_EQ(c.action->text(), c.caption);
        // An empty hint in the table means the tooltip of that action is not checked at all.
        if (*c.hint) {
            EXPECT_EQ(c.action->toolTip(), c.hint);
        }
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
        // Every action in the table must belong to the window's ActionManager group.
        EXPECT_EQ(c.action->actionGroup(), window->ActionManager);
    }
}

TEST_F(SenderWindow, ShortcutsAndMenuItemsRunTheirActions)
{
    // Recorders stand in for the browser and for the end of the program.
    std::vector<QUrl> opened;
    ScopedUrlOpener opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    int quitRequests = 0;
    ScopedQuitRequest quit([&] { ++quitRequests; });

    const struct {
        QAction *action;
        QKeySequence keys;
        QAction *menuItem;
        QUrl page; // empty: the command opens no page
    } cases[] = {
        {window->ActionClose, QKeySequence(Qt::CTRL | Qt::Key_Q), window->MenuItemClose, {}},
        {window->ActionHelp, QKeySequence(Qt::Key_F12), window->MenuItemHelp, HelpPages::HelpPageUrl()},
        {window->ActionHomePage, QKeySequence(Qt::Key_F11), window->MenuItemHomePage, HelpPages::HomePageUrl()},
        {window->ActionFAQPage, QKeySequence(Qt::Key_F10), window->MenuItemFAQPage, HelpPages::FaqPageUrl()},
        {window->ActionAbout, QKeySequence(Qt::Key_F9), window->MenuItemAbout, {}},
    };
    // The window is made active and the focus is put in a field, so the key sequences reach the
    // window's shortcuts.
    window->activateWindow();
    Field("Port")->setFocus();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // The recorders are reset for each command, so the counts belong to that command alone.
        opened.clear();
        quitRequests = 0;
        // Each command is fired twice, once by its keys and once through its menu item, so a
        // working command is triggered exactly two times.
        QSignalSpy triggered(c.action, &QAction::triggered);
        QTest::keySequence(window.get(), c.keys);
        c.menuItem->trigger();
        EXPECT_EQ(triggered.count(), 2);
        // A page command records its page twice, so Help expects {HelpPageUrl, HelpPageUrl}; Close
        // and About have an empty page and expect nothing opened.
        const std::vector<QUrl> pages = c.page.isEmpty() ? std::vector<QUrl>() : std::vector<QUrl>({c.page, c.page});
        EXPECT_EQ(opened, pages);
        // Only Close asks to quit, once for each of its two triggers.
        EXPECT_EQ(quitRequests, c.action == window->ActionClose ? 2 : 0);
    }
    // FormAbout must be set once the About command has run.
    EXPECT_NE(FormAbout, nullptr);
}

TEST_F(SenderWindow, StoredComponentsAreReadBackWithTheWindow)
{
    EXPECT_TRUE(window->IdSysLog->Active());
    EXPECT_TRUE(window->IdSysLog->BroadcastEnabled());
    EXPECT_EQ(window->IdSysLog->Host(), "127.0.0.1");
    EXPECT_EQ(window->IdSysLog->ReceiveTimeout(), 2000);
    EXPECT_EQ(window->IdSysLog->Port(), 514);
    EXPECT_EQ(window->IdSysLog->objectName(), "IdSysLog");
    EXPECT_EQ(window->IdSysLogMessage->objectName(), "IdSysLogMessage");
    // The timer is stored disabled with the same 1000 interval the Interval field shows, and it is
    // not ticking when the window opens.
    EXPECT_FALSE(window->Timer->Enabled());
    EXPECT_EQ(window->Timer->Interval(), 1000u);
    EXPECT_FALSE(window->Timer->Ticking());
}

TEST_F(SenderWindow, BandsKeepTheirDesignedHeights)
{
    // Pending events are processed first, so layout has settled before any height or width is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(window->ActionMainMenuBar->height(), 26);
    EXPECT_EQ(window->TntPanel->height(), 65);
    EXPECT_EQ(window->TntPanel1->height(), 242);
    EXPECT_EQ(window->TntStatusBar->height(), 25);
    EXPECT_EQ(window->Animate->size(), QSize(60, 61));
    EXPECT_EQ(window->TntGroupBoxScheduler->width(), 195);
    EXPECT_EQ(window->Splitter1->handleWidth(), 3);
    EXPECT_EQ(window->Splitter2->handleWidth(), 3);
    // The banner is the 484x145 picture, centred so its middle band shows.
    EXPECT_EQ(window->Image1->Picture().Width(), 484);
    EXPECT_EQ(window->Image1->Picture().Height(), 145);
    EXPECT_TRUE(window->Image1->Center());
}

TEST_F(SenderWindow, EveryLabelShowsItsWholeText)
{
    QApplication::processEvents();
    int checked = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Labels with no text, or hidden within the window, are skipped and not counted.
        if (label->text().isEmpty() || !label->isVisibleTo(window.get()))
            continue;
        ++checked;
        // A label's size hint must fit its actual geometry in both width and height, otherwise its
        // text would be clipped.
        const QSize needed = label->sizeHint();
        EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
        // Nor does a neighbour cover it: the label's area overlaps no other
        // control of its group.
        const QRect area = label->geometry();
        // Only direct children of the label's own parent are compared, since geometries are
        // relative to that parent.
        for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling != label && sibling->isVisibleTo(window.get())) {
                EXPECT_FALSE(area.intersects(sibling->geometry()))
                    << label->text().toStdString() << " under " << sibling->objectName().toStdString();
            }
        }
    }
    // At least seven labels must actually be checked, so the loop cannot pass by skipping every
    // label.
    EXPECT_GE(checked, 7); // IP, Port, Facility, Severity, Message, Interval, ms
}

TEST_F(SenderWindow, ControlsWithoutALabelHaveAnAccessibleName)
{
    // What a screen reader announces for each control that takes the focus:
    // a labelled field is named by its label, a button by its caption, and a
    // control with neither needs a name of its own.
    QSet<QWidget *> labelled;
    // A label's buddy is the field it names, so each buddy counts as labelled.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            labelled << label->buddy();
    QStringList unlabelled;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Input controls include scroll areas, which brings in the message editor and the sent
        // list; controls without focus, or hidden ones, are left out.
        const bool input = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control) ||
                           qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractScrollArea *>(control);
        if (!input || control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window.get()))
            continue;
        if (qobject_cast<QLineEdit *>(control) && qobject_cast<QComboBox *>(control->parentWidget()))
            continue; // a list's own text field: the list is the control
        const auto *button = qobject_cast<QAbstractButton *>(control);
        // A control is unlabelled when no label names it and it is not a button with a caption; it
        // is recorded, but it must still have an accessible name like every other control.
        if (!labelled.contains(control) && !(button && !button->text().isEmpty()))
            unlabelled << control->objectName();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << control->objectName().toStdString();
        // A non-empty accessible name is required for every focusable input control, whether it is
        // labelled or not.
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
    // The list of sent messages stands in its group with no label of its own.
    EXPECT_EQ(unlabelled, QStringList({"TntListViewSend"}));
}

TEST(SenderAnimation, MissingClipLeavesTheAreaEmptyAndSilent)
{
    TFormSender window;
    // A clip path that does not exist must not make activation throw; the animation then stays
    // still and shows no picture.
    window.Animate->SetFileName("/nonexistent/clip.gif");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NO_THROW(window.FormActivate());
    EXPECT_FALSE(window.Animate->Playing());
    EXPECT_TRUE(window.Animate->pixmap().isNull());
}

TEST(SenderAnimation, PlaysThirteenFramesFirstAndTheWholeClipAfter)
{
    TFormSender window;
    window.Animate->SetFileName(TIDEMARK_CLIP_FILE);
    // The first activation starts playing; the clip has 16 frames and its stop frame is already
    // the last one.
    window.FormActivate();
    ASSERT_TRUE(window.Animate->Playing());
    EXPECT_EQ(window.Animate->FrameCount(), 16);
    // Opening the clip moved the stop frame to its last frame.
    EXPECT_EQ(window.Animate->StopFrame(), 16);
    // The first run stops at frame 13, waiting up to 5000 ms, and leaves that frame on show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Animate->Playing(); }, 5000));
    EXPECT_EQ(window.Animate->CurrentFrame(), 13);
    EXPECT_FALSE(window.Animate->pixmap().isNull());
    // A second activation plays through to the stop frame, 16.
    window.FormActivate();
    EXPECT_TRUE(window.Animate->Playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Animate->Playing(); }, 5000));
    EXPECT_EQ(window.Animate->CurrentFrame(), 16);
}

} // namespace
