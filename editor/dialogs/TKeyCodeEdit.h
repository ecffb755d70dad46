#pragma once

#include <QLineEdit>

#include <cstdint>

namespace vexedit {

// A read-only edit that records the keys pressed in it as Windows virtual-key codes: each key release
// writes the key's code, either replacing the text by the code in decimal or appending it as two
// hexadecimal digits. Every key is recorded, Tab, Enter and Escape included: they neither move the focus
// nor reach the dialog.
class TKeyCodeEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum class Mode
    {
        ReplaceDecimal,
        AppendHex,
    };

    explicit TKeyCodeEdit(Mode mode, QWidget* parent = nullptr);

    // The virtual-key code of a key event: from the X keysym where the platform gives one, else from
    // Qt's key; 0 when neither is known.
    static std::uint8_t VirtualKeyOf(const QKeyEvent& event);
    // Two upper-case hexadecimal digits.
    static QString KeyCodeToHex(std::uint8_t code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    Mode m_mode;
};

} // namespace vexedit
