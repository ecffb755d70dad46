/*
 * Converts between binary data and its hexadecimal text with two digits per byte. HexDigitValue
 * serves the decoder here and the escape reader of the INI code.
 */
#include "persistence/HexText.h"

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

AnsiString BytesToHex(const QByteArray& bytes)
{
    // Output digits are always upper case. For byte 0xA7, b >> 4 is 10 and gives 'A', and b & 0xF
    // is 7 and gives '7'.
    static constexpr char digits[] = "0123456789ABCDEF";
    AnsiString out;
    out.resize(static_cast<std::size_t>(bytes.size()) * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[static_cast<std::size_t>(2 * i)] = digits[b >> 4];
        out[static_cast<std::size_t>(2 * i + 1)] = digits[b & 0xF];
    }
    return out;
}

bool HexToBytes(std::string_view hex, QByteArray& bytes)
{
    bytes.clear();
    // An odd length is refused before anything is decoded.
    if (hex.size() % 2 != 0)
        return false;
    bytes.resize(static_cast<qsizetype>(hex.size() / 2));
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]);
        const int lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            // The partly filled result is cleared, so a false return always leaves bytes empty,
            // whichever check failed.
            bytes.clear();
            return false;
        }
        bytes[static_cast<qsizetype>(i / 2)] = static_cast<char>((hi << 4) | lo);
    }
    return true;
}
