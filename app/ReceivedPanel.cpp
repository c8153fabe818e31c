/*
 * Connects the Received dock's form to a MessageListener and a ReceivedMessageModel, both owned by
 * the panel. The Listen button switches between StartListening and StopListening, depending on
 * whether the listener is listening. Starting reads the fields through Settings; an Exception
 * there or in Start only changes the status line. Incoming messages are stamped with the current
 * time and put at the top of the model. Listener problems appear below the status line kept in
 * listeningText_.
 */
#include "app/ReceivedPanel.h"

#include "app/Local8Bit.h"
#include "app/PemFileChooser.h"
#include "app/SentListTexts.h"
#include "base/Clock.h"
#include "base/Exceptions.h"
#include "base/IntConvert.h"
#include "net/IdGlobal.h"
#include "net/StreamAddress.h"

#include <QHeaderView>

ReceivedPanel::ReceivedPanel(QWidget *parent)
    : QDockWidget(parent), listener_(new MessageListener(this)), messages_(new ReceivedMessageModel(this))
{
    setupUi(this);
    setObjectName(QStringLiteral("ReceivedPanel"));
    ReceivedTable->setModel(messages_);
    ReceivedTable->verticalHeader()->hide();
    // Each cell holds one line, so rows are one text line tall plus a small margin.
    ReceivedTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *header = ReceivedTable->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // Room for typical texts; the message text takes the rest.
    for (const auto &[column, width] : {std::pair{ReceivedRow::kTime, 135}, {ReceivedRow::kSender, 105},
                                        {ReceivedRow::kFacility, 95}, {ReceivedRow::kSeverity, 70},
                                        {ReceivedRow::kHost, 60}, {ReceivedRow::kTag, 70}})
        header->resizeSection(column, width);

    connect(ListenButton, &QPushButton::clicked, this, &ReceivedPanel::ListenButtonClick);
    // Clearing goes straight to the model and works whether listening or not.
    connect(ClearReceivedButton, &QPushButton::clicked, messages_, &ReceivedMessageModel::Clear);
    connect(ListenTransport, &QComboBox::currentIndexChanged, this, &ReceivedPanel::ShowTransportFields);
    connect(ListenCertFileBrowse, &QToolButton::clicked, this,
            [this] { ChoosePemFile(this, ListenCertFile, QStringLiteral("Certificate file")); });
    connect(ListenKeyFileBrowse, &QToolButton::clicked, this,
            [this] { ChoosePemFile(this, ListenKeyFile, QStringLiteral("Key file")); });
    connect(listener_, &MessageListener::MessageReceived, this, &ReceivedPanel::AddMessage);
    connect(listener_, &MessageListener::Problem, this, &ReceivedPanel::ShowProblem);
    // Sets the TLS row for the transport the form starts with, since the signal fires only on a
    // change.
    ShowTransportFields();
}

ListenerSettings ReceivedPanel::Settings() const
{
    ListenerSettings settings;
    // The combo box's index is cast straight to SendTransport, so the items must keep the enum's
    // order.
    settings.transport = SendTransport(ListenTransport->currentIndex());
    settings.address = ToLocal8Bit(ListenAddress->text());
    // The range check lets 0 through and rejects values such as 70000 or -1.
    settings.port = StrToInt(ToLocal8Bit(ListenPort->text()));
    if (settings.port < 0 || settings.port > IdPortMax)
        throw ERangeError();
    settings.certFile = ToLocal8Bit(ListenCertFile->text());
    settings.keyFile = ToLocal8Bit(ListenKeyFile->text());
    return settings;
}

void ReceivedPanel::ListenButtonClick()
{
    if (listener_->Listening())
        StopListening();
    else
        StartListening();
}

void ReceivedPanel::StartListening()
{
    try {
        const ListenerSettings settings = Settings();
        // The status line shows the address Start reports as bound, not the text of the fields.
        const TIdSocketAddress bound = listener_->Start(settings);
        listeningText_ =
            QStringLiteral("Listening on %1 (%2).")
                .arg(QString::fromLocal8Bit(EndpointText(bound.address, bound.port)), ListenTransport->currentText());
        ListenStatus->setText(listeningText_);
        ListenButton->setText(QStringLiteral("Stop"));
        // Fields are locked only after Start succeeds; on failure the form stays editable.
        SetFieldsEnabled(false);
    } catch (const Exception &error) {
        // The button and fields stay as they were, so the user can correct the fields and try
        // again.
        ListenStatus->setText(QStringLiteral("Cannot listen: ") + QString::fromLocal8Bit(error.Message()));
    }
}

void ReceivedPanel::StopListening()
{
    listener_->Stop();
    // Cleared so that a later problem is not shown under an outdated listening line.
    listeningText_.clear();
    ListenStatus->setText(QStringLiteral("Not listening."));
    ListenButton->setText(QStringLiteral("Listen"));
    SetFieldsEnabled(true);
}

void ReceivedPanel::SetFieldsEnabled(bool enabled)
{
    // The TLS row is included, so the certificate and key cannot change while listening.
    for (QWidget *field : std::initializer_list<QWidget *>{ListenAddress, ListenPort, ListenTransport, ListenTlsRow})
        field->setEnabled(enabled);
}

void ReceivedPanel::ShowTransportFields()
{
    ListenTlsRow->setVisible(SendTransport(ListenTransport->currentIndex()) == SendTransport::Tls);
}

void ReceivedPanel::AddMessage(const ReceivedMessage &message)
{
    // The time is taken when the message arrives here, not from the message, and is formatted like
    // the sent list's captions.
    messages_->InsertAtTop(RowOf(message, TimeStampCaption(Clock::Now())));
}

void ReceivedPanel::ShowProblem(const QString &problem)
{
    // Keeps the listening line and puts the latest problem under it, replacing any earlier
    // problem.
    ListenStatus->setText(listeningText_ + QLatin1Char('\n') + problem);
}
