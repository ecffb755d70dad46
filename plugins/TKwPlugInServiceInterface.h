#pragma once

#include <QString>

#include <cstdint>

class TKwPlugInInterface;

// One service of a loaded plug-in: its index, asked through the plug-in's entry points.
class TKwPlugInServiceInterface
{
public:
    TKwPlugInServiceInterface(TKwPlugInInterface& plugIn, int index)
        : m_plugIn(&plugIn)
        , m_index(index)
    {}

    int Index() const
    {
        return m_index;
    }
    TKwPlugInInterface& PlugIn() const
    {
        return *m_plugIn;
    }
    std::uint8_t Kind() const;
    QString Name() const;
    QString Description() const;
    int ID() const;
    int InputCount() const;
    int OutputCount() const;
    // EXTP_ExecuteService without a host and without Init/Done: what a menu item does.
    void Execute() const;

private:
    TKwPlugInInterface* m_plugIn;
    int m_index;
};
