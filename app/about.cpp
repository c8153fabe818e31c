#include "app/about.h"

#include "app/Centring.h"
#include "app/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QShowEvent>
#include <QWindow>

TFormAbout *FormAbout = nullptr;

namespace {

constexpr Qt::WindowFlags kAboutWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

} // namespace

TFormAbout::TFormAbout(QWidget *parent) : QWidget(parent, kAboutWindowFlags)
{
    EnsureResources();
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
    EnsureResources();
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
        CentreOnPrimaryScreen(this);
        positioned_ = true;
    }
    QWidget::showEvent(event);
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
