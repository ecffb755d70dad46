// ILetterModel over a key, through its C function table as a plug-in calls it: every getter and setter
// with and without a key, the picture as hexadecimal text, and the wrapper detached from its key.
#include "layout/TBitmap.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "plugins/BStr.h"
#include "plugins/TLetterModelIntfWrapper.h"

#include <QImage>
#include <QTest>
#include <QThread>

#include <memory>

// Each function table holds only function pointers, so its size divided by the pointer size is its
// count of functions; adding, removing or changing the type of one breaks the assertion before a
// plug-in could call through a shifted slot.
static_assert(sizeof(ILetterModelVtbl) == 48 * sizeof(void*), "ILetterModel has 48 functions");
static_assert(sizeof(IOrvexHostVtbl) == 27 * sizeof(void*), "IOrvexHost has 27 functions");
static_assert(sizeof(IKwPlugInManagerVtbl) == 4 * sizeof(void*), "IKwPlugInManager has 4 functions");

namespace {

using TextGetter = void (*)(ILetterModel*, BSTR*);
using TextSetter = void (*)(ILetterModel*, BSTR);

// One row per text property: the getter and setter, as pointers to members of the function table,
// and the AnsiString field of TLetterModel they reach, so one loop or data row covers all twelve
// text properties alike.
struct TextField
{
    TextGetter ILetterModelVtbl::*get;
    TextSetter ILetterModelVtbl::*set;
    AnsiString TLetterModel::*field;
};

// clang-format off
const TextField kTextFields[] = {
    {&ILetterModelVtbl::GetCaption, &ILetterModelVtbl::SetCaption, &TLetterModel::Caption},
    {&ILetterModelVtbl::GetLetterValue, &ILetterModelVtbl::SetLetterValue, &TLetterModel::LetterValue},
    {&ILetterModelVtbl::GetShiftCaption, &ILetterModelVtbl::SetShiftCaption, &TLetterModel::ShiftCaption},
    {&ILetterModelVtbl::GetShiftValue, &ILetterModelVtbl::SetShiftValue, &TLetterModel::ShiftValue},
    {&ILetterModelVtbl::GetAltLCaption, &ILetterModelVtbl::SetAltLCaption, &TLetterModel::AltLCaption},
    {&ILetterModelVtbl::GetAltLValue, &ILetterModelVtbl::SetAltLValue, &TLetterModel::AltLValue},
    {&ILetterModelVtbl::GetAltRCaption, &ILetterModelVtbl::SetAltRCaption, &TLetterModel::AltRCaption},
    {&ILetterModelVtbl::GetAltRValue, &ILetterModelVtbl::SetAltRValue, &TLetterModel::AltRValue},
    {&ILetterModelVtbl::GetControlCaption, &ILetterModelVtbl::SetControlCaption, &TLetterModel::ControlCaption},
    {&ILetterModelVtbl::GetControlValue, &ILetterModelVtbl::SetControlValue, &TLetterModel::ControlValue},
    {&ILetterModelVtbl::GetActionName, &ILetterModelVtbl::SetActionName, &TLetterModel::ActionName},
    {&ILetterModelVtbl::GetLetterFontName, &ILetterModelVtbl::SetLetterFontName, &TLetterModel::LetterFontName},
};
// clang-format on

QString getText(ILetterModel* iface, TextGetter ILetterModelVtbl::*get)
{
    // The result variable starts as NULL and is freed when result leaves the scope, whatever the
    // getter stored in it.
    BStrResult result;
    (iface->lpVtbl->*get)(iface, result.out());
    // An empty QString comes back when the getter left NULL, so a keyless getter compares equal to
    // QString().
    return result.text();
}

void setText(ILetterModel* iface, TextSetter ILetterModelVtbl::*set, const QString& value)
{
    // An empty QString becomes NULL, the empty text a plug-in may send; the string is freed right
    // after the call, so the setter only borrows it.
    BSTR text = QStringToBStr(value);
    (iface->lpVtbl->*set)(iface, text);
    SysFreeString(text);
}

// The numeric getters 13 to 24 in table order (row 21 is the key's row), as 64-bit numbers.
QList<qint64> numbers(ILetterModel* m)
{
    // The expected lists in the tests follow this exact order: index 0 is the virtual-key code,
    // index 7 is the line.
    const ILetterModelVtbl& v = *m->lpVtbl;
    return {v.GetVirtualKeyCode(m),
            v.GetLetterType(m),
            v.GetLetterColor(m),
            v.GetWidthScale(m),
            v.GetColor(m),
            v.GetInternalGlyphSize(m),
            v.GetInternalGlyphIndex(m),
            v.GetLine(m),
            v.GetLetterFontSize(m),
            v.GetLetterFontStyle(m)};
}

// What the test's uses were handed, as one plug-in's: kept until the test ends.
TLetterModelIntfWrappers& handedOut()
{
    // A function-local static: one collection outlives every test, so a wrapper a test let go is
    // still answering when the test calls it later, and Count() can be compared across uses.
    static TLetterModelIntfWrappers wrappers;
    return wrappers;
}

// A wrapper that the test holds like a hook holds it, released at the end of the scope.
struct Use
{
    // Create may be given nullptr; keyless uses are counted later to show they share one wrapper.
    explicit Use(TLetterModel* key)
        : wrapper(handedOut().Create(key))
    {}
    // The test's hold ends with the scope, the way the host lets go after a hook; a plug-in
    // reference taken with AddRef is separate from it.
    ~Use()
    {
        if (wrapper)
            wrapper->HostRelease();
    }
    ILetterModel* operator->() const
    {
        return wrapper->Interface();
    }
    ILetterModel* get() const
    {
        return wrapper->Interface();
    }
    TLetterModelIntfWrapper* wrapper;
};

// Fills a size-by-size picture with one colour and returns the bytes of the BMP file TBitmap
// writes for it, the form GetLetterGlyph turns into hexadecimal text.
QByteArray bmpOf(QColor colour, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    TBitmap bitmap;
    bitmap.Assign(image);
    return bitmap.SaveToBytes();
}

} // namespace

class TestLetterModelIntfWrapper : public QObject
{
    Q_OBJECT

private slots:
    void withoutAKeyEveryGetterAnswersItsDefault();
    void withoutAKeyEverySetterDoesNothing();
    void textFields_data();
    void textFields();
    void valuesAreStoredWithoutARangeCheck();
    void virtualKeyCodeIsTheStoredOne();
    void lineIsTheKeysRow();
    void glyph_data();
    void glyph();
    void queryInterface();
    void keptInterfaceIsDetachedWhenTheUseEnds();
    void keptWithoutAReferenceItAnswersLikeAKeylessModel();
    void callsFromAnotherThreadDoNotReachTheKey();
};

void TestLetterModelIntfWrapper::withoutAKeyEveryGetterAnswersItsDefault()
{
    Use use(nullptr);
    for (const TextField& f : kTextFields)
        QCOMPARE(getText(use.get(), f.get), QString());
    // The signed 32-bit colour default widened to 64 bits: 0xFF00000F is 4278190095, minus 2^32
    // gives -16777201; the other defaults are 1 for the letter type and the width scale, and -1
    // for the glyph index and the line.
    const QList<qint64> expected{0, 1, 0, 1, qint64(0xFF00000F) - qint64(0x100000000), 0, -1, -1, 0, 0};
    QCOMPARE(numbers(use.get()), expected);
    // The glyph getter leaves the caller's variable alone.
    BSTR variable = SysAllocStringLen(u"bleibt", 6);
    // The variable holds a real string so a getter that overwrote or freed it would show here or
    // under AddressSanitizer.
    use->lpVtbl->GetLetterGlyph(use.get(), &variable);
    QCOMPARE(BStrToQString(variable), QStringLiteral("bleibt"));
    SysFreeString(variable);
}

void TestLetterModelIntfWrapper::withoutAKeyEverySetterDoesNothing()
{
    Use use(nullptr);
    const ILetterModelVtbl& v = *use->lpVtbl;
    for (const TextField& f : kTextFields)
        setText(use.get(), f.set, QStringLiteral("x"));
    v.SetVirtualKeyCode(use.get(), 65);
    v.SetLetterType(use.get(), 5);
    v.SetLetterColor(use.get(), 7);
    v.SetWidthScale(use.get(), 3);
    v.SetColor(use.get(), 9);
    v.SetInternalGlyphSize(use.get(), 1);
    v.SetInternalGlyphIndex(use.get(), 4);
    v.SetLetterFontSize(use.get(), 12);
    v.SetLetterFontStyle(use.get(), 3);
    setText(use.get(), &ILetterModelVtbl::SetLetterGlyph, QStringLiteral("0A"));
    // Reading every default again after the setters shows no setter stored a value anywhere the
    // getters could see.
    withoutAKeyEveryGetterAnswersItsDefault();
}

void TestLetterModelIntfWrapper::textFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Two rows per field, 24 rows in all; the euro sign checks the round trip through the 8-bit
    // key text.
    for (int i = 0; i < int(std::size(kTextFields)); ++i) {
        QTest::addRow("field %d, umlauts and euro", i) << i << QStringLiteral("Ä€ß x");
        QTest::addRow("field %d, empty", i) << i << QString();
    }
}

void TestLetterModelIntfWrapper::textFields()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    const TextField& f = kTextFields[field];

    TLetterModel key;
    // A text set directly on the key first proves the getter reads this key's field before the
    // setter changes it.
    key.*f.field = "vorher";
    Use use(&key);
    QCOMPARE(getText(use.get(), f.get), QStringLiteral("vorher"));
    setText(use.get(), f.set, text);
    // Stored as the key's 8-bit text, read back as it was given.
    QCOMPARE(key.*f.field, unicodeToAnsi(text));
    // Read back through the interface, the stored 8-bit text turns into the same Unicode text that
    // was set.
    QCOMPARE(getText(use.get(), f.get), text);
}

void TestLetterModelIntfWrapper::valuesAreStoredWithoutARangeCheck()
{
    TLetterModel key;
    Use use(&key);
    const ILetterModelVtbl& v = *use->lpVtbl;
    // 19 as letter type and 0 as width scale are stored as given: the interface passes values
    // through without checking them.
    v.SetLetterType(use.get(), 19);
    v.SetLetterColor(use.get(), 0x00123456);
    v.SetWidthScale(use.get(), 0);
    v.SetColor(use.get(), -16777201);
    v.SetInternalGlyphSize(use.get(), 1);
    v.SetInternalGlyphIndex(use.get(), 17);
    v.SetLetterFontSize(use.get(), 14);
    v.SetLetterFontStyle(use.get(), 0x0F);
    QCOMPARE(int(key.LetterType), 19);
    QCOMPARE(key.WidthScale, 0);
    // The line stays -1 because this key belongs to no line model.
    const QList<qint64> expected{0, 19, 0x00123456, 0, -16777201, 1, 17, -1, 14, 0x0F};
    QCOMPARE(numbers(use.get()), expected);
}

void TestLetterModelIntfWrapper::virtualKeyCodeIsTheStoredOne()
{
    TLetterModel key;
    key.LetterType = ltSimpleKey;
    key.LetterValue = "a";
    // The key can compute a code from its letter "a", but the interface reports the stored one,
    // which is still 0.
    QVERIFY(key.VirtualKeyCode() != 0);
    Use use(&key);
    QCOMPARE(use->lpVtbl->GetVirtualKeyCode(use.get()), 0);
    use->lpVtbl->SetVirtualKeyCode(use.get(), 0x70);
    QCOMPARE(key.StoredVirtualKeyCode(), 0x70);
    QCOMPARE(use->lpVtbl->GetVirtualKeyCode(use.get()), 0x70);
}

void TestLetterModelIntfWrapper::lineIsTheKeysRow()
{
    TLetterLineModel model;
    model.AddLine();
    model.AddLine();
    auto owned = std::make_unique<TLetterModel>();
    TLetterModel* key = owned.get();
    // The pointer is taken and Lines set before ownership moves into the model, so key stays
    // usable after the move.
    key->Lines = &model;
    QVERIFY(model.AddLetter(1, std::move(owned)));
    Use use(key);
    QCOMPARE(use->lpVtbl->GetLine(use.get()), 1);
}

void TestLetterModelIntfWrapper::glyph_data()
{
    QTest::addColumn<QByteArray>("before"); // the key's picture; empty: none
    QTest::addColumn<QString>("text");      // set through SetLetterGlyph
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QByteArray>("after");

    const QByteArray red = bmpOf(Qt::red, 16);
    const QByteArray blue = bmpOf(Qt::blue, 16);
    // toHex gives lower-case digits; the rows try it both as upper case and as lower case.
    const QString blueHex = QString::fromLatin1(blue.toHex());
    // clang-format off
    QTest::newRow("upper-case text of another key")   << red << blueHex.toUpper() << true << blue;
    QTest::newRow("lower-case digits are read too")   << red << blueHex.toLower() << true << blue;
    QTest::newRow("empty text keeps the picture")     << red << QString() << true << red;
    // Eleven digits cannot be split into byte pairs, so the text is refused and red stays.
    QTest::newRow("odd length keeps the picture")     << red << blueHex.left(11) << true << red;
    // Odd text on a key without a picture still leaves a picture, and an empty one: it saves as no
    // bytes, which the after column holds.
    QTest::newRow("odd length, no picture: an empty one") << QByteArray() << QStringLiteral("ABC") << true << QByteArray();
    // Only the first byte pair is not hexadecimal, yet the whole text is refused.
    QTest::newRow("not hexadecimal keeps the picture") << red << QStringLiteral("zz") + blueHex.mid(2) << true << red;
    QTest::newRow("no picture, empty text")           << QByteArray() << QString() << false << QByteArray();
    QTest::newRow("no picture gets one")              << QByteArray() << blueHex << true << blue;
    // clang-format on
}

void TestLetterModelIntfWrapper::glyph()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(bool, hasPicture);
    QFETCH(QByteArray, after);

    TLetterModel key;
    // An empty before column means the key starts with no picture at all.
    if (!before.isEmpty()) {
        auto picture = std::make_unique<TBitmap>();
        QVERIFY(picture->LoadFromBytes(before));
        key.SetLetterGlyph(std::move(picture));
    }
    Use use(&key);
    const QString beforeText = getText(use.get(), &ILetterModelVtbl::GetLetterGlyph);
    // Two upper-case digits per byte of the BMP file.
    QCOMPARE(beforeText, QString::fromLatin1(before.toHex().toUpper()));
    // A 16-by-16 BMP of n bytes becomes 2n characters, one upper-case pair per byte.
    QCOMPARE(beforeText.size(), before.size() * 2);

    setText(use.get(), &ILetterModelVtbl::SetLetterGlyph, text);
    QCOMPARE(key.LetterGlyph() != nullptr, hasPicture);
    if (hasPicture)
        QCOMPARE(key.LetterGlyph()->SaveToBytes(), after);
    // The index of a built-in picture is not the interface's business here.
    QCOMPARE(key.InternalGlyphIndex, -1);
}

void TestLetterModelIntfWrapper::queryInterface()
{
    TLetterModel key;
    Use use(&key);
    void* object = nullptr;
    // Asking for ILetterModel hands back the very same interface pointer.
    QCOMPARE(use->lpVtbl->QueryInterface(use.get(), &IID_ILetterModel, &object), ORVEX_S_OK);
    QCOMPARE(object, static_cast<void*>(use.get()));
    QCOMPARE(use->lpVtbl->QueryInterface(use.get(), &IID_IUnknown, &object), ORVEX_S_OK);
    // An interface the wrapper does not offer clears the out pointer.
    QCOMPARE(use->lpVtbl->QueryInterface(use.get(), &IID_IOrvexHost, &object), ORVEX_E_NOINTERFACE);
    QCOMPARE(object, nullptr);
    // The two references QueryInterface took.
    QCOMPARE(use->lpVtbl->Release(use.get()), 1u);
    QCOMPARE(use->lpVtbl->Release(use.get()), 0u);
}

void TestLetterModelIntfWrapper::keptInterfaceIsDetachedWhenTheUseEnds()
{
    ILetterModel* kept = nullptr;
    {
        auto key = std::make_unique<TLetterModel>();
        key->Caption = "a";
        Use use(key.get());
        kept = use.get();
        // The plug-in's own reference keeps the interface usable after the Use ends and its key is
        // destroyed.
        kept->lpVtbl->AddRef(kept);
        QCOMPARE(getText(kept, &ILetterModelVtbl::GetCaption), QStringLiteral("a"));
    }
    // The key is gone; the plug-in's interface answers as without a key.
    QCOMPARE(getText(kept, &ILetterModelVtbl::GetCaption), QString());
    setText(kept, &ILetterModelVtbl::SetCaption, QStringLiteral("b"));
    // Index 0 is the virtual-key code, 0 without a key.
    QCOMPARE(numbers(kept).value(0), 0);
    // Releasing more often than it took references neither frees twice nor underflows.
    QCOMPARE(kept->lpVtbl->Release(kept), 0u);

    TLetterModel key;
    key.Caption = "c";
    Use use(&key);
    // Release from the plug-in side reports 0, yet the host's hold keeps the wrapper bound to its
    // key.
    QCOMPARE(use->lpVtbl->Release(use.get()), 0u);
    QCOMPARE(getText(use.get(), &ILetterModelVtbl::GetCaption), QStringLiteral("c"));
}

void TestLetterModelIntfWrapper::keptWithoutAReferenceItAnswersLikeAKeylessModel()
{
    // A plug-in that keeps the pointer of one hook without AddRef and calls it at the next: built with
    // AddressSanitizer, a read of freed memory here ends the test.
    ILetterModel* kept = nullptr;
    auto key = std::make_unique<TLetterModel>();
    key->Caption = "a";
    {
        Use use(key.get());
        kept = use.get();
    }
    // Counted after the detached wrapper is already in the collection, so only new wrappers would
    // change it.
    const std::size_t before = handedOut().Count();
    QCOMPARE(getText(kept, &ILetterModelVtbl::GetCaption), QString());
    QCOMPARE(kept->lpVtbl->GetLine(kept), -1);
    setText(kept, &ILetterModelVtbl::SetCaption, QStringLiteral("b"));
    // The setter on a detached wrapper leaves the still-living key unchanged.
    QCOMPARE(key->Caption, AnsiString("a"));
    // Destroying the key afterwards must not change what the detached wrapper answers.
    key.reset();
    QCOMPARE(getText(kept, &ILetterModelVtbl::GetCaption), QString());
    QCOMPARE(kept->lpVtbl->Release(kept), 0u);
    // Uses without a key (hook 19, with every key event) share one wrapper: they add nothing.
    for (int i = 0; i < 3; ++i)
        Use keyless(nullptr);
    QCOMPARE(handedOut().Count(), before);
}

void TestLetterModelIntfWrapper::callsFromAnotherThreadDoNotReachTheKey()
{
    TLetterModel key;
    key.Caption = "a";
    Use use(&key);
    QString seen = QStringLiteral("unset");
    // The lambda captures by reference; seen is read only after wait returns, so the two threads
    // never touch it at once.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        seen = getText(use.get(), &ILetterModelVtbl::GetCaption);
        setText(use.get(), &ILetterModelVtbl::SetCaption, QStringLiteral("b"));
    }));
    thread->start();
    // Waits at most ten seconds, so a call blocked on the main thread fails the test instead of
    // hanging it.
    QVERIFY(thread->wait(10000));
    // From another thread the getter answers like a keyless model and the setter leaves the
    // caption as it was.
    QCOMPARE(seen, QString());
    QCOMPARE(key.Caption, AnsiString("a"));
}

QTEST_GUILESS_MAIN(TestLetterModelIntfWrapper)
#include "TestLetterModelIntfWrapper.moc"
