#pragma once

#include <QString>

// Plays short sound files (WAV) for feedback: the stand-in for PlaySound. Contract for every
// implementation:
// - play() returns at once, whatever the audio server does (a hanging server, a long file): the caller
//   is the GUI thread between two clicks;
// - a second play() while a sound is still playing starts the new one (the old one may be cut off);
// - a file that does not exist or cannot be played is silent; it is logged once per file name, not on
//   every click.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    virtual void play(const QString& fileName) = 0;
};
