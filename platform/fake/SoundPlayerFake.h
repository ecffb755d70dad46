#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

// Records every file asked to be played, in order, and the default sound it was given.
class SoundPlayerFake : public SoundPlayer
{
public:
    void play(const QString& fileName) override
    {
        m_played << fileName;
    }

    void setDefaultSound(const QString& fileName) override
    {
        m_defaultSound = fileName;
    }
    const QString& defaultSound() const
    {
        return m_defaultSound;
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
    QString m_defaultSound;
};
