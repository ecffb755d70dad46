#pragma once

#include "editor/TemplateDirectory.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QTabWidget;
class TLetterPanel;

namespace vexedit {

// "Neues Tastaturlayout erstellen": a new layout from a built-in style, from a template file of the
// templates folder or from a generated grid of equal keys, with a preview. Created once and reused: the
// page, the preview and the generator's numbers stay from the last opening.
class TNewLayoutForm : public QDialog
{
    Q_OBJECT

public:
    // The generator makes at most this many keys.
    static constexpr int MaxGeneratedKeys = 10000;

    // templateDirectory: the folder of the "*.vxt" templates, by default the one the editor saves
    // templates into.
    explicit TNewLayoutForm(const QString& templateDirectory = vexedit::TemplateDirectory(), QWidget* parent = nullptr);
    ~TNewLayoutForm() override;

    // Shows the dialog modally; after "Übernehmen" puts the choice into options and panel. True when
    // the new layout is in place: then the caller rebuilds the panel's key buttons and its structure
    // window and starts an unnamed document. False (nothing changed) after "Abbruch" and with a missing
    // argument. A template that cannot be read is refused with a message while the dialog stays open.
    // beforeApply (when given) runs after "Übernehmen", before the choice replaces the panel's layout.
    bool Execute(TOXLayoutOptionContainer* options, TLetterPanel* panel, const std::function<void()>& beforeApply = {});

    void FillInternalLayouts();
    void RefreshTemplateList();
    // Puts the selection of the active page into options and panel; false when a template failed to load.
    bool ApplySelection(TOXLayoutOptionContainer& options, TLetterPanel& panel);
    // Replaces panel's rows by the generator's grid ("Zeilen:" rows of "Spalten:" keys of the chosen
    // type). Refuses, with a message, more than MaxGeneratedKeys keys: then nothing changes.
    bool GenerateLayout(TLetterPanel& panel);
    // Asks, then deletes the selected template file (the pop-up menu's "Löschen").
    void DeleteSelectedTemplate();

    TLetterPanel* PreviewPanel() const
    {
        return m_preview;
    }
    const QString& TemplateDirectory() const
    {
        return m_templateDirectory;
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createInternalLayoutsPage();
    QWidget* createTemplatesPage();
    QWidget* createGenerationPage();
    bool generatorWithinLimit();
    QString selectedTemplatePath() const;
    void previewStyle(int row);
    // The preview shows the highlighted entry of the page shown.
    void previewHighlighted();
    // Shows the highlighted template; one that cannot be read empties the preview and says so.
    void previewTemplate();
    // True when no template is highlighted or it can be read; otherwise says so in a message box.
    bool selectedTemplateReadable();
    static QString unreadableTemplateText(const QString& path);

    QString m_templateDirectory;
    QTabWidget* m_pages = nullptr;
    QListWidget* m_internalList = nullptr;
    QListWidget* m_templateList = nullptr;
    QMenu* m_templatesMenu = nullptr;
    QLabel* m_templateMessage = nullptr;
    QSpinBox* m_columnsSpin = nullptr;
    QSpinBox* m_rowsSpin = nullptr;
    QComboBox* m_typeCombo = nullptr;
    TLetterPanel* m_preview = nullptr;
    TOXLayoutOptionContainer m_previewOptions;
    int m_styleRow = 1; // lpsTypewriter until another style is clicked
    bool m_accepted = false;
};

} // namespace vexedit
