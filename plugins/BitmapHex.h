#pragma once

#include <QString>

class TBitmap;

// A key's picture as text: its BMP file bytes, two upper-case hexadecimal digits per byte, high half
// first; what a layout file's picture block holds.
QString BitmapToHexWideString(const TBitmap* bitmap);
// Loads the bitmap from such text (either case). Nothing happens without a bitmap, for empty text, for
// an odd number of characters, for a character that is no hexadecimal digit, or when the bytes are no
// readable BMP (the bitmap then stays as it was).
void HexWideStringToBitmap(const QString& text, TBitmap* bitmap);
