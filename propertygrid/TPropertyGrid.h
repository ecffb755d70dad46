#pragma once

#include "persistence/StandardTypes.h"
#include "propertygrid/TControlGrid.h"
#include "propertygrid/TKwProperty.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAbstractPropertyTranslator;
class TImageList;
class TPropertyDetailButton;
class TPropertyLabel;

enum TPropertyGridSubPolity
{
    spInline,
    spNewLines,
    spNoSub,
};

using TExtendedEditEvent = std::function<void(QObject* sender, TKwProperty* classProperty)>;

// Shows the published properties of one object, in the order the class declares them (ancestors
// first), as rows of a label (the translated display name) and an editor control that writes changes
// back. Showing another object of the same class re-binds the existing controls instead of building new
// ones; the key inspector does that on every click. Object-valued rows can open their sub-object inline or as new rows
// below.
class TPropertyGrid : public TControlGrid
{
    Q_OBJECT

public:
    explicit TPropertyGrid(QWidget* parent = nullptr);
    ~TPropertyGrid() override;

    // Input typed into an editor and not yet confirmed goes into the object shown first, as leaving the
    // editor would write it; so it does before RefreshValues fills the editors anew.
    void SetObject(TObject* object);
    void RefreshValues();
    // Writes what the user typed into an editor and has not confirmed yet into the object it was typed
    // for, with the refusals that Enter gives.
    void ApplyPendingInput();
    TKwProperty* GetRowProperty(int row) const;
    // Takes the property over; the row's previous one is freed after its controls are unbound.
    void SetRowProperty(int row, std::unique_ptr<TKwProperty> property);
    void BuildRow(int col, int row, const TAbstractPropertyTranslator* translator);
    void RefreshRow(int col, int row);
    // Narrows what the user may enter into the integer editor of a property (named in any letter case)
    // below what its type allows; input outside is refused with a message (OnInputRefused). For rows
    // built or re-bound from then on.
    void SetValueRange(const QString& propertyName, std::int64_t minimum, std::int64_t maximum);

    void PlaceControl(QWidget* control, const QRect& rect, int row, int col) override;
    void MoveCellRow(int from, int to) override;
    void DeleteCellRow(int row) override;
    void ClearCells() override;

    // Sub-object rows.
    void OpenInline(TPropertyDetailButton* button, TObject* subObject);
    void CloseInline(TPropertyDetailButton* button, TKwProperty* property);
    void OpenNewLines(TPropertyDetailButton* button, TObject* subObject);
    void CloseNewLines(TPropertyDetailButton* button, TKwProperty* property);

    TObject* InspectedObject = nullptr;
    const TClassInfo* LastClass = nullptr;
    TTypeKinds Types{
        tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkWChar, tkLString, tkWString, tkInt64};
    TColor ReadOnlyColor;
    TColor DefaultColor;
    const TImageList* Images = nullptr;
    bool ShowHints = false;
    TPropertyGridSubPolity SubPolity = spNoSub;

    std::function<void(QObject* sender)> OnChanged;
    TPropertyChangedEvent OnPropertyValueChanged;
    TExtendedEditEvent OnExtendedClassEdit;
    // An editor refused the user's input or the property refused the value (German message).
    std::function<void(QObject* sender, const QString& message)> OnInputRefused;

protected:
    bool event(QEvent* event) override;
    void ReleaseControl(QWidget* control) override;
    void SizeChanged() override;

private:
    std::vector<std::unique_ptr<TKwProperty>> collectProperties(TObject* object);
    std::unique_ptr<TKwProperty> makeProperty(TObject* object, const TPropInfo& info);
    bool hasSubObjectsOpen() const;
    void raiseChanged();
    void valueChanged(TKwProperty* sender, TPropertyChangeKind kind);
    void subObjectOpenedChange(TPropertyDetailButton* button, bool opened, TKwProperty* property);
    void setupEditor(QWidget* control, bool flat);
    void setupDetailButton(TPropertyDetailButton* button, TKwProperty* property, bool classRow, const QString& caption);
    void setupValueLabel(TPropertyLabel* label, TKwProperty* property, bool classRow);
    void setupRowLabel(int row, const TKwProperty& property, const TAbstractPropertyTranslator* translator);
    void applyBooleanGlyphs(QWidget* button) const;
    void refused(QWidget* control, const QString& message);

    std::vector<std::unique_ptr<TKwProperty>> m_rowProperties;
    // Lower-case property name: the values the user may enter.
    QHash<QString, std::pair<std::int64_t, std::int64_t>> m_valueRanges;
};
