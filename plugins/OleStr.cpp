// The OLE-string functions both vexpad and its plug-ins use, so that either side may free the other's
// texts: [uint32_t byte length][UTF-16 units][0 unit], the pointer handed out points at the units.
#include "plugins/orvex_plugin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHeader = sizeof(std::uint32_t);
// The byte length must fit the 32-bit prefix.
constexpr std::uint32_t kMaxUnits = 0x7FFFFFF0u;

char* blockOf(BSTR text)
{
    return reinterpret_cast<char*>(text) - kHeader;
}

BSTR allocate(std::uint32_t length)
{
    if (length > kMaxUnits)
        return nullptr;
    const std::size_t bytes = std::size_t(length) * sizeof(OrvexChar16);
    char* block = static_cast<char*>(std::malloc(kHeader + bytes + sizeof(OrvexChar16)));
    if (!block)
        return nullptr;
    const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteLength, kHeader);
    BSTR text = reinterpret_cast<BSTR>(block + kHeader);
    text[length] = 0;
    return text;
}

} // namespace

extern "C" {

BSTR SysAllocStringLen(const OrvexChar16* text, std::uint32_t length)
{
    BSTR result = allocate(length);
    if (!result)
        return nullptr;
    if (text)
        std::memmove(result, text, std::size_t(length) * sizeof(OrvexChar16));
    else
        std::memset(result, 0, std::size_t(length) * sizeof(OrvexChar16));
    return result;
}

int SysReAllocStringLen(BSTR* target, const OrvexChar16* text, std::uint32_t length)
{
    if (!target)
        return 0;
    // A new block first: text may point into the old one.
    BSTR fresh = SysAllocStringLen(text, length);
    if (!fresh)
        return 0;
    SysFreeString(*target);
    *target = fresh;
    return 1;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(blockOf(text));
}

std::uint32_t SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, blockOf(text), kHeader);
    return bytes / sizeof(OrvexChar16);
}

} // extern "C"
