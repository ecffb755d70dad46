/*
 * A byte stream whose bytes live in the public Text member. Writes append to Text, reads copy from
 * the index held in Position, and Seek only moves that index. GetSize returns the length directly,
 * so the base class's seek-to-end-and-back is not used. SetSize only logs a warning. A read that
 * would leave Text, and a seek whose result leaves the 32-bit range, raise ERangeError instead of
 * returning a short count.
 */
#include "persistence/TClassSaveString.h"

#include "persistence/Exceptions.h"

#include <QLoggingCategory>

#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcClassSaveString, "orvex.persistence")

const char* const TClassSaveString::SetSizeRefusedMessage = "Warnung gr\xc3\xb6\xc3\x9f"
                                                            "e kann in einem String nicht explizit gesetzt werden !";

TClassSaveString::TClassSaveString() = default;

TClassSaveString::TClassSaveString(AnsiString text)
    : Text(std::move(text))
{}

std::int64_t TClassSaveString::GetSize()
{
    return static_cast<std::int64_t>(Text.size());
}

void TClassSaveString::SetSize(std::int64_t)
{
    // A library class shows no dialogs: the refusal is logged and nothing changes.
    qCWarning(lcClassSaveString) << SetSizeRefusedMessage;
}

std::int32_t TClassSaveString::Read(void* buffer, std::int32_t count)
{
    // The sum is taken in 64 bits so that Position plus count cannot overflow. For example, with
    // 10 bytes of text, Position 8 and count 3 give 11 > 10, so the call raises and nothing is
    // copied or moved.
    if (count < 0 || Position < 0
        || static_cast<std::int64_t>(Position) + count > static_cast<std::int64_t>(Text.size()))
        throw ERangeError("Bereichsüberschreitung beim Lesen aus dem String");
    std::memcpy(buffer, Text.data() + Position, static_cast<std::size_t>(count));
    Position += count;
    return count;
}

std::int32_t TClassSaveString::Write(const void* buffer, std::int32_t count)
{
    if (count < 0)
        throw ERangeError("Bereichsüberschreitung beim Schreiben in den String");
    // Appends whatever Position is, so after Seek(0, soBeginning) a write still lands at the end
    // while Position advances by count from 0.
    Text.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    Position += count;
    return count;
}

std::int64_t TClassSaveString::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max())
        throw ERangeError("Bereichsüberschreitung beim Positionieren im String");
    std::int64_t target = offset;
    switch (origin) {
    case soBeginning:
        break;
    case soCurrent:
        target = static_cast<std::int64_t>(Position) + offset;
        break;
    case soEnd:
        // The offset is subtracted from the length, so a positive offset counts back from the end:
        // with 10 bytes, Seek(3, soEnd) gives 7.
        target = static_cast<std::int64_t>(Text.size()) - offset;
        break;
    }
    // Checked again because adding to Position can leave the 32-bit range even when the offset
    // fits. A negative target or one past the end is accepted here; Read raises on it later.
    if (target < std::numeric_limits<std::int32_t>::min() || target > std::numeric_limits<std::int32_t>::max())
        throw ERangeError("Bereichsüberschreitung beim Positionieren im String");
    Position = static_cast<std::int32_t>(target);
    return Position;
}
