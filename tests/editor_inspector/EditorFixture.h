#pragma once

// A small layout in a shown panel, as the editor's main window holds it, and helpers that write through
// the rows of a property grid.
#include "layout/LetterPanel.h"
#include "propertygrid/TPropertyGrid.h"

#include <QTest>

inline void fillPanel(TLetterPanel& panel)
{
    TLetterLineModel& m = *panel.LetterLineModel();
    panel.ClearLetterButtons();
    m.Clear();
    for (const char* row : {"A B C", "D E F"}) {
        const int r = m.AddLine();
        for (const QString& c : QString::fromLatin1(row).split(QLatin1Char(' ')))
            m.AddLetter(r, panel.CreateCaptionLetter(c.toStdString(), c.toLower().toStdString(), ltSimpleKey));
    }
    panel.resize(600, 200);
    panel.RebuildLetterButtons();
    panel.show();
    // A panel being shown builds its keys from the event loop; until then it only marks them out of
    // date. Build them now, as the running editor has them.
    QCoreApplication::sendPostedEvents(&panel, QEvent::MetaCall);
}

inline int gridRowOf(TPropertyGrid& grid, const QString& name)
{
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->GetPropertyName() == name)
            return r;
    }
    return -1;
}

// Writes as an editor control of the row does: through the row's property, which reports the change.
inline bool writeRow(TPropertyGrid& grid, const QString& name, const QVariant& value)
{
    const int row = gridRowOf(grid, name);
    if (row < 0)
        return false;
    TKwProperty* p = grid.GetRowProperty(row);
    if (value.typeId() == QMetaType::QString)
        p->SetStrValue(p->Instance, p->PropInfo, value.toString().toStdString());
    else
        p->SetOrdValue(p->Instance, p->PropInfo, value.toLongLong());
    return true;
}
