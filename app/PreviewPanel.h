#pragma once
// The Preview panel: the exact bytes the next send puts on the wire, as
// text (control characters made visible) and as a hex dump, with a line on
// what they are (a datagram or a stream frame, its length and destination)
// and, when RFC 3164's 1024-byte limit cuts the text, how much is left out.
// The window hands it each new composition; it keeps no state of its own.

#include "app/SendOptions.h"
#include "app/WireMessage.h"
#include "ui_PreviewPanel.h"

#include <QDockWidget>

class PreviewPanel : public QDockWidget, public Ui::PreviewPanel {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget *parent = nullptr);

    // The bytes of `wire`, sent with `options` to `destination` ("host:port").
    void ShowWire(const WireMessage &wire, const SendOptions &options, const QString &destination);
    // A message that cannot be built: why, instead of bytes.
    void ShowProblem(const QString &problem);
};
