#pragma once

// Stand-in classes for the object text tests.
//
// The persistence library must be testable below the layout model; these fixtures describe themselves with the same
// class names, property names, declared type names and constructor values as a key, a line model and the
// layout option container, so that what they write is a real layout text and what they read follows the
// same paths (a key reads and writes its own block through published LoadFromStream/SaveToStream).
// A few extra classes carry every other property kind the writer and reader know.

#include "persistence/StandardTypes.h"
#include "persistence/TypeInfo.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

class TClassSaveStream;
class TestLineModel;

// The identifiers a key's type takes in layout files, in ordinal order.
enum TestLetterType : std::uint8_t
{
    ltNone,
    ltSimpleKey,
    ltMultipleSimpleKeys,
    ltUniCodeKey,
    ltMultipleUniCodeKeys,
    ltShift,
    ltAltL,
    ltAltR,
    ltControl,
    ltTab,
    ltEnter,
    ltSpace,
    ltBackSpace,
    ltESC,
    ltKeyCodeOnly,
    ltMultipleKeyCodes,
    ltAction,
    ltInternalAction,
    ltToggleAction,
    ltToggle,
};

enum TestImageType : std::uint8_t
{
    TKwLPIT_16,
    TKwLPIT_32,
};

const TTypeInfo& TypeInfo_TLetterType();
const TTypeInfo& TypeInfo_TKwLPImageType();

// "TBitmap": publishes nothing; its data is a BMP file image kept byte for byte.
class TestBitmap : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // False for a damaged image (no BMP file header, or a header size that disagrees with the data).
    bool loadFromBytes(const QByteArray& image);
    const QByteArray& image() const
    {
        return m_image;
    }
    // A valid 24-bit BMP file image of width x height pixels whose colours follow from seed.
    static QByteArray makeImage(int width, int height, int seed = 0);

private:
    QByteArray m_image;
};

// "TLetterModel": one key with its 24 published properties, the first 21 of which are its file entries.
class TestLetterModel : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // A key with the constructor values (ltSimpleKey, WidthScale 1, clBtnFace, InternalGlyphIndex -1).
    static std::unique_ptr<TestLetterModel> create();
    // A key as the list reader creates it: every field zero, empty or nil.
    static std::unique_ptr<TestLetterModel> createBlank();

    // The kinds a key writes (no object, method, interface or other kinds).
    static TTypeKinds writtenKinds();

    // Computed like the real key; a character key maps letters and digits to their own upper-case code
    // instead of asking the keyboard mapping of the machine, so that the tests do not depend on it.
    std::uint8_t virtualKeyCode() const;
    void setVirtualKeyCode(std::uint8_t code)
    {
        m_storedVirtualKeyCode = code;
    }
    std::int32_t line() const;
    TestBitmap* letterGlyph() const
    {
        return m_letterGlyph.get();
    }
    void setLetterGlyph(TestBitmap* glyph)
    {
        m_letterGlyph.reset(glyph);
    }

    AnsiString m_caption;
    AnsiString m_letterValue;
    AnsiString m_shiftCaption;
    AnsiString m_shiftValue;
    AnsiString m_controlCaption;
    AnsiString m_controlValue;
    AnsiString m_altLCaption;
    AnsiString m_altLValue;
    AnsiString m_altRCaption;
    AnsiString m_altRValue;
    AnsiString m_actionName;
    AnsiString m_letterFontName;
    std::int32_t m_letterFontSize = 0;
    TFontStyles m_letterFontStyle = 0;
    TestLetterType m_letterType = ltNone;
    std::int32_t m_widthScale = 0;
    std::uint8_t m_storedVirtualKeyCode = 0;
    TColor m_letterColor = 0;
    TColor m_color = 0;
    std::int32_t m_internalGlyphIndex = 0;
    TestImageType m_internalGlyphSize = TKwLPIT_16;
    TestLineModel* m_lines = nullptr; // not owned

private:
    std::unique_ptr<TestBitmap> m_letterGlyph;
};

// "TLetterLineModel": the nine panel options and the rows of keys, which it owns.
class TestLineModel : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // The constructor values: AutoFill and Transparent on, clBtnFace, no margins.
    TestLineModel();

    using Row = std::vector<std::unique_ptr<TestLetterModel>>;
    std::vector<Row> rows;
    std::int32_t lineOfLetter(const TestLetterModel* key) const;
    std::size_t keyCount() const;

    bool m_autoFill = true;
    bool m_autoUpperCaption = false;
    bool m_transparent = true;
    bool m_uniCode = false;
    TColor m_backgroundColor = clBtnFace;
    std::int32_t m_marginLeft = 0;
    std::int32_t m_marginTop = 0;
    std::int32_t m_marginWidth = 0;
    std::int32_t m_marginHeight = 0;
};

// "TOXLayoutOptionContainer": the layout options written before the line model.
class TestLayoutOptions : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    void reset();

    float m_aspectRatio = 0;
    TAlign m_align = alNone;
    bool m_actAsApplicationBar = false;
};

// Writes a whole layout text: the option block, directly followed by the line-model block with one
// NEWLETTERLINE list per row, every key writing itself.
void saveLayout(TClassSaveStream& stream, const TestLayoutOptions& options, const TestLineModel& model);
// The line-model block alone.
void saveLineModel(TClassSaveStream& stream, const TestLineModel& model);
// Reads a layout text the way the whole-file load does: the option block when the text starts with one
// (otherwise from the start again, with reset options), then the line-model block and its rows. False
// for a text that does not read; conversion and stream errors leave as exceptions, as they leave the
// reader.
bool loadLayout(TClassSaveStream& stream, TestLayoutOptions& options, TestLineModel& model);
// Reads one line-model block at the current position into an emptied model.
bool loadLineModel(TClassSaveStream& stream, TestLineModel& model);

// The complete layout text of one row with one key, byte for byte: a new key whose caption is "a" under
// new layout options and a new line model (44 lines, CR LF, no line end after the last ");").
QByteArray oneKeyLayoutText();

// "TChildObject": held by TAllKinds as a nested object.
class TestChildObject : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    AnsiString m_caption;
    std::int32_t m_size = 0;
};

// "TAllKinds": one published property of every kind, a nested object, a read-only property, a property
// with an umlaut in its name, setters that raise, and published methods for its event.
class TestAllKinds : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    TestAllKinds();

    // Published methods: an event handler and a second one to switch to.
    static void handleClick(TObject* self);
    static void handleOther(TObject* self);

    std::int32_t count() const
    {
        return 7;
    }
    TestChildObject* child() const
    {
        return m_child.get();
    }
    TestChildObject* spare() const
    {
        return m_spare.get();
    }
    void setChild(TestChildObject* child)
    {
        m_child.reset(child);
    }
    void setSpare(TestChildObject* spare)
    {
        m_spare.reset(spare);
    }
    // Raise EConvertError for the value "boom" (string) or a negative value (Checked).
    void setStrict(const AnsiString& value);
    void setChecked(std::int32_t value);
    AnsiString strict() const
    {
        return m_strict;
    }
    std::int32_t checked() const
    {
        return m_checked;
    }

    AnsiString m_text;
    AnsiString m_short;
    AnsiString m_wide;
    AnsiString m_name;
    std::int32_t m_number = 0;
    std::int64_t m_big = 0;
    std::int8_t m_tiny = 0;
    std::uint8_t m_byte = 0;
    std::uint16_t m_word = 0;
    std::uint32_t m_cardinal = 0;
    std::uint8_t m_letter = 0;
    std::uint16_t m_wideLetter = 0;
    bool m_flag = false;
    TAlign m_align = alNone;
    float m_ratio = 0;
    double m_precise = 0;
    TFontStyles m_styles = 0;
    TMethod m_onClick;
    std::int32_t m_interface = 0;
    std::int32_t m_unknown = 0;
    std::int32_t m_variant = 0;
    std::int32_t m_hoehe = 0;

private:
    AnsiString m_strict;
    std::int32_t m_checked = 0;
    std::unique_ptr<TestChildObject> m_child;
    std::unique_ptr<TestChildObject> m_spare;
};

// "TEmpty": publishes nothing.
class TestEmptyObject : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
};

// "TListItem": a list item without LoadFromStream/SaveToStream, written and read as a plain block.
class TestListItem : public TPersistent
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    static std::unique_ptr<TestListItem> createBlank();
    static void touch(TObject* self);

    AnsiString m_caption;
    std::int32_t m_size = 0;
};

// "TDerivedItem": a TListItem with one more property (ancestors' properties come first).
class TestDerivedItem : public TestListItem
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    std::int32_t m_extra = 0;
};
