#include "app/about.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

TFormAbout *FormAbout = nullptr;

namespace {

constexpr Qt::WindowFlags kAboutWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

} // namespace

// The texts live in a static library, whose resources must be registered
// before first use. (The registration macro must not sit in a namespace.)
static void InitAboutResources()
{
    Q_INIT_RESOURCE(about);
}

TFormAbout::TFormAbout(QWidget *parent) : QWidget(parent, kAboutWindowFlags)
{
    InitAboutResources();
    setupUi(this);
    // setupUi leaves the flags alone but a parent would make this a child
    // widget; keep it a top-level window either way.
    setWindowFlags(kAboutWindowFlags);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    TntMemo1->setPlainText(LicenceText());
    // The first activation puts the focus on the first control in tab order.
    TntMemo1->setFocus();

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &TFormAbout::FollowApplicationState);
}

TFormAbout::~TFormAbout()
{
    if (FormAbout == this)
        FormAbout = nullptr;
}

QString TFormAbout::LicenceText()
{
    InitAboutResources();
    QFile file(QStringLiteral(":/about/licence.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The file ends with a line break; the memo's last line is the text's.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void TFormAbout::TntButtonOKClick()
{
    // Not the main window and not deleted on close: closing only hides it.
    close();
}

void TFormAbout::showEvent(QShowEvent *event)
{
    if (!positioned_ && !event->spontaneous()) {
        CentreOnPrimaryScreen();
        positioned_ = true;
    }
    QWidget::showEvent(event);
}

void TFormAbout::CentreOnPrimaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    const QSize window = frameGeometry().size();
    const int left = std::max(desktop.left(), (screen->geometry().width() - window.width()) / 2);
    const int top = std::max(desktop.top(), (screen->geometry().height() - window.height()) / 2);
    move(left, top);
}

void TFormAbout::FollowApplicationState(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    // Changing the widget's own flags would hide and re-create the native
    // window; the native window's flag can be switched in place.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, active);
    if (active && isVisible())
        raise();
}
