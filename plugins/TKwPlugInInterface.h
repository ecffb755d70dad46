#pragma once

#include "plugins/TKwPlugInServiceInterface.h"
#include "plugins/orvex_plugin.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TLetterModelIntfWrappers;

// One loaded plug-in library with its bound entry points and its services. Destroying it unloads the
// library (the plug-in is told first, see Unload).
//
// Only absolute paths are loaded, with RTLD_NOW | RTLD_LOCAL: a bare name would be looked up along the
// library search path, where anyone who can write a folder of it could plant a library. A plug-in that
// is refused for any reason (no library, refuses the host, a missing entry point, version not 2, its
// EXTP_InitPlugIn says no, an absurd service count) is unloaded without any Done call.
class TKwPlugInInterface
{
public:
    // owner: the manager's IUnknown given to EXTP_InitPlugIn and EXTP_DonePlugIn (may be null).
    explicit TKwPlugInInterface(IUnknown* owner);
    ~TKwPlugInInterface();
    TKwPlugInInterface(const TKwPlugInInterface&) = delete;
    TKwPlugInInterface& operator=(const TKwPlugInInterface&) = delete;

    // More services than this is taken for a broken plug-in.
    static constexpr int MaxServiceCount = 1024;

    bool LoadFromFile(const QString& fileName);
    void Unload();
    bool IsLoaded() const
    {
        return m_library != nullptr;
    }
    // Why the last LoadFromFile failed.
    QString ErrorString() const
    {
        return m_error;
    }

    QString FileName;
    // The text given to EXTP_IsPlugIn.
    QString HostId;
    int ManagerVersion = 0;

    int ServiceCount() const
    {
        return static_cast<int>(m_services.size());
    }
    // Null for an index outside the list.
    TKwPlugInServiceInterface* Services(int index);

    // The plug-in's texts (empty when the plug-in leaves its variable NULL).
    QString PlugInName() const;
    QString PlugInProducer() const;
    QString PlugInVersion() const;
    QString PlugInHelpFile() const;
    QString PlugInDescription() const;
    // Version 2 only; 0 for version 1.
    int PlugInManagerVersion() const;
    // Version 2 only; false for version 1.
    bool PlugInConfigable() const;
    void ShowPlugInConfigDialog() const;

    // What the plug-in says now (the list of services was made at load time).
    int ServiceCountNow() const;

    // One step of a service use, passed straight to the plug-in. No-ops when not loaded.
    QString ServiceName(int service) const;
    QString ServiceDescription(int service) const;
    int ServiceID(int service) const;
    std::uint8_t ServiceKind(int service) const;
    int ServiceInputCount(int service) const;
    int ServiceOutputCount(int service) const;
    bool ServiceConfigable(int service) const;
    void ShowServiceConfigDialog(int service) const;
    void InitService(int service) const;
    void SetServiceInput(int service, int input, std::intptr_t value) const;
    void ExecuteService(int service, IOrvexHost* host) const;
    std::intptr_t GetServiceOutput(int service, int output) const;
    void DoneService(int service) const;

    // The key models the hooks handed this plug-in: a plug-in may keep one and call it later, so they
    // stay (detached) until the library is unloaded. Made by the first hook use with a key.
    std::shared_ptr<TLetterModelIntfWrappers> HandedKeyModels;

private:
    struct EntryPoints;
    struct LibraryCloser
    {
        void operator()(void* handle) const;
    };

    bool BindVersion1();
    bool BindVersion2();
    bool bind(void*& slot, const char* name);
    bool refuse(const QString& reason);
    QString text(EXTP_GetPlugInText_t function) const;
    QString serviceText(EXTP_GetServiceText_t function, int service) const;

    IUnknown* m_owner;
    std::unique_ptr<void, LibraryCloser> m_library;
    std::unique_ptr<EntryPoints> m_entry;
    std::vector<TKwPlugInServiceInterface> m_services;
    QString m_error;
};
