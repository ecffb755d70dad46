/*
 * Turns a bitmap's saved bytes into upper-case hex text and back. Parsing checks each pair before
 * appending it, so the bitmap loads only after every pair has been read.
 */
#include "plugins/BitmapHex.h"

#include "layout/TBitmap.h"

QString BitmapToHexWideString(const TBitmap* bitmap)
{
    if (!bitmap)
        return {};
    return QString::fromLatin1(bitmap->SaveToBytes().toHex().toUpper());
}

void HexWideStringToBitmap(const QString& text, TBitmap* bitmap)
{
    if (!bitmap || text.isEmpty() || text.size() % 2 != 0)
        return;
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        bool ok = false;
        const int value = text.mid(i, 2).toInt(&ok, 16);
        // toInt would take "+f" or " f".
        if (!ok || !isxdigit(text.at(i).unicode() < 128 ? text.at(i).toLatin1() : 'g')
            || !isxdigit(text.at(i + 1).unicode() < 128 ? text.at(i + 1).toLatin1() : 'g'))
            return;
        // Example: "7F" gives 127 and "ff" gives 255, which is stored as the byte 0xFF.
        bytes.append(static_cast<char>(value));
    }
    bitmap->LoadFromBytes(bytes);
}
