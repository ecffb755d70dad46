#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

// Records every file asked to be played, in order.
class SoundPlayerFake : public SoundPlayer
{
public:
    void play(const QString& fileName) override
    {
        m_played << fileName;
    }

    const QStringList& played() const
    {
        return m_played;
    }
    void clear()
    {
        m_played.clear();
    }

private:
    QStringList m_played;
};
