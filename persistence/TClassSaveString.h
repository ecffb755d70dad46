#pragma once

#include "persistence/TClassSaveStream.h"

// The object text stream over a string in memory. Writes always append to Text, whatever the position;
// reads take bytes of Text from Position. Every writer and reader operation works on it unchanged.
class TClassSaveString : public TClassSaveStream
{
public:
    TClassSaveString();
    explicit TClassSaveString(AnsiString text);

    // The length of Text (what seeking to the end would give, without the seeks: the reader asks for
    // it before every character).
    std::int64_t GetSize() override;
    // Refused: the size of a string stream is the length of its text.
    void SetSize(std::int64_t newSize) override;
    // Raises ERangeError when the position or count would leave Text (also for negative values).
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    // Not clamped; an offset outside the 32-bit range raises ERangeError.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    AnsiString Text;
    std::int32_t Position = 0;

    // Text shown when SetSize is refused.
    static const char* const SetSizeRefusedMessage;
};
