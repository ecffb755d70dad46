/*
 * Default behaviour of the base stream, built only on its three pure virtual calls. Size and
 * position come from Seek, and the buffer helpers turn a short Read or Write into an exception.
 */
#include "persistence/TStream.h"

#include "persistence/Exceptions.h"

std::int64_t TStream::GetSize()
{
    // The position is restored afterwards, so asking for the size costs three seeks but leaves the
    // stream where it was.
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t)
{}

std::int64_t TStream::Position()
{
    return Seek(0, soCurrent);
}

void TStream::SetPosition(std::int64_t position)
{
    Seek(position, soBeginning);
}

void TStream::ReadBuffer(void* buffer, std::int32_t count)
{
    // A zero count skips Read entirely, so it never fails.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Lesefehler im Datenstrom");
}

void TStream::WriteBuffer(const void* buffer, std::int32_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Schreibfehler im Datenstrom");
}
