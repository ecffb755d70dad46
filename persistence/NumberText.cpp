/*
 * Converts between numbers and the text forms persistence uses. Integers may carry a '$' hex
 * prefix. Floats are written in a general 15-digit format with a chosen decimal separator and read
 * back with either separator. parseInteger does the shared scanning into an unsigned magnitude,
 * and TryStrToInt and TryStrToInt64 apply the sign and range rules of their width.
 * FloatToStrGeneral takes digits and exponent from std::to_chars scientific output and lays them
 * out itself.
 */
#include "persistence/NumberText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Parses sign, '$'-hex or decimal digits into a magnitude; false when anything else stands in the text.
bool parseInteger(std::string_view text, bool& negative, bool& hex, std::uint64_t& magnitude)
{
    std::size_t i = 0;
    // Only spaces are skipped, and only before the sign; a blank after the sign or after the
    // digits, as in "- 5" or "5 ", fails the digit loop.
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    // Text that ends after the sign or '$' ("", "-", "$") has no digits and fails.
    if (i >= text.size())
        return false;
    magnitude = 0;
    const int base = hex ? 16 : 10;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Tests whether magnitude*base+d would exceed 2^64-1 before computing it, so the magnitude
        // never wraps; decimal 18446744073709551616 is refused at its last digit.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(d)) / base)
            return false;
        magnitude = magnitude * base + static_cast<std::uint64_t>(d);
    }
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value)
{
    bool negative, hex;
    std::uint64_t m;
    if (!parseInteger(text, negative, hex, m))
        return false;
    if (hex) {
        // Hex keeps 32-bit two's-complement bits: "$FFFFFFFF" gives -1, "-$1" gives 0xFFFFFFFF and
        // so -1, and "$100000000" fails.
        if (m > 0xFFFFFFFFull)
            return false;
        const auto bits = static_cast<std::uint32_t>(negative ? (0u - static_cast<std::uint32_t>(m)) : m);
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    if (negative) {
        // The negative limit is one larger than the positive one: "-2147483648" is accepted,
        // "2147483648" is not.
        if (m > 2147483648ull)
            return false;
        value = static_cast<std::int32_t>(-static_cast<std::int64_t>(m));
    } else {
        if (m > 2147483647ull)
            return false;
        value = static_cast<std::int32_t>(m);
    }
    return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    bool negative, hex;
    std::uint64_t m;
    if (!parseInteger(text, negative, hex, m))
        return false;
    if (hex) {
        // Any 64-bit hex magnitude is accepted; its bits, negated by unsigned wrap when a '-' came
        // first, become the value, so "$FFFFFFFFFFFFFFFF" gives -1.
        const std::uint64_t bits = negative ? (0ull - m) : m;
        value = static_cast<std::int64_t>(bits);
        return true;
    }
    if (negative) {
        if (m > 9223372036854775808ull)
            return false;
        // The magnitude 2^63 is set directly because negating it as an int64 would overflow.
        value = m == 9223372036854775808ull ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(m);
    } else {
        if (m > 9223372036854775807ull)
            return false;
        value = static_cast<std::int64_t>(m);
    }
    return true;
}

char DecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // A locale whose decimal point is several characters or non-ASCII falls back to '.'.
    if (point.size() == 1 && point.at(0).unicode() < 128)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

AnsiString FloatToStrGeneral(double value, char decimalSeparator)
{
    // Negative zero also compares equal to 0 and is written "0".
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[64];
    // 15 significant digits in scientific form give the digits and the decimal exponent.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    const std::size_t e = sci.find('e');
    // The exponent is read from the already rounded text, so when rounding to 15 digits carries
    // into a new leading digit, the exponent already counts it.
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string mantissa = sci.substr(0, e);
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    // Trailing zeros are trimmed: 1234.5 gives "1.23450000000000e+03", so digits "12345" and
    // exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponent form is used from 1E15 upwards and below 1E-5: with ',' as separator, 1.5e20 gives
    // "1,5E20". 999999999999999 and 0.00001 stay plain.
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        // Digits shorter than the integer part are padded with zeros: 100 has digits "1" and
        // intLen 3, giving "100"; 1234.5 splits into "1234" and "5".
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen);
            out += decimalSeparator;
            out += digits.substr(intLen);
        }
    } else {
        // With exponent -4, 0.00012 becomes "0", the separator, three zeros, then "12".
        out += '0';
        out += decimalSeparator;
        out += std::string(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

bool TryStrToFloatAnySeparator(std::string_view text, double& value)
{
    auto isBlank = [](char c) {
        return c == ' ' || c == '\r' || c == '\n';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    std::string s(text);
    bool negative = false;
    std::size_t start = 0;
    // The sign comes off before from_chars, which takes no leading '+', and is applied to the
    // result, so "-0" yields negative zero.
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        start = 1;
    }
    int separators = 0;
    for (std::size_t i = start; i < s.size(); ++i) {
        char& c = s[i];
        // Either separator becomes the '.' that from_chars expects; a second one, as in "1.000,5",
        // fails below.
        if (c == ',' || c == '.') {
            c = '.';
            ++separators;
        } else if (c == '+' || c == '-') {
            // A sign past the leading one belongs to an exponent; from_chars would take "--5" as -5.
            if (i == start || (s[i - 1] != 'e' && s[i - 1] != 'E'))
                return false;
        } else if (!((c >= '0' && c <= '9') || c == 'e' || c == 'E')) {
            return false; // no "inf", "nan", hex floats or thousands separators
        }
    }
    // start reaching the end catches a lone sign.
    if (separators > 1 || start >= s.size())
        return false;
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    // Out-of-range text such as "1e400" makes from_chars report an error, and text it stops short
    // of, like the bare 'e' in "1e", leaves ptr before the end; both fail.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    value = negative ? -v : v;
    return true;
}
