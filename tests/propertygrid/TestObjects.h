#pragma once

#include "persistence/StandardTypes.h"

// Objects with a published property of every kind the grid shows, for the property grid's tests.

enum TSample : std::uint8_t
{
    saFirst,
    saSecond,
    saThird,
};

const TTypeInfo& TypeInfo_TSample();
// An enumeration with the identifiers False and True that is not Boolean by name.
const TTypeInfo& TypeInfo_TBoolish();

class TSampleChild : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    std::int32_t Size = 3;
    AnsiString Title = "Kind";
};

class TSampleObject : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    std::int32_t Count() const
    {
        return m_count;
    }
    void SetCount(std::int32_t value)
    {
        m_count = value;
        ++CountWrites;
    }
    std::int32_t Fixed() const
    {
        return 42;
    }

    std::uint8_t Small = 7;
    std::int8_t Tiny = 0;
    float Ratio = 0.1f;
    double Precise = 2.5;
    AnsiString Text = "Gr\xFC\xDF"
                      "e"; // Windows-1252
    bool Flag = true;
    std::uint8_t Boolish = 1;
    TSample Sample = saSecond;
    TFontStyles Styles = fontStyleBit(fsBold) | fontStyleBit(fsItalic);
    char Letter = 'x';
    TSampleChild* Child = nullptr;
    TSampleChild* Empty = nullptr;
    int CountWrites = 0;

private:
    std::int32_t m_count = 7;
};
