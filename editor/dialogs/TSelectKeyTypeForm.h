#pragma once

#include "layout/TOXInternalActionUserInfo.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TKwSpeedButton;
class TLetterModel;

namespace vexedit {

class TKeyCodeEdit;

// "Tastentyp wählen": sets a key's kind. The page "Einfache Tasten" offers the 14 simple kinds with their
// properties; the page "Aktionstasten" the internal actions of the keyboard with their parameters and
// the external actions (programs, documents, addresses). The dialog writes the key's fields as the
// keyboard reads them (layout/ActionKeyFields.h).
//
// Created once and reused: controls keep what they showed last, except what showing a key sets. The
// dialog never destroys a key by accident: a key it cannot show (Unicode keys, toggles) opens on the
// simple page with no kind chosen, and "Übernehmen" then changes nothing.
class TSelectKeyTypeForm : public QDialog
{
    Q_OBJECT

public:
    // The simple kinds, in the order of their buttons.
    enum SimpleKind
    {
        NoSimpleKind = -1,
        skLetter,
        skText,
        skShift,
        skAltL,
        skAltGr,
        skControl,
        skTab,
        skEnter,
        skSpace,
        skBackSpace,
        skEscape,
        skNone,
        skKeyCode,
        skKeyCodes,
        SimpleKindCount,
    };
    // The pages of the dialog and the sheets of the action parameters.
    enum Page
    {
        SimplePage,
        ActionPage,
    };

    explicit TSelectKeyTypeForm(QWidget* parent = nullptr);
    ~TSelectKeyTypeForm() override;

    // Shows the dialog modally for key (may be nil). True when the user pressed "Übernehmen" and the
    // key was written.
    bool Execute(TLetterModel* key);
    // What Execute does before it shows the dialog: no kind chosen, the lists filled, the key shown.
    void Prepare(const TLetterModel* key);
    void LoadFromLetter(const TLetterModel* key);
    // Writes the dialog into key (nil: nothing). False when nothing could be written: a built-in
    // layout file that cannot be read leaves the key as it was and says why.
    bool ApplyToLetter(TLetterModel* key);
    static bool IsUniformSimpleKey(const TLetterModel& key);
    static QString KeyCodeToHex(std::uint8_t code);

    virtual void ClearKeyTypeButtons();
    virtual void UpdateActionPropertySheets();
    virtual void UpdateKeyPropertySheets();
    void FillInternalLayouts();

    // The kind whose button is down, NoSimpleKind when none is.
    SimpleKind SelectedSimpleKind() const;
    TKwSpeedButton* KindButton(SimpleKind kind) const;
    int CurrentPage() const;
    void SetCurrentPage(int page);
    // Whether the last opening ended with "Übernehmen".
    bool Applied() const
    {
        return m_applied;
    }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createSimplePage();
    QWidget* createActionPage();
    QWidget* createSmallModeSheet();
    QWidget* createSwapSheet();
    QWidget* createLayoutSheet();
    QWidget* createExternalSheet();
    void kindButtonClicked();
    void applyClicked();
    // The fields whose text goes into the key's 8-bit strings fit Windows-1252 (else says so).
    bool textFieldsFitLayout();
    void writeSimpleKind(TLetterModel& key);
    void LoadActionKey(const TLetterModel& key);
    void LoadInternalActionKey(const TLetterModel& key);
    void WriteActionKey(TLetterModel& key);
    bool WriteInternalActionKey(TLetterModel& key);
    void chooseLayoutFile(QLineEdit* edit);

    bool m_applied = false;
    TOXInternalActionUserInfo m_actionInfo;

    QTabWidget* m_mainPages = nullptr;
    std::array<TKwSpeedButton*, SimpleKindCount> m_kindButtons{};
    QTabWidget* m_propsPages = nullptr;
    QLineEdit* m_letterEdit = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QCheckBox* m_standardPictureCheck = nullptr;
    QCheckBox* m_standardCaptionCheck = nullptr;
    TKeyCodeEdit* m_keyCodeEdit = nullptr;
    TKeyCodeEdit* m_keyCodesEdit = nullptr;

    QRadioButton* m_internalRadio = nullptr;
    QComboBox* m_internalActions = nullptr;
    QRadioButton* m_externalRadio = nullptr;
    QLineEdit* m_externalEdit = nullptr;
    QTabWidget* m_actionPages = nullptr;
    QCheckBox* m_smallestCheck = nullptr;
    QLineEdit* m_smallCaptionEdit = nullptr;
    std::array<QSpinBox*, 4> m_boundsSpins{};
    QCheckBox* m_changeSizesCheck = nullptr;
    QCheckBox* m_useCaptionCheck = nullptr;
    QCheckBox* m_swapCheck = nullptr;
    QCheckBox* m_swapToggleCheck = nullptr;
    QRadioButton* m_internalLayoutRadio = nullptr;
    QListWidget* m_internalLayouts = nullptr;
    QRadioButton* m_fileLayoutRadio = nullptr;
    QLineEdit* m_fileLayoutEdit = nullptr;
    QRadioButton* m_builtinLayoutRadio = nullptr;
    QLineEdit* m_builtinLayoutEdit = nullptr;
    QRadioButton* m_selfLayoutRadio = nullptr;
    QComboBox* m_programKind = nullptr;
    QLineEdit* m_parametersEdit = nullptr;
    QLineEdit* m_desktopEdit = nullptr;
    QLineEdit* m_waitTimeEdit = nullptr;
    QLineEdit* m_workingFolderEdit = nullptr;
    QLineEdit* m_shellVerbEdit = nullptr;
};

} // namespace vexedit
