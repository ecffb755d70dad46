/*
 * Keeps the loaded plug-ins in list-file order, reads and writes the list through
 * PlugInListSettings, builds the services menu, and shows itself to plug-ins as a C interface made
 * of a static vtable plus a back pointer. Plug-ins call through kManagerVtbl, and GetPlugInDataKey
 * casts the interface back to ManagerObject to reach the manager. ReplacePlugIns and EditPlugIns
 * replace the list as a whole, with signals around the change. Menu actions look their plug-in up
 * by position at click time.
 */
#include "plugins/TKwPlugInManager.h"

#include "layout/DrawnText.h"
#include "plugins/BStr.h"
#include "plugins/PlugInListSettings.h"
#include "plugins/PlugInLog.h"
#include "plugins/TEditPlugInsForm.h"

#include <QMenu>

#include <cstring>

namespace {

// Compares the GUIDs byte by byte; a null iid never matches.
bool sameGuid(const OrvexGuid* a, const OrvexGuid& b)
{
    return a && std::memcmp(a, &b, sizeof(OrvexGuid)) == 0;
}

struct ManagerCalls
{
    // IUnknown and IKwPlugInManager give the same object. Any other iid sets *object to null and
    // returns ORVEX_E_NOINTERFACE; a null object pointer gives ORVEX_E_POINTER.
    static HRESULT QueryInterface(IKwPlugInManager* self, const OrvexGuid* iid, void** object)
    {
        if (!object)
            return ORVEX_E_POINTER;
        if (sameGuid(iid, IID_IUnknown) || sameGuid(iid, IID_IKwPlugInManager)) {
            *object = self;
            return ORVEX_S_OK;
        }
        *object = nullptr;
        return ORVEX_E_NOINTERFACE;
    }
    // The manager lives as long as the keyboard: plug-ins' references count nothing.
    static std::uint32_t AddRef(IKwPlugInManager*)
    {
        return 1;
    }
    static std::uint32_t Release(IKwPlugInManager*)
    {
        return 1;
    }
    static void GetPlugInDataKey(IKwPlugInManager* self, BSTR* result);
};

// Entries are positional, so their order must follow IKwPlugInManagerVtbl's fields.
const IKwPlugInManagerVtbl kManagerVtbl = {
    ManagerCalls::QueryInterface,
    ManagerCalls::AddRef,
    ManagerCalls::Release,
    ManagerCalls::GetPlugInDataKey,
};

} // namespace

void ManagerCalls::GetPlugInDataKey(IKwPlugInManager* self, BSTR* result)
{
    if (!result)
        return;
    // The cast works because iface is the first member of ManagerObject. The new string is made
    // before the old one in *result is freed and replaced.
    BSTR fresh = QStringToBStr(reinterpret_cast<TKwPlugInManager::ManagerObject*>(self)->manager->GetPlugInDataKey());
    SysFreeString(*result);
    *result = fresh;
}

// m_object pairs the static vtable with this manager.
TKwPlugInManager::TKwPlugInManager(QObject* parent)
    : QObject(parent)
    , MenuName(tr("Erweiterungen"))
    , m_object{{&kManagerVtbl}, this}
{}

TKwPlugInManager::~TKwPlugInManager()
{
    // The dialog goes first, with its own working copies of plug-ins, before the manager's
    // plug-ins unload.
    m_editForm.reset();
    // In list order, each unloading its library.
    for (auto& plugIn : m_plugIns)
        plugIn.reset();
}

IUnknown* TKwPlugInManager::ManagerInterface()
{
    return reinterpret_cast<IUnknown*>(&m_object.iface);
}

void TKwPlugInManager::Loaded()
{
    LoadPlugInList();
    BuildPlugInMenu();
    if (OnLoaded)
        OnLoaded(this);
}

// Files that fail are logged and skipped. The list keeps only loaded plug-ins, so a later save
// drops the failed files.
void TKwPlugInManager::LoadPlugInList()
{
    for (const QString& file : PlugInListSettings::Read(RegistrySection)) {
        if (!AddPlugIn(file))
            qCInfo(lcPlugIns).noquote() << file << QStringLiteral("wird übergangen.");
    }
}

// Writes the file names of the plug-ins that are loaded now.
bool TKwPlugInManager::SavePlugInList()
{
    QString error;
    if (!PlugInListSettings::Write(RegistrySection, FileNames(), OptionsForAllUsers, &error)) {
        qCWarning(lcPlugIns).noquote() << error;
        return false;
    }
    return true;
}

// Each plug-in gets the manager interface; on a failed load the object is destroyed on return.
bool TKwPlugInManager::AddPlugIn(const QString& fileName)
{
    auto plugIn = std::make_unique<TKwPlugInInterface>(ManagerInterface());
    plugIn->HostId = ApplicationName;
    if (!plugIn->LoadFromFile(fileName))
        return false;
    m_plugIns.push_back(std::move(plugIn));
    return true;
}

QStringList TKwPlugInManager::ReplacePlugIns(const QStringList& files)
{
    Q_EMIT plugInListAboutToBeReplaced();
    // The old plug-ins go first, in list order: a plug-in listed again must not be loaded twice at once
    // by the manager.
    for (auto& plugIn : m_plugIns)
        plugIn.reset();
    m_plugIns.clear();
    QStringList failed;
    for (const QString& file : files) {
        if (!AddPlugIn(file))
            failed << file;
    }
    Q_EMIT plugInListReplaced();
    return failed;
}

bool TKwPlugInManager::EditPlugIns(QWidget* parent)
{
    TEditPlugInsForm& form = EditForm();
    form.setWindowTitle(EditTitle.isEmpty() ? form.windowTitle() : DrawnText::bounded(EditTitle));
    form.HostId = ApplicationName;
    form.SetFonts(FontTree, FontInfo);
    // Parented only for the run and unparented afterwards, so the form, owned by m_editForm, is
    // not deleted with the parent window.
    form.setParent(parent, form.windowFlags());
    const bool confirmed = form.Execute(*this);
    form.setParent(nullptr, form.windowFlags());
    if (!confirmed)
        return false;
    SavePlugInList();
    // The menu is rebuilt for the new list.
    BuildPlugInMenu();
    return true;
}

QString TKwPlugInManager::GetPlugInDataKey() const
{
    // A RegistrySection of "KwOrvexPlugIns" gives "KwOrvexPlugIns\PluginsData".
    return RegistrySection + QStringLiteral("\\PluginsData");
}

TKwPlugInInterface* TKwPlugInManager::PlugIns(int position) const
{
    if (position < 0 || position >= Count())
        return nullptr;
    return m_plugIns[static_cast<std::size_t>(position)].get();
}

QStringList TKwPlugInManager::FileNames() const
{
    QStringList files;
    for (const auto& plugIn : m_plugIns)
        files << plugIn->FileName;
    return files;
}

TEditPlugInsForm& TKwPlugInManager::EditForm()
{
    if (!m_editForm)
        m_editForm = TEditPlugInsForm::Create();
    return *m_editForm;
}

void TKwPlugInManager::BuildPlugInMenu()
{
    if (!AutoMenuInsert)
        return;
    // Empties the whole parent menu, not just the plug-in entries.
    if (MenuItem)
        MenuItem->clear();
    if (OnClearMenuItems)
        OnClearMenuItems(this);
    for (int p = 0; p < Count(); ++p) {
        TKwPlugInInterface& plugIn = *m_plugIns[static_cast<std::size_t>(p)];
        const QString name = DrawnText::bounded(plugIn.PlugInName());
        QMenu* menu = MenuItem ? MenuItem->addMenu(name) : nullptr;
        for (int s = 0; s < plugIn.ServiceCount(); ++s) {
            // Indexed by kind: an unbound kind (0xFF) shows only when bit 255 is set.
            if (!VisibleTypes.test(plugIn.ServiceKind(s)))
                continue;
            const QString serviceName = DrawnText::bounded(plugIn.ServiceName(s));
            if (menu) {
                // Looked up at the click: the list may have been replaced since.
                QObject::connect(menu->addAction(serviceName), &QAction::triggered, this, [this, p, s] {
                    if (TKwPlugInInterface* target = PlugIns(p); target && target->Services(s))
                        target->Services(s)->Execute();
                });
            }
            // Called for each visible service, even when there is no MenuItem.
            if (OnAddMenuItem)
                OnAddMenuItem(this, name, serviceName, p, s);
        }
        // A plug-in submenu with no visible services is taken out again.
        if (menu && menu->isEmpty()) {
            MenuItem->removeAction(menu->menuAction());
            menu->deleteLater();
        }
    }
}
