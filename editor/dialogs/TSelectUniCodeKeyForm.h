#pragma once

#include "persistence/AnsiString.h"

#include <QDialog>

#include <array>
#include <vector>

class ProcessStarter;
class QLineEdit;
class QStackedWidget;
class TKwSpeedButton;
class TLetterModel;
class TLetterPanel;
class TUnicodeLabel;

namespace vexedit {

// "Unicode ID wählen": the ten caption and value strings of a Unicode key, in the Unicode character
// notation ("$20AC;$0041"), each shown decoded. A click on a string edits its row in two edits; Enter
// keeps the row, Escape drops the edit (neither closes the dialog). Created once and reused: it shows
// the strings of the last key until a Unicode key is opened.
//
// Only valid notation reaches a key: a string that does not decode is stored as the notation of its
// text ("a" becomes "$0061") when its row is committed and when the dialog writes the key.
class TSelectUniCodeKeyForm : public QDialog
{
    Q_OBJECT

public:
    // Rows of the dialog, in the order of its labels.
    enum Row
    {
        NoRow,
        StandardRow,
        ShiftRow,
        CtrlRow,
        AltRow,
        AltGrRow,
    };

    explicit TSelectUniCodeKeyForm(QWidget* parent = nullptr);
    ~TSelectUniCodeKeyForm() override;

    // Shows the dialog modally for key (may be nil). When left with "Übernehmen", writes a Unicode key
    // (ApplyToLetter) and lets panel (when given) rebuild its key buttons. True when applied.
    bool Execute(TLetterModel* key, TLetterPanel* panel = nullptr);
    void LoadFromLetter(const TLetterModel& key);
    // Only a key of kind ltUniCodeKey is written; true when it was.
    bool ApplyToLetter(TLetterModel& key);

    // The stored caption (value: false) or value string of a row.
    const AnsiString& RowString(Row row, bool value) const;
    // The row being edited, NoRow when none.
    Row EditedRow() const
    {
        return m_editedRow;
    }
    // A valid notation string as it is; anything else as the notation of its text.
    static AnsiString ToValidNotation(const QString& text);
    // The edit on the page "ID eingeben" and its text for a key (empty when the key has no code).
    static QString UniCodeIdOf(const TLetterModel& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowEncodedCaption(TUnicodeLabel* label, const AnsiString& text);
    // Longer than the edits hold: the row is shown, not edited.
    bool tooLongToEdit(const AnsiString& text) const;
    void UpdateLabels();
    void beginEdit(int labelIndex);
    // Puts the two edits over the labels of the row being edited.
    void placeEdits();
    void fitBottomButtons();
    void commitRow();
    void cancelRow();
    void copyRow(Row row);
    void pasteInto(QLineEdit* edit);
    void startCharacterMap();
    AnsiString& stored(Row row, bool value);

    // Starts the character map; the map runs on when the editor ends.
    ProcessStarter* m_processStarter;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QLineEdit* m_captionEdit = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    std::array<TUnicodeLabel*, 10> m_labels{};
    std::vector<TKwSpeedButton*> m_bottomButtons;
    // Caption, value of each row, Standard first.
    std::array<AnsiString, 10> m_strings;
    Row m_editedRow = NoRow;
    bool m_applied = false;
};

} // namespace vexedit
