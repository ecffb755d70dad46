#pragma once

#include "persistence/AnsiString.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// Run-time descriptions of published properties: what the layout text writer and reader, and the
// property grid, know about an object. The tables are our own; they carry the declared type names
// (Byte, TColor, Boolean, ...) that reach the layout files and that no compiler reflection provides.

class TObject;
struct TClassInfo;

// Order is fixed: a kind's position is its bit in TTypeKinds.
enum TTypeKind : std::uint8_t
{
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
};

// A set of type kinds: bit n is the kind at position n.
class TTypeKinds
{
public:
    constexpr TTypeKinds() = default;
    constexpr TTypeKinds(std::initializer_list<TTypeKind> kinds)
    {
        for (TTypeKind k : kinds)
            m_bits |= 1u << k;
    }
    static constexpr TTypeKinds all()
    {
        TTypeKinds k;
        k.m_bits = (1u << (tkDynArray + 1)) - 1;
        return k;
    }
    constexpr bool contains(TTypeKind kind) const
    {
        return (m_bits >> kind) & 1u;
    }

private:
    std::uint32_t m_bits = 0;
};

enum TOrdType : std::uint8_t
{
    otSByte,
    otUByte,
    otSWord,
    otUWord,
    otSLong,
    otULong,
};

enum TFloatType : std::uint8_t
{
    ftSingle,
    ftDouble,
    ftExtended,
    ftComp,
    ftCurr,
};

enum TMethodKind : std::uint8_t
{
    mkProcedure,
    mkFunction,
};

// A method reference: the code of a published method and the object it is called on.
struct TMethod
{
    const void* Code = nullptr;
    TObject* Data = nullptr;

    friend bool operator==(const TMethod&, const TMethod&) = default;
};

// Type descriptor: kind, declared name and the data of its kind.
struct TTypeInfo
{
    TTypeKind Kind = tkUnknown;
    AnsiString Name;
    // tkInteger, tkChar, tkWChar, tkEnumeration
    TOrdType OrdType = otSLong;
    std::int64_t MinValue = 0;
    std::int64_t MaxValue = 0;
    // tkEnumeration: identifiers in ordinal order
    std::vector<AnsiString> Identifiers;
    // tkSet: the element enumeration
    const TTypeInfo* CompType = nullptr;
    // tkFloat
    TFloatType FloatType = ftDouble;
    // tkClass
    const TClassInfo* ClassType = nullptr;
    // tkMethod
    TMethodKind MethodKind = mkProcedure;
    std::vector<AnsiString> ParamList;
};

// Read accessor of a property; the member that matches the property's kind is set
// (ordinals, sets, characters and Int64 use Ord).
struct TGetProc
{
    std::int64_t (*Ord)(const TObject*) = nullptr;
    double (*Float)(const TObject*) = nullptr;
    AnsiString (*Str)(const TObject*) = nullptr;
    TObject* (*Obj)(const TObject*) = nullptr;
    TMethod (*Method)(const TObject*) = nullptr;
};

// Write accessor; all members null means the property is read-only.
struct TSetProc
{
    void (*Ord)(TObject*, std::int64_t) = nullptr;
    void (*Float)(TObject*, double) = nullptr;
    void (*Str)(TObject*, const AnsiString&) = nullptr;
    void (*Obj)(TObject*, TObject*) = nullptr;
    void (*Method)(TObject*, const TMethod&) = nullptr;

    bool isNone() const
    {
        return !Ord && !Float && !Str && !Obj && !Method;
    }
};

// Property descriptor. Index is "none" (the minimum 32-bit integer) for every layout class.
struct TPropInfo
{
    static constexpr std::int32_t NoIndex = INT32_MIN;

    const TTypeInfo* PropType = nullptr;
    TGetProc GetProc;
    TSetProc SetProc;
    const void* StoredProc = nullptr;
    std::int32_t Index = NoIndex;
    std::int32_t Default = INT32_MIN;
    std::int16_t NameIndex = 0;
    AnsiString Name;
};

// Code of a published method. The writer and reader call SaveToStream/LoadFromStream through it after
// casting back to the signature the method was registered with.
using TPublishedCode = void (*)();

struct TPublishedMethod
{
    AnsiString Name;
    TPublishedCode Code = nullptr;
};

// Class descriptor: name, parent, full property list (parent's first, then the class's own in
// declaration order; a property's position is its NameIndex) and the class's own published methods.
struct TClassInfo
{
    AnsiString ClassName;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropInfo> Properties;
    std::vector<TPublishedMethod> Methods;
    // Creates a blank instance (every field zero, empty or nil), as the list reader needs; null when
    // the class cannot be created that way.
    TObject* (*CreateBlank)() = nullptr;

    bool inheritsFrom(const TClassInfo* other) const;
    // The code of the published method of that name (ASCII case ignored) in this class or an ancestor.
    TPublishedCode findMethod(const AnsiString& name) const;
    // The name of the published method with that code in this class or an ancestor; empty when none.
    AnsiString methodName(const void* code) const;
};

// Root of every object that has a class descriptor.
class TObject
{
public:
    virtual ~TObject() = default;
    // The object's class descriptor; a plain TObject has none.
    virtual const TClassInfo* ClassInfo() const
    {
        return nullptr;
    }
    AnsiString ClassName() const;
    bool InheritsFrom(const TClassInfo& info) const;
};

// Base of objects with published properties. Publishes nothing itself.
class TPersistent : public TObject
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
};
