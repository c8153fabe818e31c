/*
 * Opens a file dialog at the field's current path, filtered to PEM-style extensions, and writes
 * the chosen path into the field; a cancelled dialog yields an empty name and leaves the field as
 * it was.
 */
#include "app/PemFileChooser.h"

#include <QFileDialog>
#include <QLineEdit>

void ChoosePemFile(QWidget *parent, QLineEdit *field, const QString &caption)
{
    const QString file = QFileDialog::getOpenFileName(parent, caption, field->text(),
                                                      QStringLiteral("PEM files (*.pem *.crt *.key);;All files (*)"));
    if (!file.isEmpty())
        field->setText(file);
}
