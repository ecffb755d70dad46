#pragma once

#include "persistence/TypeInfo.h"

#include <QString>

#include <cstdint>
#include <functional>

enum TPropertyChangeKind
{
    PCK_NewAssigned,
    PCK_NewObject,
    PCK_NewValue,
};

class TKwProperty;
using TPropertyChangedEvent = std::function<void(TKwProperty* sender, TPropertyChangeKind changeKind)>;

// One published property of one object, and the writes the editor controls make into it. A write reports
// a change only when the value read back after it differs from the value read before it: the property
// may store something else than was asked (a Byte written 300 holds 44, a Single never equals the
// double it was given).
//
// A handler of OnValueChanged may free this object (the grid rebuilding its rows): the setters touch
// nothing of it after raising the event.
class TKwProperty
{
public:
    TKwProperty() = default;
    TKwProperty(TObject* instance, const TPropInfo& info);

    void SetInstance(TObject* instance);

    void SetOrdValue(TObject* instance, const TPropInfo& info, std::int64_t value);
    void SetFloatValue(TObject* instance, const TPropInfo& info, double value);
    void SetStrValue(TObject* instance, const TPropInfo& info, const AnsiString& value);
    void NotifyValueChanged();

    bool IsReadOnly() const;
    bool HasType() const;
    QString GetPropertyName() const;
    QString GetTypeName() const;
    TTypeKind Kind() const;
    // The type is named "Boolean", ignoring case.
    bool IsBoolean() const;

    TObject* Instance = nullptr;
    TPropInfo PropInfo;
    int SubRowCount = 0;
    TPropertyChangedEvent OnObjectChanged;
    TPropertyChangedEvent OnValueChanged;
};
