#pragma once

#include "persistence/TKwPropertyInfo.h"
#include "persistence/TypeInfo.h"

#include <cstdint>
#include <vector>

// Name lookups and typed reads and writes of published properties. Names compare ignoring the case of
// the ASCII letters only. The typed operations call the property's accessors; writing a read-only
// property is a caller error and raises EOrvexError.

using TKwPropertyList = std::vector<TKwPropertyInfo>;

TMethod GetPublishedMethod(TObject* object, const AnsiString& name);
bool HasPublishedMethod(const TObject* object, const AnsiString& name);
bool IsReadOnlyProperty(const TPropInfo& info);
bool HasProperty(const TObject* object, const AnsiString& name);
// A copy of the first published property of that name; an empty descriptor (empty Name) when none.
TPropInfo GetPropInfoByName(const TObject* object, const AnsiString& name);
// One entry per published property whose kind is in the set, in name-index order.
TKwPropertyList GetPropertyList(const TObject* object, TTypeKinds kinds);

// Ordinal value: integer, character code, enumeration ordinal, set mask; for an object property the
// object's address (0 when unassigned).
std::int64_t GetOrdPropValue(const TObject* object, const TPropInfo& info);
double GetFloatPropValue(const TObject* object, const TPropInfo& info);
AnsiString GetStrPropValue(const TObject* object, const TPropInfo& info);
std::int64_t GetInt64PropValue(const TObject* object, const TPropInfo& info);
TMethod GetMethodPropValue(const TObject* object, const TPropInfo& info);
TObject* GetObjectPropValue(const TObject* object, const TPropInfo& info);

// Writes an ordinal, keeping only the bits the property's ordinal type holds (BYTE(300) stores 44).
void SetOrdPropValue(TObject* object, const TPropInfo& info, std::int64_t value);
// The value SetOrdPropValue stores for an integer of the property's type: its low bits (300 for a Byte
// gives 44, -5 gives 251); every other value as it is.
std::int64_t StoredOrdinal(const TPropInfo& info, std::int64_t value);
// Writes a float, rounded to the property's float type.
void SetFloatPropValue(TObject* object, const TPropInfo& info, double value);
void SetStrPropValue(TObject* object, const TPropInfo& info, const AnsiString& value);
void SetInt64PropValue(TObject* object, const TPropInfo& info, std::int64_t value);
void SetMethodPropValue(TObject* object, const TPropInfo& info, const TMethod& value);
void SetObjectPropValue(TObject* object, const TPropInfo& info, TObject* value);
