/*
 * Computes a WAVE file's playing time by walking the RIFF chunks after the 12-byte header. It
 * takes the byte rate from the fmt chunk and the size from the data chunk, then divides the two.
 * Other chunks are skipped together with RIFF's pad byte for odd sizes.
 */
#include "platform/media/WavPlayingTime.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

bool readExactly(QIODevice& file, char* to, qint64 size)
{
    return file.read(to, size) == size;
}

// A chunk's body, padded to an even size.
bool skipBody(QIODevice& file, std::uint32_t size)
{
    // Example: a 7-byte body is followed by one pad byte, so 8 bytes are skipped.
    const qint64 padded = qint64(size) + (size & 1);
    return file.skip(padded) == padded;
}

} // namespace

std::optional<int> WavPlayingTimeMs(QIODevice& file)
{
    char riff[12];
    if (!readExactly(file, riff, sizeof riff) || std::string_view(riff, 4) != "RIFF"
        || std::string_view(riff + 8, 4) != "WAVE")
        return std::nullopt;
    std::optional<std::uint32_t> byteRate;
    std::optional<std::uint32_t> dataSize;
    // A file of many small chunks ends the search rather than the player's thread.
    for (int chunks = 0; chunks < 64 && !(byteRate && dataSize); ++chunks) {
        char header[8];
        if (!readExactly(file, header, sizeof header))
            break;
        const std::string_view id(header, 4);
        const std::uint32_t size = qFromLittleEndian<std::uint32_t>(header + 4);
        // Only the first 16 bytes of fmt are read, with the byte rate at offset 8; any extension
        // bytes past them are skipped.
        if (id == "fmt " && size >= 16) {
            char format[16];
            if (!readExactly(file, format, sizeof format))
                break;
            byteRate = qFromLittleEndian<std::uint32_t>(format + 8);
            if (!skipBody(file, size - 16))
                break;
        } else if (id == "data") {
            // When the format came first, both values are now known and the loop ends without
            // reading the samples.
            dataSize = size;
            // The format may still follow.
            if (!byteRate && !skipBody(file, size))
                break;
        } else if (!skipBody(file, size)) {
            break;
        }
    }
    if (!byteRate || !dataSize || *byteRate == 0)
        return std::nullopt;
    // Rounded up in 64 bits so that dataSize*1000 cannot overflow: 44100 bytes at a byte rate of
    // 88200 give (44100000+88199)/88200 = 500 ms.
    const std::uint64_t ms = (std::uint64_t(*dataSize) * 1000 + *byteRate - 1) / *byteRate;
    // Clamped so that a huge data size at a tiny byte rate still fits in an int.
    return int(std::min<std::uint64_t>(ms, std::numeric_limits<int>::max()));
}
