#pragma once

#include <QHash>
#include <QString>

#include <memory>

class TLetterLineModel;
class TLetterModel;
class TLetterPanel;

namespace e2e {

// The layout the end-to-end tests type with, built with the layout library and saved as a layout
// file for vexpad. Three rows:
//   0: the letters a b c h l o q e (Shift: capitals; AltGr: "@" on q, "€" on e), "ü" and "€"
//      (characters a US keymap lacks; "ü" gives "Ü" with Shift)
//   1: "Shift", "AltGr", "Control", "AltL" mode keys, "Space", "Tab", "Enter", "BackSpace"
//   2: "multi" (ltMultipleSimpleKeys "Hallo Welt!"), "unicode" (ltUniCodeKey standing for
//      "Hä€ŧ😀", a character beyond the BMP included), "Home" and "End" (ltKeyCodeOnly 36 and 35),
//      "keycodes" (ltMultipleKeyCodes: End, A, B, Enter), "ł" (ltUniCodeKey; the Polish keymap has a
//      key for it, the US one none) and "łŧ€æđ" (ltUniCodeKey, five characters the US keymap lacks)
// Keys are found by these names.
class TestLayout
{
public:
    TestLayout();
    ~TestLayout();

    // Writes the layout file (option block and layout). True on success.
    bool save(const QString& fileName) const;
    // The key of that name; nil for an unknown name.
    TLetterModel* key(const QString& name) const;
    const TLetterLineModel& model() const;

private:
    std::unique_ptr<TLetterPanel> m_panel;
    QHash<QString, TLetterModel*> m_keys;
};

} // namespace e2e
