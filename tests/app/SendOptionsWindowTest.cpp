// The options window: opened with Ctrl+O, every field checked as it is
// typed with what is wrong shown next to it and OK refused meanwhile, each
// option kept through the settings for the next window, and the status
// bar's second panel naming what differs from the plain send.
#include "WindowDriver.h"

#include "app/SendOptionsDialog.h"
#include "app/SendOptionsStore.h"
#include "tests/support/TestCertificates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>

namespace {

class SendOptionsWindow : public MainWindowTest {
protected:
    // The window must be active for Ctrl+O to reach it. The dialog is then looked up as the
    // window's child; it is null if none appeared, and every caller asserts on that.
    SendOptionsDialog *OpenOptions()
    {
        window->activateWindow();
        QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
        auto *dialog = window->findChild<SendOptionsDialog *>();
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }
    static QPushButton *Ok(SendOptionsDialog *dialog) { return dialog->OptionsButtons->button(QDialogButtonBox::Ok); }
    // Expects the widget to be a QComboBox and selects the item whose visible text matches.
    static void Choose(QWidget *list, const QString &item)
    {
        auto *box = qobject_cast<QComboBox *>(list);
        box->setCurrentIndex(box->findText(item));
    }
};

TEST_F(SendOptionsWindow, CtrlOOpensTheOptionsWithTheDefaults)
{
    SendOptionsDialog *dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Options");
    // A fresh dialog starts from a default-constructed SendOptions.
    EXPECT_EQ(dialog->Options(), SendOptions());
    EXPECT_EQ(qobject_cast<QComboBox *>(FieldByLabel(dialog, "Transport"))->currentText(), "UDP");
    EXPECT_EQ(qobject_cast<QComboBox *>(FieldByLabel(dialog, "Format"))->currentText(), "RFC 3164");
    EXPECT_EQ(qobject_cast<QComboBox *>(FieldByLabel(dialog, "IP version"))->currentText(), "IPv4");
    // Fields the plain send does not use wait, disabled.
    EXPECT_FALSE(FieldByLabel(dialog, "Framing")->isEnabled());
    EXPECT_FALSE(FieldByLabel(dialog, "Msgid")->isEnabled());
    EXPECT_FALSE(FieldByLabel(dialog, "CA file")->isEnabled());
    EXPECT_TRUE(Ok(dialog)->isEnabled());
    // Cancelling leaves the options as they were, so the second status panel stays empty.
    Click(dialog->OptionsButtons->button(QDialogButtonBox::Cancel));
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "");
}

TEST_F(SendOptionsWindow, InvalidInputsShowWhatIsWrongAndOkIsRefused)
{
    TestCertificates certificates;
    const struct {
        const char *field, *text, *problem;
    } cases[] = {
        {"App-name", "my app", "APP-NAME has a character outside printable US-ASCII (33 to 126) at offset 2"},
        {"App-name", "a123456789012345678901234567890123456789012345678",
         "APP-NAME is longer than 48 characters"},
        {"Procid", "4 2", "PROCID has a character outside printable US-ASCII (33 to 126) at offset 1"},
        {"Msgid", "123456789012345678901234567890123", "MSGID is longer than 32 characters"},
        {"Structured data", "[a", "structured data: missing ']' at offset 2"},
        {"Structured data", "[a k=\"v\"] [b]", "structured data: unexpected ' ' (elements follow one another without spaces) at offset 9"},
        {"Structured data", "[a k=v]", "structured data: expected '\"' to open PARAM-VALUE at offset 5"},
        {"CA file", "/nonexistent/ca.pem", "TLS CA file /nonexistent/ca.pem cannot be loaded: "},
        {"Key", "/nonexistent/client.key", "TLS key file /nonexistent/client.key needs a certificate file"},
    };
    SendOptionsDialog *dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    // Choosing TLS and RFC 5424 first enables the fields that are disabled for the plain send,
    // such as Msgid and CA file, so that they can be checked.
    Choose(FieldByLabel(dialog, "Transport"), "TLS");
    Choose(FieldByLabel(dialog, "Format"), "RFC 5424");
    // Maps each field's label to the label that shows its problem. The Key field reports into
    // CertificateProblem.
    const std::pair<const char *, QLabel *> problemLabels[] = {
        {"App-name", dialog->AppNameProblem}, {"Procid", dialog->ProcIdProblem},
        {"Msgid", dialog->MsgIdProblem},      {"Structured data", dialog->StructuredDataProblem},
        {"CA file", dialog->CaFileProblem},   {"Key", dialog->CertificateProblem},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        QWidget *field = FieldByLabel(dialog, c.field);
        TypeInto(field, QString::fromUtf8(c.text));
        QLabel *problem = nullptr;
        for (const auto &[name, label] : problemLabels)
            if (QLatin1String(name) == QLatin1String(c.field))
                problem = label;
        ASSERT_NE(problem, nullptr);
        // startsWith is used because some problems, such as a CA file that cannot be loaded, end
        // with a reason the cases do not fix.
        EXPECT_TRUE(problem->text().startsWith(QString::fromUtf8(c.problem))) << problem->text().toStdString();
        EXPECT_TRUE(problem->isVisibleTo(dialog));
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Return); // the default button cannot close it either
        EXPECT_TRUE(dialog->isVisible());
        // Emptying the field clears its problem and enables OK again, so each case starts from a
        // valid dialog.
        TypeInto(field, "");
        EXPECT_TRUE(problem->text().isEmpty());
        EXPECT_TRUE(Ok(dialog)->isEnabled());
    }
    // The test's own certificate and key pass.
    TypeInto(FieldByLabel(dialog, "CA file"), QString::fromStdString(certificates.Certificate("ca")));
    TypeInto(FieldByLabel(dialog, "Certificate"), QString::fromStdString(certificates.Certificate("client")));
    TypeInto(FieldByLabel(dialog, "Key"), QString::fromStdString(certificates.Key("client")));
    EXPECT_TRUE(Ok(dialog)->isEnabled()) << dialog->CaFileProblem->text().toStdString()
                                         << dialog->CertificateProblem->text().toStdString();
}

TEST_F(SendOptionsWindow, EachOptionIsKeptForTheNextWindow)
{
    // Files the TLS checks can load: a client certificate with its key in
    // the same file, and the key on its own.
    TestCertificates certificates;
    const std::string ca = certificates.Certificate("ca");
    const std::string both = certificates.Folder() + "/client-and-key.pem";
    {
        // Writes the client certificate and then its key into one file. The block ends before the
        // file is used, so QFile's destructor has closed it.
        QFile out(QString::fromStdString(both));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const std::string &part : {certificates.Certificate("client"), certificates.Key("client")}) {
            QFile in(QString::fromStdString(part));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            out.write(in.readAll());
        }
    }
    const std::string key = certificates.Key("client");
    // The options expected after all the edits are applied one after another.
    SendOptions every;
    every.transport = SendTransport::Tls;
    every.framing = StreamFraming::NonTransparent;
    every.ipVersion = IPVersionChoice::Automatic;
    every.caFile = ca;
    every.certFile = both;
    every.keyFile = key;
    every.serverName = "collector.example";
    every.insecure = true;
    every.message = {SyslogFormat::kRfc5424, "app", "42", "ID7", R"([a@32473 k="v"])"};
    // One option at a time, through the options window, into a new window.
    const std::function<void(SendOptionsDialog *)> edits[] = {
        [](SendOptionsDialog *d) { Choose(FieldByLabel(d, "Transport"), "TLS"); },
        [](SendOptionsDialog *d) { Choose(FieldByLabel(d, "Framing"), "LF (non-transparent)"); },
        [](SendOptionsDialog *d) { Choose(FieldByLabel(d, "IP version"), "Automatic"); },
        [&](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "CA file"), QString::fromStdString(ca)); },
        [](SendOptionsDialog *d) { Click(d->OptionInsecure); },
        [&](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Certificate"), QString::fromStdString(both)); },
        [&](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Key"), QString::fromStdString(key)); },
        [](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Server name"), "collector.example"); },
        [](SendOptionsDialog *d) { Choose(FieldByLabel(d, "Format"), "RFC 5424"); },
        [](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "App-name"), "app"); },
        [](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Procid"), "42"); },
        [](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Msgid"), "ID7"); },
        [](SendOptionsDialog *d) { TypeInto(FieldByLabel(d, "Structured data"), R"([a@32473 k="v"])"); },
    };
    // Each edit opens a new dialog on the newest window. The order matters: Transport must become
    // TLS before Framing and the CA file are enabled, and Format must become RFC 5424 before Msgid
    // is, otherwise the EXPECT_NE on the edit would fail.
    for (const auto &edit : edits) {
        SendOptionsDialog *dialog = OpenOptions();
        ASSERT_NE(dialog, nullptr);
        const SendOptions before = dialog->Options();
        edit(dialog);
        const SendOptions chosen = dialog->Options();
        EXPECT_NE(chosen, before);
        Click(Ok(dialog));
        ASSERT_EQ(window->SendOptionsInUse(), chosen);
        // The old window is destroyed and a new one made. It must report the same options, so they
        // can only have come from the stored settings.
        window = std::make_unique<TFormSender>();
        EXPECT_EQ(window->SendOptionsInUse(), chosen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    EXPECT_EQ(window->SendOptionsInUse(), every);
    // "not verified" comes from the insecure option, and "IPv4/IPv6" from the Automatic IP
    // version.
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "TLS \u00b7 LF framing \u00b7 not verified \u00b7 RFC 5424 \u00b7 IPv4/IPv6");
    // Kept in the test program's own settings folder, as words.
    const QString file = SendOptionsStore().FileName();
    // Rules out the user's own ~/.config folder as the place where these settings are kept.
    EXPECT_FALSE(file.startsWith(QDir::homePath() + "/.config")) << file.toStdString();
    QSettings settings(file, QSettings::IniFormat);
    // Enumerations are stored as words, not numbers.
    EXPECT_EQ(settings.value("send/transport").toString(), "tls");
    EXPECT_EQ(settings.value("send/framing").toString(), "non-transparent");
    EXPECT_EQ(settings.value("send/format").toString(), "rfc5424");
    EXPECT_EQ(settings.value("send/ipVersion").toString(), "auto");
}

TEST_F(SendOptionsWindow, UnknownStoredValuesReadAsTheirDefaults)
{
    {
        QSettings settings(SendOptionsStore().FileName(), QSettings::IniFormat);
        settings.setValue("send/transport", "carrier-pigeon");
        settings.setValue("send/format", "rfc9999");
        settings.setValue("send/framing", "");
        settings.setValue("send/ipVersion", "5");
        settings.setValue("message/appName", "app");
    }
    window = std::make_unique<TFormSender>();
    SendOptions expected;
    expected.message.appName = "app";
    // Only appName survives. Every unknown or empty word reads as its default.
    EXPECT_EQ(window->SendOptionsInUse(), expected);
    // An app-name under UDP and RFC 3164 is summarised as "TAG".
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "TAG");
}

TEST_F(SendOptionsWindow, TheSecondStatusPanelNamesWhatDiffers)
{
    // Builds options from the fields the summary looks at. Framing defaults to octet counting
    // unless a case passes another framing.
    const auto options = [](SendTransport transport, SyslogFormat format, IPVersionChoice ip, const char *appName,
                            StreamFraming framing = StreamFraming::OctetCounting) {
        SendOptions o;
        o.transport = transport;
        o.message.format = format;
        o.ipVersion = ip;
        o.message.appName = appName;
        o.framing = framing;
        return o;
    };
    using T = SendTransport;
    using F = SyslogFormat;
    using I = IPVersionChoice;
    const struct {
        SendOptions options;
        const char *summary;
    } cases[] = {
        {options(T::Udp, F::kRfc3164, I::IPv4, ""), ""},
        {options(T::Tcp, F::kRfc5424, I::IPv4, ""), "TCP \u00b7 RFC 5424"},
        {options(T::Tls, F::kRfc3164, I::IPv4, ""), "TLS"},
        {options(T::Tcp, F::kRfc3164, I::IPv4, "", StreamFraming::NonTransparent), "TCP \u00b7 LF framing"},
        {options(T::Udp, F::kRfc3164, I::IPv4, "app"), "TAG"},
        {options(T::Udp, F::kRfc3164, I::IPv6, ""), "IPv6"},
        {options(T::Udp, F::kRfc5424, I::Automatic, "app"), "RFC 5424 \u00b7 IPv4/IPv6"},
        // What the plain send does not use leaves it the plain send.
        {options(T::Udp, F::kRfc3164, I::IPv4, "", StreamFraming::NonTransparent), ""},
    };
    for (const auto &c : cases) {
        window->ApplySendOptions(c.options);
        EXPECT_EQ(window->TntStatusBar->PanelText(1).toStdString(), c.summary);
        // UsesPlainSend is true exactly when the summary is empty.
        EXPECT_EQ(c.options.UsesPlainSend(), *c.summary == '\0');
    }
}

} // namespace
