/*
 * Loads a plug-in library by absolute path, checks that it accepts the host, binds its C entry
 * points by name into one table, and offers the plug-in's texts, set-up dialogs and service steps
 * as calls through that table. LoadFromFile runs the steps in a fixed order: open, EXTP_IsPlugIn,
 * version probe, version-specific binding, then one service object per reported service. Any
 * failure goes through refuse, which empties the table, services and library together, so the
 * object is back to not loaded. Unload ends a loaded plug-in with DonePlugIn, then DoneService per
 * service, then closes the library. Every wrapper checks its pointer first, so on an unloaded
 * object calls give empty text, 0, false or 0xFF.
 */
#include "plugins/TKwPlugInInterface.h"

#include "persistence/NamedFile.h"
#include "plugins/BStr.h"
#include "plugins/PlugInLog.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

// All null until bound. Resetting the whole struct with {} drops every binding at once; refuse and
// Unload rely on this so that no wrapper can reach a closed library.
struct TKwPlugInInterface::EntryPoints
{
    EXTP_IsPlugIn_t IsPlugIn = nullptr;
    EXTP_GetPlugInManagerVersion_t GetPlugInManagerVersion = nullptr;
    EXTP_GetPlugInText_t GetPlugInDescription = nullptr;
    EXTP_GetPlugInText_t GetPlugInVersion = nullptr;
    EXTP_GetPlugInText_t GetPlugInProducer = nullptr;
    EXTP_GetPlugInText_t GetPlugInName = nullptr;
    EXTP_GetPlugInText_t GetPlugInHelpFile = nullptr;
    EXTP_InitPlugIn_t InitPlugIn = nullptr;
    EXTP_DonePlugIn_t DonePlugIn = nullptr;
    EXTP_GetPlugInConfigable_t GetPlugInConfigable = nullptr;
    EXTP_ShowPlugInConfigDialog_t ShowPlugInConfigDialog = nullptr;
    EXTP_GetServiceCount_t GetServiceCount = nullptr;
    EXTP_GetServiceText_t GetServiceName = nullptr;
    EXTP_GetServiceText_t GetServiceDescription = nullptr;
    EXTP_GetServiceID_t GetServiceID = nullptr;
    EXTP_GetServiceKind_t GetServiceKind = nullptr;
    EXTP_GetServiceCount2_t GetServiceInputCount = nullptr;
    EXTP_GetServiceCount2_t GetServiceOutputCount = nullptr;
    EXTP_SetServiceInput_t SetServiceInput = nullptr;
    EXTP_SetServiceInterface_t SetServiceInterface = nullptr;
    EXTP_GetServiceOutput_t GetServiceOutput = nullptr;
    EXTP_ServiceStep_t InitService = nullptr;
    EXTP_ExecuteService_t ExecuteService = nullptr;
    EXTP_ServiceStep_t DoneService = nullptr;
    EXTP_GetServiceConfigable_t GetServiceConfigable = nullptr;
    EXTP_ShowServiceConfigDialog_t ShowServiceConfigDialog = nullptr;
    EXTP_GetLastError_t GetLastError = nullptr;
};

// The deleter of m_library: closes the handle with dlclose when the unique_ptr lets it go.
void TKwPlugInInterface::LibraryCloser::operator()(void* handle) const
{
    if (handle)
        ::dlclose(handle);
}

// HostId starts as the running program's file name; the manager overwrites it with ApplicationName
// before loading.
TKwPlugInInterface::TKwPlugInInterface(IUnknown* owner)
    : HostId(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
    , m_owner(owner)
    , m_entry(std::make_unique<EntryPoints>())
{}

// Destruction is an Unload, so a loaded plug-in gets its Done calls before its library closes.
TKwPlugInInterface::~TKwPlugInInterface()
{
    Unload();
}

// Checked against the list made at load time; with 3 services, index 3 or -1 gives null.
TKwPlugInServiceInterface* TKwPlugInInterface::Services(int index)
{
    if (index < 0 || index >= ServiceCount())
        return nullptr;
    return &m_services[static_cast<std::size_t>(index)];
}

// Returns the object to the not-loaded state and records why; it returns false so that callers can
// write return refuse(...). The library closes directly here, without DonePlugIn or DoneService.
bool TKwPlugInInterface::refuse(const QString& reason)
{
    m_error = reason;
    *m_entry = {};
    m_services.clear();
    m_library.reset();
    ManagerVersion = 0;
    qCInfo(lcPlugIns).noquote() << reason;
    return false;
}

// Looks one symbol up in the open library. On a miss the slot stays null and the message names the
// file and the symbol; without a library every lookup misses.
bool TKwPlugInInterface::bind(void*& slot, const char* name)
{
    slot = m_library ? ::dlsym(m_library.get(), name) : nullptr;
    if (!slot)
        m_error = QStringLiteral("%1: %2 fehlt.").arg(FileName, QLatin1String(name));
    return slot != nullptr;
}

// Function pointers are bound through void* slots: dlsym hands out object pointers, and POSIX
// guarantees that they convert.
#define ORVEX_BIND(member, name) bind(reinterpret_cast<void*&>(m_entry->member), name)

// && stops at the first missing symbol, so m_error names that one. Version 1 binds no InitPlugIn,
// DonePlugIn or config functions, so those wrappers stay inert.
bool TKwPlugInInterface::BindVersion1()
{
    return ORVEX_BIND(GetPlugInDescription, "EXTP_GetPlugInDescription")
           && ORVEX_BIND(GetPlugInVersion, "EXTP_GetPlugInVersion")
           && ORVEX_BIND(GetPlugInProducer, "EXTP_GetPlugInProducer") && ORVEX_BIND(GetPlugInName, "EXTP_GetPlugInName")
           && ORVEX_BIND(GetPlugInHelpFile, "EXTP_GetPlugInHelpFile")
           && ORVEX_BIND(GetServiceCount, "EXTP_GetServiceCount") && ORVEX_BIND(GetServiceName, "EXTP_GetServiceName")
           && ORVEX_BIND(GetServiceDescription, "EXTP_GetServiceDescription")
           && ORVEX_BIND(GetServiceKind, "EXTP_GetServiceKind") && ORVEX_BIND(GetServiceID, "EXTP_GetServiceID")
           && ORVEX_BIND(GetServiceInputCount, "EXTP_GetServiceInputCount")
           && ORVEX_BIND(GetServiceOutputCount, "EXTP_GetServiceOutputCount")
           && ORVEX_BIND(SetServiceInput, "EXTP_SetServiceInput")
           && ORVEX_BIND(SetServiceInterface, "EXTP_SetServiceInterface")
           && ORVEX_BIND(GetServiceOutput, "EXTP_GetServiceOutput") && ORVEX_BIND(InitService, "EXTP_InitService")
           && ORVEX_BIND(ExecuteService, "EXTP_ExecuteService") && ORVEX_BIND(DoneService, "EXTP_DoneService")
           && ORVEX_BIND(GetLastError, "EXTP_GetLastError");
}

bool TKwPlugInInterface::BindVersion2()
{
    // Version 2 exports everything version 1 does, and the plug-in's own start, end and settings.
    const bool bound = BindVersion1() && ORVEX_BIND(InitPlugIn, "EXTP_InitPlugIn")
                       && ORVEX_BIND(DonePlugIn, "EXTP_DonePlugIn")
                       && ORVEX_BIND(GetPlugInConfigable, "EXTP_GetPlugInConfigable")
                       && ORVEX_BIND(ShowPlugInConfigDialog, "EXTP_ShowPlugInConfigDialog")
                       && ORVEX_BIND(GetServiceConfigable, "EXTP_GetServiceConfigable")
                       && ORVEX_BIND(ShowServiceConfigDialog, "EXTP_ShowServiceConfigDialog");
    if (!bound)
        return false;
    // InitPlugIn runs only after every version 2 symbol is bound, and it is given the owner
    // IUnknown, which may be null.
    if (!m_entry->InitPlugIn(m_owner)) {
        // Setting m_error here lets LoadFromFile pass it on to fail.
        m_error = QStringLiteral("%1: EXTP_InitPlugIn hat abgelehnt.").arg(FileName);
        return false;
    }
    return true;
}

// On success FileName is set, ManagerVersion is 1 or 2, and there is one service object per
// service the plug-in reported.
bool TKwPlugInInterface::LoadFromFile(const QString& fileName)
{
    // Loading again on a loaded object first ends the old plug-in with its Done calls.
    Unload();
    FileName.clear();
    m_error.clear();
    // FileName names the file in messages while it loads; it stays set only on success.
    const auto fail = [this, &fileName](const QString& reason) {
        FileName.clear();
        return refuse(reason);
    };
    // Refused before any file access: "plugin.so" fails, while "/opt/p/plugin.so" goes on.
    if (fileName.isEmpty() || !QFileInfo(fileName).isAbsolute())
        return fail(QStringLiteral("%1: nur Plug-ins mit absolutem Pfad werden geladen.").arg(fileName));
    // dlopen would wait on a named pipe for good and read a device without end.
    if (const NamedFile file(fileName); !file.isOpen())
        return fail(file.errorString());
    // dlopen takes the name in the file system's 8-bit encoding.
    const QByteArray path = QFile::encodeName(fileName);
    // RTLD_NOW resolves every undefined symbol at open, so a library missing a dependency fails
    // here rather than at a later call; RTLD_LOCAL keeps its symbols out of lookups made for other
    // libraries.
    void* library = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(::dlerror())));
    // From here the handle is owned, and any later fail closes it through refuse.
    m_library.reset(library);
    // Set before binding so that bind's messages name the file.
    FileName = fileName;

    if (!ORVEX_BIND(IsPlugIn, "EXTP_IsPlugIn"))
        return fail(m_error);
    // The host id goes to the plug-in as the QString's UTF-16 data; a zero answer refuses the
    // load.
    if (!m_entry->IsPlugIn(reinterpret_cast<const OrvexChar16*>(HostId.utf16())))
        return fail(QStringLiteral("%1: EXTP_IsPlugIn lehnt den Host ab.").arg(fileName));
    // A missing EXTP_GetPlugInManagerVersion marks version 1. When the symbol is there, only 2 is
    // accepted; a plug-in that reports 3 fails with the version message.
    if (!ORVEX_BIND(GetPlugInManagerVersion, "EXTP_GetPlugInManagerVersion")) {
        if (!BindVersion1())
            return fail(m_error);
        ManagerVersion = 1;
    } else {
        const int version = m_entry->GetPlugInManagerVersion();
        if (version != 2)
            return fail(QStringLiteral("%1: Managerversion %2 wird nicht unterstützt.").arg(fileName).arg(version));
        if (!BindVersion2())
            return fail(m_error);
        ManagerVersion = 2;
    }
    // Only 0 to MaxServiceCount is accepted: -1 or 5000 fail, and 0 loads a plug-in without
    // services.
    const int count = m_entry->GetServiceCount();
    if (count < 0 || count > MaxServiceCount)
        return fail(QStringLiteral("%1: unmögliche Anzahl von Diensten (%2).").arg(fileName).arg(count));
    // Each service object refers back to this interface and carries its index i.
    m_services.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_services.emplace_back(*this, i);
    return true;
}

#undef ORVEX_BIND

// Runs only when a library is loaded, so a second Unload does nothing.
void TKwPlugInInterface::Unload()
{
    if (!m_library)
        return;
    // Only version 2 binds DonePlugIn, so version 1 plug-ins get DoneService calls alone.
    if (ManagerVersion > 1 && m_entry->DonePlugIn)
        m_entry->DonePlugIn(m_owner);
    // One DoneService per service in the load-time list, by index.
    if (m_entry->DoneService) {
        for (const TKwPlugInServiceInterface& service : m_services)
            m_entry->DoneService(service.Index());
    }
    // The service objects and entry points go before the library closes, so nothing left here
    // points into unloaded code.
    m_services.clear();
    *m_entry = {};
    m_library.reset();
    // The library's code is gone: nothing can call what it was handed any more.
    HandedKeyModels.reset();
    // With ManagerVersion at 0, the version 2 wrappers return their defaults.
    ManagerVersion = 0;
}

// Hands the plug-in an out slot from BStrResult and returns what that result yields as text; an
// unloaded plug-in or an unbound function gives empty text.
QString TKwPlugInInterface::text(EXTP_GetPlugInText_t function) const
{
    if (!m_library || !function)
        return {};
    BStrResult result;
    function(result.out());
    return result.text();
}

// Same as text, with the service index passed along.
QString TKwPlugInInterface::serviceText(EXTP_GetServiceText_t function, int service) const
{
    if (!m_library || !function)
        return {};
    BStrResult result;
    function(result.out(), service);
    return result.text();
}

QString TKwPlugInInterface::PlugInName() const
{
    return text(m_entry->GetPlugInName);
}

QString TKwPlugInInterface::PlugInProducer() const
{
    return text(m_entry->GetPlugInProducer);
}

QString TKwPlugInInterface::PlugInVersion() const
{
    return text(m_entry->GetPlugInVersion);
}

QString TKwPlugInInterface::PlugInHelpFile() const
{
    return text(m_entry->GetPlugInHelpFile);
}

QString TKwPlugInInterface::PlugInDescription() const
{
    return text(m_entry->GetPlugInDescription);
}

// Asks the plug-in again instead of reading ManagerVersion; the result is 0 unless the plug-in was
// loaded as version 2.
int TKwPlugInInterface::PlugInManagerVersion() const
{
    return ManagerVersion == 2 && m_entry->GetPlugInManagerVersion ? m_entry->GetPlugInManagerVersion() : 0;
}

// True only for version 2 and a non-zero answer from the plug-in.
bool TKwPlugInInterface::PlugInConfigable() const
{
    return ManagerVersion == 2 && m_entry->GetPlugInConfigable && m_entry->GetPlugInConfigable(0) != 0;
}

void TKwPlugInInterface::ShowPlugInConfigDialog() const
{
    if (ManagerVersion == 2 && m_entry->ShowPlugInConfigDialog)
        m_entry->ShowPlugInConfigDialog(0);
}

// Can differ from ServiceCount, which keeps the count read at load; 0 when the entry point is
// unbound.
int TKwPlugInInterface::ServiceCountNow() const
{
    return m_entry->GetServiceCount ? m_entry->GetServiceCount() : 0;
}

QString TKwPlugInInterface::ServiceName(int service) const
{
    return serviceText(m_entry->GetServiceName, service);
}

QString TKwPlugInInterface::ServiceDescription(int service) const
{
    return serviceText(m_entry->GetServiceDescription, service);
}

int TKwPlugInInterface::ServiceID(int service) const
{
    return m_entry->GetServiceID ? m_entry->GetServiceID(service) : 0;
}

// Gives 0xFF when the entry point is not bound.
std::uint8_t TKwPlugInInterface::ServiceKind(int service) const
{
    return m_entry->GetServiceKind ? m_entry->GetServiceKind(service) : 0xFF;
}

int TKwPlugInInterface::ServiceInputCount(int service) const
{
    return m_entry->GetServiceInputCount ? m_entry->GetServiceInputCount(service) : 0;
}

int TKwPlugInInterface::ServiceOutputCount(int service) const
{
    return m_entry->GetServiceOutputCount ? m_entry->GetServiceOutputCount(service) : 0;
}

bool TKwPlugInInterface::ServiceConfigable(int service) const
{
    return ManagerVersion == 2 && m_entry->GetServiceConfigable && m_entry->GetServiceConfigable(service, 0) != 0;
}

void TKwPlugInInterface::ShowServiceConfigDialog(int service) const
{
    if (ManagerVersion == 2 && m_entry->ShowServiceConfigDialog)
        m_entry->ShowServiceConfigDialog(service, 0);
}

// The per-service steps pass the index to the plug-in unchecked; each one does nothing when its
// entry point is unbound.
void TKwPlugInInterface::InitService(int service) const
{
    if (m_entry->InitService)
        m_entry->InitService(service);
}

void TKwPlugInInterface::SetServiceInput(int service, int input, std::intptr_t value) const
{
    if (m_entry->SetServiceInput)
        m_entry->SetServiceInput(service, input, value);
}

void TKwPlugInInterface::ExecuteService(int service, IOrvexHost* host) const
{
    if (m_entry->ExecuteService)
        m_entry->ExecuteService(service, host);
}

// 0 when the entry point is not bound.
std::intptr_t TKwPlugInInterface::GetServiceOutput(int service, int output) const
{
    return m_entry->GetServiceOutput ? m_entry->GetServiceOutput(service, output) : 0;
}

void TKwPlugInInterface::DoneService(int service) const
{
    if (m_entry->DoneService)
        m_entry->DoneService(service);
}
