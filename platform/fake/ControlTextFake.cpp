#include "platform/fake/ControlTextFake.h"

namespace {

PlatformResult unsupported()
{
    return PlatformResult::notSupported(QStringLiteral("the window exposes no text"));
}

} // namespace

ControlTextContent ControlTextFake::readText(WindowHandle focusWindow)
{
    const auto it = m_controls.constFind(focusWindow);
    if (it == m_controls.constEnd())
        return {unsupported(), {}, 0, 0};
    return *it;
}

PlatformResult ControlTextFake::setText(WindowHandle focusWindow, const QString& text)
{
    m_log.append(QStringLiteral("settext ") + text);
    const auto it = m_controls.find(focusWindow);
    if (it == m_controls.end())
        return unsupported();
    it->text = text;
    it->selectionStart = it->selectionEnd = static_cast<int>(text.size());
    return PlatformResult::success();
}

PlatformResult ControlTextFake::setSelection(WindowHandle focusWindow, int start, int end)
{
    m_log.append(QStringLiteral("setsel %1 %2").arg(start).arg(end));
    const auto it = m_controls.find(focusWindow);
    if (it == m_controls.end())
        return unsupported();
    const int length = static_cast<int>(it->text.size());
    if (end < 0 || end > length)
        end = length;
    if (start < 0 || start > length)
        start = end;
    it->selectionStart = std::min(start, end);
    it->selectionEnd = std::max(start, end);
    return PlatformResult::success();
}

void ControlTextFake::setControl(WindowHandle focusWindow, const QString& text, int selectionStart, int selectionEnd)
{
    m_controls.insert(focusWindow, {PlatformResult::success(), text, selectionStart, selectionEnd});
}

void ControlTextFake::removeControl(WindowHandle focusWindow)
{
    m_controls.remove(focusWindow);
}

ControlTextContent ControlTextFake::control(WindowHandle focusWindow) const
{
    return m_controls.value(focusWindow);
}
