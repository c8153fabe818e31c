#include "app/Dodora98.h"

#include "app/NativeTitleBar.h"
#include "app/Resources.h"

TDodora98Form *Dodora98Form = nullptr;

TDodora98Form::TDodora98Form(QWidget *parent) : QWidget(parent)
{
    EnsureResources();
    setupUi(this);
    // A title bar, but no system menu and so no buttons on it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    // The same, said to an X11 window manager in its own terms, and the
    // title kept empty rather than filled with the application's name.
    NativeTitleBar::ShowEmptyTitleWithoutButtons(this);
}
