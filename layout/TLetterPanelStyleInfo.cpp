/*
 * Builds the translated display names of the layout styles once, at construction, and hands them
 * out by style value; a style at or past the list's length gets an empty string.
 */
#include "layout/TLetterPanelStyleInfo.h"

#include <QCoreApplication>

TLetterPanelStyleInfo::TLetterPanelStyleInfo()
{
    FillStyleNames();
}

void TLetterPanelStyleInfo::FillStyleNames()
{
    auto tr = [](const char* text) {
        return QCoreApplication::translate("TLetterPanelStyleInfo", text);
    };
    m_names = {
        tr("Nutzerdefiniert"),
        tr("einfaches Alphabet"),
        tr("einfache Schreibmaschiene"),
        tr("nur ganze Zahlen"),
        tr("nur Zahlen"),
        tr("Standard: deutsch"),
        tr("Standard: UK"),
        tr("Standard: US"),
        tr("Standard: französisch"),
    };
}

QString TLetterPanelStyleInfo::GetStyleName(TLetterPanelStyle style) const
{
    return style < m_names.size() ? m_names.at(style) : QString();
}
