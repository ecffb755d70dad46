#pragma once

#include "layout/LetterPanelBasic.h"

#include <QString>
#include <QStringList>

// The display names of the built-in layout styles, indexed by TLetterPanelStyle. Lists that offer the
// styles take them from lpsSimple to lpsStandardFrench; lpsOwner is never offered.
class TLetterPanelStyleInfo
{
public:
    TLetterPanelStyleInfo();
    virtual ~TLetterPanelStyleInfo() = default;

    virtual void FillStyleNames();
    QString GetStyleName(TLetterPanelStyle style) const;

protected:
    QStringList m_names;
};
