#pragma once
// Where top-level windows first appear: centred on the primary screen.

class QWidget;

// Moves the window so that it stands centred on the primary screen: left =
// (screen width - window width) / 2 and top likewise, by the window's frame,
// from the screen's corner; a value left of or above the desktop's work area
// is raised to its edge. Does nothing without a screen.
void CentreOnPrimaryScreen(QWidget *window);
