#pragma once
// The options window (SysLog > Options..., Ctrl+O): transport, framing,
// format, IP version, TLS files and the TAG / RFC 5424 fields. Every field
// is checked as it is typed, with the library's own checks, and what is
// wrong shows right below it; OK is refused while anything is. Fields a
// send would not use are disabled (and keep their text). "Restore Defaults"
// puts back the window's own send: UDP, RFC 3164, IPv4, no TAG.

#include "app/SendOptions.h"
#include "ui_SendOptionsDialog.h"

#include <QDialog>

class SendOptionsDialog : public QDialog, public Ui::SendOptionsDialog {
    Q_OBJECT
public:
    explicit SendOptionsDialog(const SendOptions &options, QWidget *parent = nullptr);

    // The options as the fields show them.
    SendOptions Options() const;

    // Closes with Accepted only while every field is valid.
    void accept() override;

private:
    void ShowOptions(const SendOptions &options);
    // Problems next to their fields, OK on or off, fields in use enabled.
    void CheckFields();
};
