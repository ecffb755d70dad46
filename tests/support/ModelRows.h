#pragma once

// A line model written as rows of captions: "A B|C" is two rows, keys A and B, then C.

#include "layout/TLetterLineModel.h"

#include <QString>
#include <QStringList>

namespace PanelRows {

inline QString rowsOf(const TLetterLineModel& m)
{
    QStringList rows;
    for (int r = 0; r < m.LineCount(); ++r) {
        QStringList keys;
        for (int i = 0; i < m.LetterCount(r); ++i)
            keys << QString::fromStdString(m.GetLetter(r, i)->Caption);
        rows << keys.join(' ');
    }
    return rows.join('|');
}

// How many keys all rows hold together.
inline int keyCount(const TLetterLineModel& m)
{
    int n = 0;
    for (int r = 0; r < m.LineCount(); ++r)
        n += m.LetterCount(r);
    return n;
}

} // namespace PanelRows
