#pragma once

#include "keyboard/LayoutList.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;
class TImageList;
class TLetterPanel;

// "Internes Tastaturlayout wählen": lists the built-in styles and the listed layouts, shows the one
// chosen in a preview panel with its unique id (a double click or the context menu copies the id), and
// tells the caller which was chosen. The highlighted row is the choice, whether the mouse or the arrow
// keys moved it there. The choice is kept from one run to the next and highlighted when the window
// opens; a first run starts at the first listed layout.
class TInternalLayoutsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInternalLayoutsForm(QWidget* parent = nullptr);
    ~TInternalLayoutsForm() override;

    // The built-in styles offered, lpsSimple to lpsStandardFrench.
    static constexpr int StyleCount = 8;

    // Fills the list and runs the window modally; true after "Übernehmen".
    bool Execute(const TLayoutList& layouts);
    // Fills the list and highlights the kept choice, without running the window (Execute does this
    // first).
    void Fill(const TLayoutList& layouts);

    // The list row highlighted: a style (rows 0-7) or a listed layout.
    void LayoutsListBoxClick(int row);
    // Copies the unique id shown to the clipboard.
    void UniqueLayoutIDLabelDblClick();
    void SetImageLists(const TImageList* list16, const TImageList* list32);

    bool Accepted = false;
    std::uint8_t SelectedStyle = 0;
    // Index into Layouts of the chosen listed layout; -1 when a style was chosen.
    int SelectedLayoutIndex = 0;
    TLayoutList Layouts;

    QListWidget* LayoutsListBox() const
    {
        return m_list;
    }
    QLabel* UniqueLayoutIDLabel() const
    {
        return m_idLabel;
    }
    TLetterPanel* SimuLetterPanel() const
    {
        return m_preview;
    }
    QPushButton* OKButton() const
    {
        return m_ok;
    }
    QPushButton* CancelButton() const
    {
        return m_cancel;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QLabel* m_idLabel = nullptr;
    TLetterPanel* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
