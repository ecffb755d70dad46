#pragma once

#include "persistence/TypeInfo.h"

// A copy of one property descriptor, as held by the entries of a property list.
class TKwPropertyInfo : public TPersistent
{
public:
    TKwPropertyInfo() = default;
    explicit TKwPropertyInfo(const TPropInfo& info);

    // The descriptor this entry copies.
    TPropInfo propInfo() const;

    const TTypeInfo* PropType = nullptr;
    TGetProc GetProc;
    TSetProc SetProc;
    const void* StoredProc = nullptr;
    std::int32_t Index = TPropInfo::NoIndex;
    std::int32_t Default = INT32_MIN;
    std::int16_t NameIndex = 0;
    AnsiString Name;
};
