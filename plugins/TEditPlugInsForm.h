#pragma once

#include "layout/TMainResourceForm.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFont;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKwPlugInInterface;
class TKwPlugInManager;

// The dialog in which the user edits the plug-in list: the listed plug-ins with their services as a
// tree (last listed on top), the texts and numbers of the selected plug-in or service, adding,
// deleting and clearing plug-ins and their set-up dialogs. It works on a list of its own, loaded afresh
// from the manager's file names at every run; only "Übernehmen" hands it back to the manager.
class TEditPlugInsForm : public TMainResourceForm
{
    Q_OBJECT

public:
    explicit TEditPlugInsForm(QWidget* owner = nullptr);
    ~TEditPlugInsForm() override;

    // A dialog read from its form description.
    static std::unique_ptr<TEditPlugInsForm> Create();

    // Runs the dialog modally on the manager's list. True when the user confirmed; the manager's list
    // then holds freshly loaded plug-ins of the working list's files.
    bool Execute(TKwPlugInManager& manager);

    // The host id every plug-in the dialog loads gets.
    QString HostId;
    void SetFonts(const QFont& tree, const QFont& info);

    // The working list: loaded from these files, in order; files that fail are reported and left out.
    void LoadListCopy(const QStringList& files);
    void BuildTree();
    void ShowSelectedInfo();
    void ClearInfo();
    static QString ServiceKindName(int kind);
    // The caption of a plug-in's node: its name without anything up to the last '/', '\' or ':'.
    static QString TreeCaption(const QString& plugInName);

    int WorkingCount() const
    {
        return static_cast<int>(m_working.size());
    }
    QStringList WorkingFiles() const;

    // Seams for tests: the file chosen for "Hinzufügen..." (empty: cancelled) and how a failure is
    // shown. The defaults ask with a file dialog and show a message box.
    std::function<QString()> AskFileName;
    std::function<void(const QString& message)> ShowMessage;

    // The message for a file that does not load as a plug-in.
    static QString LoadFailedMessage(const QString& fileName);

protected:
    void Loaded() override;

private:
    void PreparePlugInInfo();
    void PrepareServiceInfo();
    void ShowPlugInInfo(TKwPlugInInterface& plugIn);
    void ShowServiceInfo(TKwPlugInInterface& plugIn, int service);
    void prepareRows(const QStringList& keys);
    void setRow(const QString& key, const QString& value);
    std::unique_ptr<TKwPlugInInterface> load(const QString& fileName);
    void report(const QString& message);
    // Frees the working list's plug-ins that match (unloading them), told to the manager.
    void unload(const std::function<bool(const TKwPlugInInterface&)>& which);
    // The plug-in of a node (plug-in or "Dienste" node, or a service's plug-in), and the service index
    // (-1 for the first two).
    TKwPlugInInterface* plugInOf(QTreeWidgetItem* item, int* service = nullptr) const;

    void OKButtonClick();
    void AddPLGButtonClick();
    void DelPLGButtonClick();
    void ClearPLGsButtonClick();
    void SetupButtonClick();

    bool m_confirmed = false;
    bool m_updating = false;
    std::vector<std::unique_ptr<TKwPlugInInterface>> m_working;
    TKwPlugInManager* m_manager = nullptr;

    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_info = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QPushButton* m_setupButton = nullptr;
};
