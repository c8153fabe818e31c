/*
 * Lets the user edit a SendOptions value. ShowOptions copies a value into the form's widgets, and
 * Options reads the widgets back into a fresh value. On every combo, text or checkbox change,
 * CheckFields rebuilds that value, enables the fields a send would use and shows FindProblems'
 * texts under their fields. OK follows the same check and accept repeats it, so the dialog closes
 * as Accepted only with options in which FindProblems finds nothing wrong. Restore Defaults
 * refills the form from a default-built SendOptions.
 */
#include "app/SendOptionsDialog.h"

#include "app/PemFileChooser.h"

#include <QPushButton>

namespace {

// Gives the field's text as UTF-8 bytes, the form that every string field of SendOptions holds
// here.
std::string Bytes(const QLineEdit *field)
{
    return field->text().toStdString();
}

// An empty problem text hides the label, so fields that are fine show nothing beneath them.
void ShowProblem(QLabel *label, const QString &problem)
{
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

} // namespace

SendOptionsDialog::SendOptionsDialog(const SendOptions &options, QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // The form is filled before the change signals are connected, so CheckFields never runs on a
    // half-filled form; the call at the end does the first check.
    ShowOptions(options);
    for (QComboBox *box : {OptionTransport, OptionFraming, OptionIPVersion, OptionFormat})
        connect(box, &QComboBox::currentIndexChanged, this, &SendOptionsDialog::CheckFields);
    for (QLineEdit *field : {OptionAppName, OptionProcId, OptionMsgId, OptionStructuredData, OptionCaFile,
                             OptionCertFile, OptionKeyFile, OptionServerName})
        connect(field, &QLineEdit::textChanged, this, &SendOptionsDialog::CheckFields);
    connect(OptionInsecure, &QCheckBox::toggled, this, &SendOptionsDialog::CheckFields);
    connect(OptionCaFileBrowse, &QToolButton::clicked, this,
            [this] { ChoosePemFile(this, OptionCaFile, QStringLiteral("CA file")); });
    connect(OptionCertFileBrowse, &QToolButton::clicked, this,
            [this] { ChoosePemFile(this, OptionCertFile, QStringLiteral("Certificate file")); });
    connect(OptionKeyFileBrowse, &QToolButton::clicked, this,
            [this] { ChoosePemFile(this, OptionKeyFile, QStringLiteral("Key file")); });
    connect(OptionsButtons, &QDialogButtonBox::accepted, this, &SendOptionsDialog::accept);
    connect(OptionsButtons, &QDialogButtonBox::rejected, this, &SendOptionsDialog::reject);
    // Refilling the form fires the connected signals one field at a time, so CheckFields runs
    // several times; the last run sees the whole default form.
    connect(OptionsButtons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { ShowOptions(SendOptions()); });
    CheckFields();
}

void SendOptionsDialog::ShowOptions(const SendOptions &options)
{
    // The combo's index is the enum's value, so the transport items must stay in Udp, Tcp, Tls
    // order; the other combos are mapped case by case and must match the mapping in Options.
    OptionTransport->setCurrentIndex(int(options.transport));
    OptionFraming->setCurrentIndex(options.framing == StreamFraming::OctetCounting ? 0 : 1);
    OptionIPVersion->setCurrentIndex(options.ipVersion == IPVersionChoice::IPv4   ? 0
                                     : options.ipVersion == IPVersionChoice::IPv6 ? 1
                                                                                  : 2);
    OptionFormat->setCurrentIndex(options.message.format == SyslogFormat::kRfc3164 ? 0 : 1);
    OptionAppName->setText(QString::fromStdString(options.message.appName));
    OptionProcId->setText(QString::fromStdString(options.message.procId));
    OptionMsgId->setText(QString::fromStdString(options.message.msgId));
    OptionStructuredData->setText(QString::fromStdString(options.message.structuredData));
    OptionCaFile->setText(QString::fromStdString(options.caFile));
    OptionCertFile->setText(QString::fromStdString(options.certFile));
    OptionKeyFile->setText(QString::fromStdString(options.keyFile));
    OptionServerName->setText(QString::fromStdString(options.serverName));
    OptionInsecure->setChecked(options.insecure);
}

SendOptions SendOptionsDialog::Options() const
{
    SendOptions options;
    options.transport = SendTransport(OptionTransport->currentIndex());
    options.framing = OptionFraming->currentIndex() == 0 ? StreamFraming::OctetCounting : StreamFraming::NonTransparent;
    const IPVersionChoice versions[] = {IPVersionChoice::IPv4, IPVersionChoice::IPv6, IPVersionChoice::Automatic};
    // Clamping keeps the table index in range: index -1 (no current item) reads as IPv4, and any
    // index above 2 reads as Automatic.
    options.ipVersion = versions[std::clamp(OptionIPVersion->currentIndex(), 0, 2)];
    options.message.format = OptionFormat->currentIndex() == 0 ? SyslogFormat::kRfc3164 : SyslogFormat::kRfc5424;
    options.message.appName = Bytes(OptionAppName);
    options.message.procId = Bytes(OptionProcId);
    options.message.msgId = Bytes(OptionMsgId);
    options.message.structuredData = Bytes(OptionStructuredData);
    options.caFile = Bytes(OptionCaFile);
    options.certFile = Bytes(OptionCertFile);
    options.keyFile = Bytes(OptionKeyFile);
    options.serverName = Bytes(OptionServerName);
    options.insecure = OptionInsecure->isChecked();
    return options;
}

void SendOptionsDialog::CheckFields()
{
    // Disabled fields are still read; FindProblems leaves the texts of unused fields empty, so
    // their contents cannot block OK.
    const SendOptions options = Options();
    const bool rfc5424 = options.message.format == SyslogFormat::kRfc5424;
    OptionFraming->setEnabled(options.IsStream());
    OptionFramingLabel->setEnabled(options.IsStream());
    TlsGroup->setEnabled(options.transport == SendTransport::Tls);
    // With verification off the CA file is not used; these two widgets keep their own disabled
    // state inside TlsGroup, so they stay off even when the group is enabled.
    OptionCaFile->setEnabled(!options.insecure);
    OptionCaFileBrowse->setEnabled(!options.insecure);
    for (QWidget *field : {static_cast<QWidget *>(OptionMsgId), static_cast<QWidget *>(OptionMsgIdLabel),
                           static_cast<QWidget *>(OptionStructuredData),
                           static_cast<QWidget *>(OptionStructuredDataLabel)})
        field->setEnabled(rfc5424);
    FormatNote->setText(rfc5424 ? QStringLiteral("Empty fields are sent as \"-\".")
                                : QStringLiteral("App-name and procid go in front of the text as the TAG "
                                                 "\"app-name[procid]: \"; msgid and structured data are RFC 5424's."));

    const SendOptionProblems problems = FindProblems(options);
    ShowProblem(AppNameProblem, problems.appName);
    ShowProblem(ProcIdProblem, problems.procId);
    ShowProblem(MsgIdProblem, problems.msgId);
    ShowProblem(StructuredDataProblem, problems.structuredData);
    ShowProblem(CaFileProblem, problems.caFile);
    ShowProblem(CertificateProblem, problems.certificate);
    // OK stays off while any problem text is non-empty.
    OptionsButtons->button(QDialogButtonBox::Ok)->setEnabled(!problems.Any());
}

void SendOptionsDialog::accept()
{
    // Checking again here refuses every way of calling accept, not only the OK button, while a
    // problem stands.
    if (FindProblems(Options()).Any())
        return;
    QDialog::accept();
}
