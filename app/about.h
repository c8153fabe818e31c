#pragma once
// The About window: the program's banner, our copyright line with the
// licence agreement, and an OK button that hides the window.
//
// The window has a title bar but no border icons, so OK is the way to close
// it; Escape does nothing and Return closes it only while OK has the focus.
// It stays above the program's other windows while the program is the active
// application and becomes an ordinary window while another program is.
// It is centred on its first showing only; afterwards it keeps its place.

#include "ui_about.h"

#include <QWidget>

class TFormAbout : public QWidget, public Ui::TFormAbout {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    ~TFormAbout() override;

    // The fixed text of the memo, as shipped with the program.
    static QString LicenceText();

public slots:
    void TntButtonOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FollowApplicationState(Qt::ApplicationState state);

    bool positioned_ = false;
};

// The one About window, created by the main window's About command on first
// use and then only hidden and shown again; unset until then.
extern TFormAbout *FormAbout;
