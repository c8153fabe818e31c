#pragma once
// The file chooser of the certificate and key fields (send options and the
// Received panel): PEM files first, any file on request.

class QLineEdit;
class QString;
class QWidget;

// Opens the chooser at the field's file; a file chosen goes into the field.
void ChoosePemFile(QWidget *parent, QLineEdit *field, const QString &caption);
