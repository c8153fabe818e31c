#pragma once
// Drives the main window as a person would: finds fields by the label next
// to them and buttons by their caption, types with the keyboard and clicks
// with the mouse.

#include "app/ReceivedPanel.h"
#include "app/SentListSort.h"
#include "app/sender.h"
#include "tests/support/LoopbackReceiver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

// Send options as test failures print them.
inline void PrintTo(const SendOptions &o, std::ostream *out)
{
    *out << "{transport " << int(o.transport) << ", framing " << int(o.framing) << ", ip " << int(o.ipVersion)
         << ", ca '" << o.caFile << "', cert '" << o.certFile << "', key '" << o.keyFile << "', server '"
         << o.serverName << "', insecure " << o.insecure << ", format " << SyslogFormatName(o.message.format)
         << ", app '" << o.message.appName << "', procid '" << o.message.procId << "', msgid '" << o.message.msgId
         << "', sd '" << o.message.structuredData << "'}";
}

inline QWidget *FieldByLabel(QWidget *window, const QString &caption)
{
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->text() == caption && label->buddy())
            return label->buddy();
    ADD_FAILURE() << "no field labelled " << caption.toStdString();
    return nullptr;
}

inline QPushButton *ButtonByCaption(QWidget *window, const QString &caption)
{
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// Selects the field's whole text and types over it; "\n" presses Return.
inline void TypeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, lines[i]);
    }
}

inline void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Removes the send options kept by earlier windows of the test program (in
// its private settings folder), so a new window starts with the defaults.
inline void ForgetSendOptions()
{
    QSettings(SendOptionsStore().FileName(), QSettings::IniFormat).clear();
}

// A shown main window with the sort state reset and the default send
// options, and a receiver to send to.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSortState();
        ForgetSendOptions();
        window = std::make_unique<TFormSender>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ResetSortState();
        ForgetSendOptions();
    }

    static void ResetSortState()
    {
        SortColumnDescending.fill(false);
        LastSortAscending = false;
        SortedOnce = false;
    }

    QWidget *Field(const QString &label) { return FieldByLabel(window.get(), label); }
    QPushButton *Button(const QString &caption) { return ButtonByCaption(window.get(), caption); }
    QString Status() const { return window->TntStatusBar->PanelText(0); }
    int Rows() const { return window->SentMessages()->Count(); }
    QString Cell(int row, int column) const { return window->SentMessages()->Row(row).Cell(column); }

    // Shows the Received panel and listens on 127.0.0.1, a free port, over
    // transport (with a certificate and key for TLS); returns the port.
    int32_t Listen(const QString &transport, const QString &certFile = {}, const QString &keyFile = {})
    {
        ReceivedPanel *panel = window->Received();
        if (!window->ActionViewReceived->isChecked())
            window->ActionViewReceived->trigger();
        EXPECT_TRUE(panel->isVisible());
        auto *box = qobject_cast<QComboBox *>(FieldByLabel(panel, "Transport"));
        box->setCurrentIndex(box->findText(transport));
        TypeInto(FieldByLabel(panel, "Port"), "0");
        if (!certFile.isEmpty()) {
            TypeInto(FieldByLabel(panel, "Certificate"), certFile);
            TypeInto(FieldByLabel(panel, "Key"), keyFile);
        }
        Click(ButtonByCaption(panel, "Listen"));
        const auto match = QRegularExpression("^Listening on 127\\.0\\.0\\.1:(\\d+) \\(" + transport + "\\)\\.$")
                               .match(panel->ListenStatus->text());
        EXPECT_TRUE(match.hasMatch()) << panel->ListenStatus->text().toStdString();
        return match.captured(1).toInt();
    }

    // Fills the form for a send to the receiver and presses "SysLog Send".
    void SendToReceiver(const QString &message, const QString &facility = "Syslogd",
                        const QString &severity = "Debug")
    {
        TypeInto(Field("IP"), "127.0.0.1");
        TypeInto(Field("Port"), QString::number(receiver.Port()));
        TypeInto(Field("Facility"), facility);
        TypeInto(Field("Severity"), severity);
        TypeInto(Field("Message"), message);
        Click(Button("SysLog Send"));
    }

    LoopbackReceiver receiver;
    std::unique_ptr<TFormSender> window;
};
