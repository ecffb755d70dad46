#pragma once

class QWidget;

// Shows a top-level window first and its child widgets right after, from the event loop (before the
// window's first paint, so nothing looks different).
// The first child widget Qt shows asks whether accessibility is active, and that first question sets
// up Qt's accessibility bridge, which connects to the session bus and waits for it. A window shown
// with its children does that before its map request goes out; shown alone, it is mapped first.
void ShowBeforeChildren(QWidget& window);
