/*
 * Reads the native window's frame now; empty margins when hidden, without a handle, or with any
 * side negative.
 */
#include "common/WindowFrame.h"

#include <QWidget>
#include <QWindow>

QMargins WindowFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible())
        return {};
    const QMargins frame = handle->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}
