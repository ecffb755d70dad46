/*
 * Converts texts between QString and the plug-in boundary's BSTR, with a null pointer standing for
 * the empty text both ways.
 */
#include "plugins/BStr.h"

QString BStrToQString(const OrvexChar16* text)
{
    if (!text)
        return {};
    return QString::fromUtf16(text);
}

BSTR QStringToBStr(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    return SysAllocStringLen(reinterpret_cast<const OrvexChar16*>(text.utf16()),
                             static_cast<std::uint32_t>(text.size()));
}
