#pragma once

#include "plugins/orvex_plugin.h"

#include <QString>

// Texts across the plug-in boundary. A text from a plug-in is read up to its first 0 unit, whatever
// its length prefix says: a plug-in that built its string by hand must not make the host read beyond it.
QString BStrToQString(const OrvexChar16* text);
// A new BSTR (NULL for the empty text); the receiver frees it.
BSTR QStringToBStr(const QString& text);

// The host's variable for one text out-parameter: NULL before the call, freed after the text was
// copied, so nothing the plug-in does with it (keep, free, replace) leads to a double free.
class BStrResult
{
public:
    BStrResult() = default;
    ~BStrResult()
    {
        SysFreeString(m_value);
    }
    BStrResult(const BStrResult&) = delete;
    BStrResult& operator=(const BStrResult&) = delete;

    BSTR* out()
    {
        return &m_value;
    }
    QString text() const
    {
        return BStrToQString(m_value);
    }

private:
    BSTR m_value = nullptr;
};
