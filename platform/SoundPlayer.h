#pragma once

#include <QString>

// Plays short sound files (WAV) for feedback: the stand-in for PlaySound. Contract for every
// implementation:
// - play() returns at once, whatever the audio server does (a hanging server, a long file): the caller
//   is the GUI thread between two clicks;
// - a second play() while a sound is still playing starts the new one (the old one may be cut off);
// - an empty name plays the default sound; so does the name of a file that does not exist, which is
//   also logged once per file name, not on every click (no default set: nothing plays);
// - a file that cannot be played is silent, logged once per file name.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    virtual void play(const QString& fileName) = 0;
    // The sound played in place of an empty or missing file (the system's default sound elsewhere).
    virtual void setDefaultSound(const QString& fileName) = 0;
};
