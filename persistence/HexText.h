#pragma once

#include "persistence/AnsiString.h"

#include <QByteArray>

#include <string_view>

// The hexadecimal form of binary data in layout texts: two hex digits per byte, most significant first.
AnsiString BytesToHex(const QByteArray& bytes);
// Lower-case digits are accepted; an odd count or a non-hex character gives false.
bool HexToBytes(std::string_view hex, QByteArray& bytes);
// The value of one hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);
