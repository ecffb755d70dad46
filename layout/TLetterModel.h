#pragma once

#include "layout/LetterPanelBasic.h"
#include "layout/TBitmap.h"
#include "persistence/StandardTypes.h"

#include <cstdint>
#include <memory>

class TClassSaveStream;
class TLetterLineModel;

// One key of a layout: captions and values for the plain, Shift, left-Alt, right-Alt and Control
// states, its kind, colours, font, width, picture and action name. Its published properties are the
// entries of a key block in layout files; the key writes and reads its own block, picture included.
//
// Strings hold Windows-1252 bytes. The key owns its LetterGlyph; Lines only points to the layout the
// key belongs to.
class TLetterModel : public TPersistent
{
public:
    // A key with the constructor values (type ltSimpleKey, width 1, clBtnFace, no picture).
    TLetterModel();
    // A key with every field zero, empty or nil, as the list reader creates it before reading.
    static std::unique_ptr<TLetterModel> createBlank();
    ~TLetterModel() override;
    TLetterModel(const TLetterModel&) = delete;
    TLetterModel& operator=(const TLetterModel&) = delete;

    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // Writes the key block: the 21 entries, then the picture block when the key has a bitmap and no
    // built-in picture.
    virtual void SaveToStream(TClassSaveStream& stream) const;
    // Reads one key block, picture included. False when no complete key block follows.
    virtual bool LoadFromStream(TClassSaveStream& stream);

    // The virtual-key code as the layout file holds it: computed from the key's type and, for a
    // character key, from the session's keymap; the stored code for ltKeyCodeOnly.
    std::uint8_t VirtualKeyCode() const;
    void SetVirtualKeyCode(std::uint8_t code);
    std::uint8_t StoredVirtualKeyCode() const
    {
        return m_virtualKeyCode;
    }
    // The row of the key in Lines; -1 when it has no layout or is in no row of it.
    std::int32_t Line() const;

    // A reference that empties when this key is destroyed: for code that meets a key on a click and
    // comes back to it later (a queued delivery, the end of a program's wait, a plug-in hook), when the
    // layout may have freed its keys meanwhile. Locked, it yields the key itself, not a copy: changes
    // made through it stay in the layout. Only the layout's own thread may use it.
    std::weak_ptr<TLetterModel> WeakReference() const;

    TBitmap* LetterGlyph() const
    {
        return m_letterGlyph.get();
    }
    void SetLetterGlyph(std::unique_ptr<TBitmap> glyph);
    std::unique_ptr<TBitmap> TakeLetterGlyph();
    // Sets InternalGlyphIndex. A key that showed a built-in picture carries it rendered as its
    // LetterGlyph; leaving the built-in pictures (index below 0) drops that rendering, so that it is
    // neither drawn nor saved as the key's own bitmap. A bitmap the key had without a built-in picture
    // stays.
    void SetInternalGlyphIndex(std::int32_t index);

    // A new field: vexpad's CopyKeyForDelivery (keyboard/delivery/LetterModelKeyboard.cpp) copies a key field by
    // field for a queued click; add it there too (TestKeyDelivery's copy test fails until then).
    AnsiString Caption;
    AnsiString LetterValue;
    AnsiString ShiftCaption;
    AnsiString ShiftValue;
    AnsiString ControlCaption;
    AnsiString ControlValue;
    AnsiString AltLCaption;
    AnsiString AltLValue;
    AnsiString AltRCaption;
    AnsiString AltRValue;
    AnsiString ActionName;
    AnsiString LetterFontName;
    std::int32_t LetterFontSize = 0;
    TFontStyles LetterFontStyle = 0;
    TLetterType LetterType = ltSimpleKey;
    std::int32_t WidthScale = 1;
    TColor LetterColor = clBlack;
    TColor Color = clBtnFace;
    std::int32_t InternalGlyphIndex = -1;
    TKwLPImageType InternalGlyphSize = TKwLPIT_16;
    TLetterLineModel* Lines = nullptr;

private:
    struct BlankTag
    {
    };
    explicit TLetterModel(BlankTag);

    // Accessors of the published LetterGlyph property: the key takes over an object assigned to it.
    TBitmap* letterGlyphProperty() const
    {
        return m_letterGlyph.get();
    }
    void setLetterGlyphProperty(TBitmap* glyph);
    bool loadPicture(TClassSaveStream& stream);

    std::uint8_t m_virtualKeyCode = 0;
    std::unique_ptr<TBitmap> m_letterGlyph;
    // Made by the first WeakReference (most keys are never asked); owns nothing. Declared last, so it
    // goes first: every reference is empty before any field of the key is destroyed.
    mutable std::shared_ptr<TLetterModel> m_lifetime;
};

const TTypeInfo& TypeInfo_TBitmap();
