#pragma once

#include "plugins/TKwPlugInInterface.h"
#include "plugins/orvex_plugin.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;
class TEditPlugInsForm;

// The keyboard's plug-ins: the list of plug-in files in KwOrvexPlugIns.ini, one loaded
// TKwPlugInInterface per listed file that loads, the plug-in list dialog, an optional menu of services,
// and the manager interface IKwPlugInManager that plug-ins get through EXTP_InitPlugIn.
//
// Runs on the GUI thread only.
class TKwPlugInManager : public QObject
{
    Q_OBJECT

public:
    explicit TKwPlugInManager(QObject* parent = nullptr);
    ~TKwPlugInManager() override;

    // The host id every plug-in loaded from now on gets.
    QString ApplicationName;
    // Caption of the list dialog.
    QString EditTitle;
    bool AutoMenuInsert = false;
    // Saving also writes the system-wide list.
    bool OptionsForAllUsers = false;
    // Parent menu of the plug-in menu.
    QPointer<QMenu> MenuItem;
    QString MenuName;
    // The list's file name without ".ini" (and the first part of GetPlugInDataKey).
    QString RegistrySection;
    // Service kinds that get menu items (bit = kind).
    std::bitset<256> VisibleTypes;
    QFont FontTree;
    QFont FontInfo;

    std::function<void(
        TKwPlugInManager* sender, const QString& pluginName, const QString& serviceName, int plugNr, int serviceNr)>
        OnAddMenuItem;
    std::function<void(TKwPlugInManager* sender)> OnClearMenuItems;
    std::function<void(TKwPlugInManager* sender)> OnLoaded;

    // After the properties are set: loads the list, builds the menu, raises OnLoaded.
    void Loaded();
    void LoadPlugInList();
    // False (with the reason logged) when the user's list could not be written.
    bool SavePlugInList();
    void BuildPlugInMenu();

    // Loads one file and appends it; false (nothing kept) when it is no plug-in.
    bool AddPlugIn(const QString& fileName);
    // Runs the list dialog modally (parent: the window it belongs to). True when the user confirmed;
    // then the list was replaced and saved. A cancelled dialog changes and saves nothing.
    bool EditPlugIns(QWidget* parent = nullptr);
    // Replaces the list by freshly loaded plug-ins of these files; the files that failed to load.
    QStringList ReplacePlugIns(const QStringList& files);

    // RegistrySection + "\PluginsData": names the group [PluginsData] of the list's file.
    QString GetPlugInDataKey() const;

    int Count() const
    {
        return static_cast<int>(m_plugIns.size());
    }
    // Null for a position outside the list.
    TKwPlugInInterface* PlugIns(int position) const;
    QStringList FileNames() const;

    // The manager as plug-ins see it (QueryInterface gives IKwPlugInManager); valid while the manager
    // lives, AddRef and Release count nothing.
    IUnknown* ManagerInterface();

    // Brackets unloading that the manager does not do itself (emits unloadingPlugIns).
    void BeginUnloading()
    {
        Q_EMIT unloadingPlugIns(true);
    }
    void EndUnloading()
    {
        Q_EMIT unloadingPlugIns(false);
    }

    // The dialog, made on first use (tests reach it through this).
    TEditPlugInsForm& EditForm();

    // What ManagerInterface points at: the C interface, then the way back to the manager.
    struct ManagerObject
    {
        IKwPlugInManager iface;
        TKwPlugInManager* manager;
    };

Q_SIGNALS:
    // Around ReplacePlugIns: before the old plug-ins are unloaded (their always-running services must
    // stop first) and after the new ones are loaded (hook lists are built anew).
    void plugInListAboutToBeReplaced();
    void plugInListReplaced();
    // Around unloading plug-ins elsewhere (the dialog's own copies). A library loaded twice is one
    // library: its Done calls may end what the keyboard's copy runs, and a plug-in that joins its
    // thread there must not find that thread waiting for a host call on the blocked GUI thread.
    void unloadingPlugIns(bool started);

private:
    std::vector<std::unique_ptr<TKwPlugInInterface>> m_plugIns;
    ManagerObject m_object;
    std::unique_ptr<TEditPlugInsForm> m_editForm;
};
