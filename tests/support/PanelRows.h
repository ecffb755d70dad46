#pragma once

// A panel's layout written and read as rows of captions: "A B|C" is two rows, keys A and B, then C.

#include "ModelRows.h"

#include "layout/TLetterPanel.h"

#include <QString>

namespace PanelRows {

inline void setRows(TLetterPanel& panel, const QString& layout)
{
    TLetterLineModel& m = *panel.LetterLineModel();
    panel.ClearLetterButtons();
    m.Clear();
    for (const QString& row : layout.split('|')) {
        const int r = m.AddLine();
        for (const QString& c : row.split(' ', Qt::SkipEmptyParts))
            m.AddLetter(r, panel.CreateCaptionLetter(c.toStdString(), c.toStdString(), ltSimpleKey));
    }
    panel.RebuildLetterButtons();
}

inline QString rowsOf(const TLetterPanel& panel)
{
    return rowsOf(*panel.LetterLineModel());
}

inline int keyCount(const TLetterPanel& panel)
{
    return keyCount(*panel.LetterLineModel());
}

inline TLetterModel* find(const TLetterPanel& panel, const QString& caption)
{
    const TLetterLineModel& m = *panel.LetterLineModel();
    for (int r = 0; r < m.LineCount(); ++r)
        for (int i = 0; i < m.LetterCount(r); ++i)
            if (QString::fromStdString(m.GetLetter(r, i)->Caption) == caption)
                return m.GetLetter(r, i);
    return nullptr;
}

} // namespace PanelRows
