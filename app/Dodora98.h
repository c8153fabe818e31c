#pragma once
// The splash window: one picture filling a 473x337 client area, an empty
// title bar without buttons. It holds no logic; the start-up sequence shows
// it, paints it, keeps it on screen and destroys it.

#include "ui_Dodora98.h"

#include <QWidget>

class TDodora98Form : public QWidget, public Ui::TDodora98Form {
    Q_OBJECT
public:
    explicit TDodora98Form(QWidget *parent = nullptr);
};

extern TDodora98Form *Dodora98Form;
