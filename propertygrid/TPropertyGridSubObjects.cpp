// The sub-object rows of object-valued properties: a nested grid in the value cell, or the sub-object's
// properties as rows right below.
#include "propertygrid/TPropertyGrid.h"

#include "persistence/Kwobjecttools.h"
#include "propertygrid/TPropertyDetailButton.h"
#include "propertygrid/TPropertyLabel.h"

#include <exception>

// The opened flag chooses between closing and opening, and SubPolity chooses between inline and
// new rows. A null sub-object opens nothing, and an exception while reading it is shown at the
// button as a refusal.
void TPropertyGrid::subObjectOpenedChange(TPropertyDetailButton* button, bool opened, TKwProperty* property)
{
    if (!property || !property->Instance || SubPolity == spNoSub)
        return;
    // Rows below may go: what was typed into them goes into their object first.
    ApplyPendingInput();
    TObject* subObject = nullptr;
    try {
        subObject = GetObjectPropValue(property->Instance, property->PropInfo);
    } catch (const std::exception& e) {
        refused(button, QString::fromUtf8(e.what()));
        return;
    }
    if (SubPolity == spInline) {
        if (!opened)
            CloseInline(button, property);
        else if (subObject)
            OpenInline(button, subObject);
    } else {
        if (!opened)
            CloseNewLines(button, property);
        else if (subObject)
            OpenNewLines(button, subObject);
    }
}

void TPropertyGrid::OpenInline(TPropertyDetailButton* button, TObject* subObject)
{
    int c = 0;
    int r = 0;
    if (!FindControl(button, c, r))
        return;
    auto* nested = new TPropertyGrid(viewport());
    SetCellControl(1, r, nested);
    nested->Images = Images;
    nested->setPalette(palette());
    nested->Types = Types;
    nested->SetObject(subObject);
    // The row grows to fit the nested grid. For example, 5 nested rows at a default height of 20
    // give 5 * 22 = 110.
    SetRowHeight(r, nested->RowCount() * (DefaultRowHeight() + 2));
    const int w = ColWidth(1);
    const int d = DefaultColWidth();
    // Column 1 takes over the default width less 21, and the nested grid splits that width in two.
    // For example, w = 200 and d = 150 give 329 for column 1 and 164 for each nested column.
    SetDefaultColWidth(20);
    SetColWidth(1, w + d - 21);
    nested->SetDefaultColWidth((w + d - 21) / 2);
    PlaceControls();
    nested->PlaceControls();
    raiseChanged();
}

void TPropertyGrid::CloseInline(TPropertyDetailButton* button, TKwProperty* property)
{
    int c = 0;
    int r = 0;
    if (!FindControl(button, c, r))
        return;
    // Only an exact TPropertyGrid is cleared. Clearing it writes its pending input into the
    // sub-object before the label replaces it.
    if (auto* nested = qobject_cast<TPropertyGrid*>(GetCellControl(1, r));
        nested && nested->metaObject() == &TPropertyGrid::staticMetaObject)
        nested->SetObject(nullptr);
    auto* label = new TPropertyLabel(viewport());
    SetCellControl(1, r, label);
    label->Bind(property);
    SetRowHeight(r, DefaultRowHeight());
    SetDefaultColWidth(viewport()->width() / 2);
    PlaceControls();
    raiseChanged();
}

void TPropertyGrid::OpenNewLines(TPropertyDetailButton* button, TObject* subObject)
{
    // These resets run even when the sub-object has no rows to show.
    SetDefaultRowHeight(DefaultRowHeight());
    SetDefaultColWidth(viewport()->width() / 2);
    auto properties = collectProperties(subObject);
    if (properties.empty())
        return;
    const int n = static_cast<int>(properties.size());
    int c = 0;
    int r = 0;
    if (!FindControl(button, c, r))
        return;
    // SubRowCount records how many rows CloseNewLines must remove again.
    if (TKwProperty* owner = GetRowProperty(r))
        owner->SubRowCount = n;
    InsertCellRows(r + 1, n);
    for (int k = 0; k < n; ++k) {
        SetRowProperty(r + 1 + k, std::move(properties[static_cast<std::size_t>(k)]));
        // A null translator is passed to BuildRow for these rows.
        BuildRow(1, r + 1 + k, nullptr);
        PlaceControls();
    }
    raiseChanged();
}

void TPropertyGrid::CloseNewLines(TPropertyDetailButton* button, TKwProperty* property)
{
    int c = 0;
    int r = 0;
    if (!FindControl(button, c, r))
        return;
    for (int i = 0; i < property->SubRowCount; ++i)
        DeleteCellRow(r + 1);
    property->SubRowCount = 0;
    PlaceControls();
    raiseChanged();
}
