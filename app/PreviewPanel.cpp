/*
 * Fills the Preview dock from a WireMessage and the send options. WhatGoesOut builds the one-line
 * summary, while the text and hex views come from VisibleText and HexDumpText. ShowWire and
 * ShowProblem each set every widget, so whichever ran last fully decides what is shown.
 */
#include "app/PreviewPanel.h"

#include "app/PreviewTexts.h"

#include <QFontDatabase>

namespace {

QString WhatGoesOut(const SendOptions &options, const WireMessage &wire, const QString &destination)
{
    // Counts wire.wire, the bytes put on the wire, whereas the octet-counting prefix quotes
    // wire.message's size. For example, a 60-byte message shows the length "60 " in front.
    const QString bytes = QStringLiteral("%1 bytes").arg(wire.wire.size());
    const QString format = options.message.format == SyslogFormat::kRfc5424 ? QStringLiteral("RFC 5424")
                                                                            : QStringLiteral("RFC 3164");
    // UDP carries no framing, so datagrams stop here.
    if (!options.IsStream())
        return QStringLiteral("%1 datagram to %2 over UDP: %3.").arg(format, destination, bytes);
    const QString transport = options.transport == SendTransport::Tls ? QStringLiteral("TLS") : QStringLiteral("TCP");
    const QString prefix = options.framing == StreamFraming::OctetCounting
        ? QStringLiteral("the length \"%1 \" in front").arg(wire.message.size())
        : QStringLiteral("an LF at the end");
    return QStringLiteral("%1 message to %2 over %3, framed with %4: %5.")
        .arg(format, destination, transport, prefix, bytes);
}

} // namespace

PreviewPanel::PreviewPanel(QWidget *parent) : QDockWidget(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("PreviewPanel"));
    // A fixed-width font keeps the hex dump's columns aligned.
    PreviewHex->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The second splitter pane grows twice as fast as the first.
    PreviewSplitter->setStretchFactor(0, 1);
    PreviewSplitter->setStretchFactor(1, 2);
}

void PreviewPanel::ShowWire(const WireMessage &wire, const SendOptions &options, const QString &destination)
{
    const QByteArray bytes(wire.wire.data(), qsizetype(wire.wire.size()));
    PreviewSummary->setText(WhatGoesOut(options, wire, destination));
    // The note is cleared and hidden when nothing was cut, so an earlier note does not linger.
    PreviewCut->setText(wire.cutBytes == 0
                            ? QString()
                            : QStringLiteral("Cut at 1024 bytes: the last %1 bytes of the text are not sent.")
                                  .arg(wire.cutBytes));
    PreviewCut->setVisible(wire.cutBytes != 0);
    PreviewText->setPlainText(VisibleText(bytes));
    PreviewHex->setPlainText(HexDumpText(bytes));
}

void PreviewPanel::ShowProblem(const QString &problem)
{
    // Every view is emptied so that no bytes of an earlier message remain beside the problem.
    PreviewSummary->setText(QStringLiteral("Nothing can be sent: ") + problem);
    PreviewCut->clear();
    PreviewCut->setVisible(false);
    PreviewText->clear();
    PreviewHex->clear();
}
