#pragma once
// The Received panel: listens on a local address, port and transport
// (UDP, TCP or TLS with the server's certificate and key) only once the
// user presses "Listen", and lists each message that comes in, decoded,
// newest first, until "Stop". Sending to 127.0.0.1 and this port shows the
// round trip in one window.

#include "app/MessageListener.h"
#include "app/ReceivedMessageModel.h"
#include "ui_ReceivedPanel.h"

#include <QDockWidget>

class ReceivedPanel : public QDockWidget, public Ui::ReceivedPanel {
    Q_OBJECT
public:
    explicit ReceivedPanel(QWidget *parent = nullptr);

    ReceivedMessageModel *Messages() const { return messages_; }
    bool Listening() const { return listener_->Listening(); }

    // What the fields ask for; raises the conversion error of a port text
    // that is no number, or "Range check error" for one outside 0 to 65535.
    ListenerSettings Settings() const;

private:
    void ListenButtonClick();
    void StartListening();
    void StopListening();
    void ShowTransportFields();
    // The fields that choose where to listen, fixed while listening.
    void SetFieldsEnabled(bool enabled);
    void AddMessage(const ReceivedMessage &message);
    void ShowProblem(const QString &problem);

    MessageListener *listener_;
    ReceivedMessageModel *messages_;
    QString listeningText_;
};
