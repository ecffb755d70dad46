#pragma once

#include <optional>

class QIODevice;

// How long a RIFF WAVE file plays: the size of its data chunk over the byte rate of its format chunk,
// in milliseconds, rounded up. None when the file is no WAVE file with both chunks (the player cannot
// play such a file either). Reads from the device's current position; chunks may come in any order,
// with others (LIST, fact) between them.
std::optional<int> WavPlayingTimeMs(QIODevice& file);
