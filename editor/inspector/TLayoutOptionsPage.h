#pragma once

#include "persistence/StandardTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TLetterPanel;
class TOXLayoutOptionContainer;

namespace vexedit {

class TColorBox;

// The page "Layout-Eigenschaften" of the editor's main window: the options of the whole layout, those of
// the line model (background colour, margins, switches) and those of the document's option block for
// the keyboard window (position on the screen, aspect ratio, application bar). There is no confirm
// button: a change in a control goes at once into the model or the option block and the panel.
//
// A change writes only the value of the control that changed. Values the controls cannot show (an
// alignment with no entry, a margin above the spin range, a ratio with more than three decimals) stay
// as they are until the user changes that very control. Filling the page changes nothing.
//
// The ratio edit stores every keystroke that leaves a number. What is no number stays in the edit, with
// the complaint beside it, only while the user is at work there: leaving the edit (Tab, Enter, a click
// elsewhere, the page or the window left) or Escape shows the stored ratio again.
class TLayoutOptionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TLayoutOptionsPage(QWidget* parent = nullptr);
    ~TLayoutOptionsPage() override;

    // The panel being edited (its line model holds the panel options) and the document's option block.
    // Either may be nil; the page then edits nothing.
    void SetDocument(TLetterPanel* panel, TOXLayoutOptionContainer* options);

    bool UpdatingOptions() const
    {
        return m_updatingOptions;
    }

    // Asks for a colour, starting from the current one; nothing when the user cancels. Runs the colour
    // dialog unless replaced (tests).
    std::function<std::optional<TColor>(TColor current)> ChooseColor;

public slots:
    // Fills the controls from the line model and the option block, gives the panel the model's options
    // and rebuilds its key controls.
    void ShowLayoutOptions();
    // Fills the controls from the line model and the option block (the layout changed elsewhere). Told
    // while a change of the page's own is being applied, it leaves the controls as the user has them.
    void ShowValues();
    // Gives the panel the model's options, rebuilds its key controls and announces the change.
    void ApplyLayoutOptions();

    // The ratio edit shows the stored ratio again when it holds text that is no number (it was left).
    void ApplyPendingInput();

signals:
    // Options went into the model or the option block: the key inspector reads its values again, the
    // document counts as changed.
    void layoutOptionsApplied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    // Runs a change of one control: writes it unless the page is being filled, then applies.
    void change(const std::function<void()>& write);
    void colorChosenInList(TColor color);
    void chooseColor();
    void ratioEdited(const QString& text);
    void measurePanel();
    void paintColorBox(const QColor& color);

    QPointer<TLetterPanel> m_panel;
    TOXLayoutOptionContainer* m_options = nullptr;
    bool m_updatingOptions = false;
    // True while a change in one of the page's controls goes into the model.
    bool m_applyingChange = false;

    TColorBox* m_colorBox = nullptr;
    QToolButton* m_colorButton = nullptr;
    QSpinBox* m_marginLeftSpin = nullptr;
    QSpinBox* m_marginWidthSpin = nullptr;
    QSpinBox* m_marginTopSpin = nullptr;
    QSpinBox* m_marginHeightSpin = nullptr;
    QLineEdit* m_ratioEdit = nullptr;
    QToolButton* m_ratioButton = nullptr;
    QLabel* m_ratioMessage = nullptr;
    QComboBox* m_alignmentBox = nullptr;
    QCheckBox* m_autoFillCheck = nullptr;
    QCheckBox* m_autoUpperCaseCheck = nullptr;
    QCheckBox* m_uniCodeCheck = nullptr;
    QCheckBox* m_transparentCheck = nullptr;
    QCheckBox* m_appBarCheck = nullptr;
};

} // namespace vexedit
