/*
 * Presents one keyboard key to plug-ins as an ILetterModel. It is a C function table whose entries
 * find their wrapper through of(), then the key through key(). That key is null once the wrapper
 * is detached, when the key has been freed, or when the call is off the GUI thread. Without a key,
 * getters give fixed defaults and setters do nothing. Texts pass between BSTRs and the key's
 * AnsiStrings through QString, and pictures pass as hex text. Reference counts are kept but free
 * nothing, and TLetterModelIntfWrappers makes one wrapper per service use with a key and keeps
 * them all.
 */
#include "plugins/TLetterModelIntfWrapper.h"

#include "layout/TBitmap.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "plugins/BStr.h"
#include "plugins/BitmapHex.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <memory>

namespace {

// Every table entry goes through here, so the detach, expiry and thread checks of key() cover all
// fields alike.
TLetterModel* keyOf(ILetterModel* self)
{
    return TLetterModelIntfWrapper::of(self)->key();
}

void storeText(BSTR* result, const AnsiString& value)
{
    if (!result)
        return;
    // The new string is built before the caller's old one is freed and replaced; the caller then
    // owns it.
    BSTR fresh = QStringToBStr(ansiToUnicode(value));
    SysFreeString(*result);
    *result = fresh;
}

AnsiString ansiOf(BSTR value)
{
    return unicodeToAnsi(BStrToQString(value));
}

// Hands back the same pointer for IUnknown and ILetterModel and counts a reference as AddRef
// would; any other or null iid clears *object.
HRESULT queryInterface(ILetterModel* self, const OrvexGuid* iid, void** object)
{
    if (!object)
        return ORVEX_E_POINTER;
    if (iid
        && (std::memcmp(iid, &IID_IUnknown, sizeof(OrvexGuid)) == 0
            || std::memcmp(iid, &IID_ILetterModel, sizeof(OrvexGuid)) == 0)) {
        TLetterModelIntfWrapper::of(self)->AddRef();
        *object = self;
        return ORVEX_S_OK;
    }
    *object = nullptr;
    return ORVEX_E_NOINTERFACE;
}

std::uint32_t addRef(ILetterModel* self)
{
    return TLetterModelIntfWrapper::of(self)->AddRef();
}

std::uint32_t release(ILetterModel* self)
{
    return TLetterModelIntfWrapper::of(self)->Release();
}

// Text fields: getter leaves an empty text without a key, setter does nothing.
#define ORVEX_TEXT_FIELD(Field)                                                                                        \
    void get##Field(ILetterModel* self, BSTR* result)                                                                  \
    {                                                                                                                  \
        const TLetterModel* key = keyOf(self);                                                                         \
        storeText(result, key ? key->Field : AnsiString());                                                            \
    }                                                                                                                  \
    void set##Field(ILetterModel* self, BSTR value)                                                                    \
    {                                                                                                                  \
        if (TLetterModel* key = keyOf(self))                                                                           \
            key->Field = ansiOf(value);                                                                                \
    }

// Each line makes a getter and setter pair: Caption, for example, gives getCaption reading
// key->Caption and setCaption writing it converted to AnsiString.
ORVEX_TEXT_FIELD(Caption)
ORVEX_TEXT_FIELD(LetterValue)
ORVEX_TEXT_FIELD(ShiftCaption)
ORVEX_TEXT_FIELD(ShiftValue)
ORVEX_TEXT_FIELD(AltLCaption)
ORVEX_TEXT_FIELD(AltLValue)
ORVEX_TEXT_FIELD(AltRCaption)
ORVEX_TEXT_FIELD(AltRValue)
ORVEX_TEXT_FIELD(ControlCaption)
ORVEX_TEXT_FIELD(ControlValue)
ORVEX_TEXT_FIELD(ActionName)
ORVEX_TEXT_FIELD(LetterFontName)
#undef ORVEX_TEXT_FIELD

// Plain fields stored as they come, without a range check: that is the interface's contract.
#define ORVEX_VALUE_FIELD(Field, Type, Default, Stored)                                                                \
    Type get##Field(ILetterModel* self)                                                                                \
    {                                                                                                                  \
        const TLetterModel* key = keyOf(self);                                                                         \
        return key ? static_cast<Type>(key->Field) : Type(Default);                                                    \
    }                                                                                                                  \
    void set##Field(ILetterModel* self, Type value)                                                                    \
    {                                                                                                                  \
        if (TLetterModel* key = keyOf(self))                                                                           \
            key->Field = static_cast<Stored>(value);                                                                   \
    }

ORVEX_VALUE_FIELD(LetterType, std::uint8_t, ltSimpleKey, TLetterType)
ORVEX_VALUE_FIELD(LetterColor, std::int32_t, 0, TColor)
ORVEX_VALUE_FIELD(WidthScale, std::int32_t, 1, std::int32_t)
ORVEX_VALUE_FIELD(Color, std::int32_t, clBtnFace, TColor)
ORVEX_VALUE_FIELD(InternalGlyphSize, std::uint8_t, 0, TKwLPImageType)
ORVEX_VALUE_FIELD(InternalGlyphIndex, std::int32_t, -1, std::int32_t)
ORVEX_VALUE_FIELD(LetterFontSize, std::int32_t, 0, std::int32_t)
ORVEX_VALUE_FIELD(LetterFontStyle, std::uint8_t, 0, TFontStyles)
#undef ORVEX_VALUE_FIELD

std::uint8_t getVirtualKeyCode(ILetterModel* self)
{
    const TLetterModel* key = keyOf(self);
    // 0 without a key; the value is read through StoredVirtualKeyCode rather than a field.
    return key ? key->StoredVirtualKeyCode() : 0;
}

void setVirtualKeyCode(ILetterModel* self, std::uint8_t value)
{
    // Set through the key's method, not a plain field store like the macro fields.
    if (TLetterModel* key = keyOf(self))
        key->SetVirtualKeyCode(value);
}

std::int32_t getLine(ILetterModel* self)
{
    const TLetterModel* key = keyOf(self);
    // -1 without a key; the table has no setter for the line.
    return key ? key->Line() : -1;
}

void getLetterGlyph(ILetterModel* self, BSTR* result)
{
    const TLetterModel* key = keyOf(self);
    // Without a key the caller's variable is left as it is.
    if (!key || !result)
        return;
    // The picture is written as hex text; the caller's old string is freed only after the new one
    // exists.
    BSTR fresh = QStringToBStr(BitmapToHexWideString(key->LetterGlyph()));
    SysFreeString(*result);
    *result = fresh;
}

void setLetterGlyph(ILetterModel* self, BSTR value)
{
    TLetterModel* key = keyOf(self);
    const QString text = BStrToQString(value);
    // There is no way to remove a picture through the interface: empty text keeps it.
    if (!key || text.isEmpty())
        return;
    // The hex is decoded into an existing bitmap, so a key without a picture gets an empty one
    // first.
    if (!key->LetterGlyph())
        key->SetLetterGlyph(std::make_unique<TBitmap>());
    HexWideStringToBitmap(text, key->LetterGlyph());
}

// Filled by position, so the order must match ILetterModelVtbl member for member: 3 entries, 23
// getters, then 22 setters. Otherwise a plug-in calls the wrong function, and same-typed
// neighbours would not even fail to compile.
const ILetterModelVtbl kVtbl = {
    queryInterface,
    addRef,
    release,
    getCaption,
    getLetterValue,
    getShiftCaption,
    getShiftValue,
    getAltLCaption,
    getAltLValue,
    getAltRCaption,
    getAltRValue,
    getControlCaption,
    getControlValue,
    getVirtualKeyCode,
    getLetterType,
    getLetterColor,
    getWidthScale,
    getColor,
    getInternalGlyphSize,
    getInternalGlyphIndex,
    getActionName,
    getLine,
    getLetterFontName,
    getLetterFontSize,
    getLetterFontStyle,
    getLetterGlyph,
    setCaption,
    setLetterValue,
    setShiftCaption,
    setShiftValue,
    setAltLCaption,
    setAltLValue,
    setAltRCaption,
    setAltRValue,
    setControlCaption,
    setControlValue,
    setVirtualKeyCode,
    setLetterType,
    setLetterColor,
    setWidthScale,
    setColor,
    setInternalGlyphSize,
    setInternalGlyphIndex,
    setActionName,
    setLetterFontName,
    setLetterFontSize,
    setLetterFontStyle,
    setLetterGlyph,
};

} // namespace

// The interface sits first in Object with this right after it, which is what of() reads back from
// a handed-out ILetterModel pointer.
TLetterModelIntfWrapper::TLetterModelIntfWrapper(std::weak_ptr<TLetterModel> key)
    : m_object{{&kVtbl}, this}
    , m_key(std::move(key))
{}

// A null key returns the shared key-less wrapper, which Count does not include. Every key gets a
// new wrapper rather than a reused one, so Count grows by one per such use.
TLetterModelIntfWrapper* TLetterModelIntfWrappers::Create(TLetterModel* key)
{
    // Hook 19 comes with every key event and has no key: such uses share the one that never has one.
    if (!key)
        return &m_keyless;
    return &m_wrappers.emplace_back(key->WeakReference());
}

TLetterModel* TLetterModelIntfWrapper::key() const
{
    // With no QCoreApplication, the thread check is skipped and the key is returned on any thread.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return nullptr;
    // Nothing the caller does with the key frees it: the key needs no shared ownership for the call.
    return m_key.lock().get();
}

// Returns the new count (0 becomes 1, for example); nothing else happens at any count.
std::uint32_t TLetterModelIntfWrapper::AddRef()
{
    return ++m_references;
}

std::uint32_t TLetterModelIntfWrapper::Release()
{
    // A plug-in that releases more often than it took references stays at 0.
    std::uint32_t count = m_references.load();
    // On failure, compare_exchange_weak reloads count, so the loop retries with the current value
    // until it decrements or sees 0. With count 1 it stores and returns 0; at 0 it stores nothing
    // and returns 0.
    while (count > 0 && !m_references.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

void TLetterModelIntfWrapper::HostRelease()
{
    // After this, key() returns null on every call, so the interface answers as without a key
    // while its memory stays.
    m_key.reset();
}
