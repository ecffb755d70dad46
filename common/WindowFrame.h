#pragma once

#include <QMargins>

class QWidget;

// The frame the window manager draws around a top-level window, as the window system tells it now (a
// widget keeps the frame it knew at its last move). None while the window is hidden, before the window
// manager has told it, and while it still builds it (the window system may then measure a frame smaller
// than the window).
QMargins WindowFrame(const QWidget& window);
