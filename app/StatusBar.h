#pragma once
// The window's status bar with its two panels. The first panel is at least
// 50 pixels wide and grows to show its whole text; the second takes the rest.
// A panel keeps its text unchanged, line breaks included, and shows it on
// one line.

#include <QStatusBar>

#include <array>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kFirstPanelMinWidth = 50;

    explicit TStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);

    // The panel's label as it is on screen (for layout checks).
    QLabel *PanelLabel(int panel) const;

private:
    std::array<QString, 2> texts_;
    std::array<QLabel *, 2> labels_{};
};

// The text as one line: every CR LF, CR or LF becomes one blank.
QString OneLine(const QString &text);
