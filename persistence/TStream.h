#pragma once

#include "persistence/TypeInfo.h"

#include <cstdint>

enum TSeekOrigin : std::uint8_t
{
    soBeginning,
    soCurrent,
    soEnd,
};

// A byte stream with a position. Descendants supply Read, Write and Seek; the size is found by seeking
// to the end and back unless a descendant knows it.
class TStream : public TObject
{
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    virtual std::int64_t GetSize();
    virtual void SetSize(std::int64_t newSize);
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position();
    void SetPosition(std::int64_t position);
    // Raise EReadError / EWriteError when fewer bytes than asked could be moved.
    void ReadBuffer(void* buffer, std::int32_t count);
    void WriteBuffer(const void* buffer, std::int32_t count);
};
