/*
 * A status bar holding two framed plain-text labels: the first with a 50-pixel minimum, the second
 * taking the remaining stretch. Each panel's text is kept as given, while its label shows the
 * single-line form from OneLine.
 */
#include "app/StatusBar.h"

#include <QLabel>
#include <QRegularExpression>

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (size_t i = 0; i < labels_.size(); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("TntStatusPanel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        labels_[i] = label;
    }
    // An explicit minimum overrides the label's text width, so a long status
    // text never widens the window; it shows in full whenever there is room.
    labels_[0]->setMinimumWidth(kFirstPanelMinWidth);
    // Ignored width means the second label's text never asks for room, so only stretch factor 1
    // sizes it.
    labels_[1]->setMinimumWidth(0);
    labels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(labels_[0], 0);
    addWidget(labels_[1], 1);
}

QString TStatusBar::PanelText(int panel) const
{
    return texts_.at(size_t(panel));
}

void TStatusBar::SetPanelText(int panel, const QString &text)
{
    // at() throws std::out_of_range for any panel other than 0 or 1, before anything is changed.
    texts_.at(size_t(panel)) = text;
    labels_.at(size_t(panel))->setText(OneLine(text));
}

QLabel *TStatusBar::PanelLabel(int panel) const
{
    return labels_.at(size_t(panel));
}

QString OneLine(const QString &text)
{
    // CR LF is tried before CR and LF, so a Windows line break becomes one blank, not two:
    // "a\r\nb" gives "a b".
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString line = text;
    return line.replace(lineBreak, QStringLiteral(" "));
}
