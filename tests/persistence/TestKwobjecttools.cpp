/*
 * Tests the run-time property access of Kwobjecttools on the test classes: lookup by name with
 * ASCII case folded, lists of property descriptors filtered by type kind, published methods, and
 * the typed getters and setters. makeObject turns a row's object name into a fresh instance so
 * that one data row can run against a null pointer, a plain TObject or a described class. names
 * reduces a property list to its names, and the tests compare those lists in order.
 */
#include "TestObjects.h"

#include "persistence/Exceptions.h"
#include "persistence/Kwobjecttools.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Test rows name the object they look at; this makes one.
std::unique_ptr<TObject> makeObject(const QByteArray& which)
{
    if (which == "key")
        return TestLetterModel::create();
    if (which == "lines")
        return std::make_unique<TestLineModel>();
    if (which == "options")
        return std::make_unique<TestLayoutOptions>();
    if (which == "bitmap")
        return std::make_unique<TestBitmap>();
    if (which == "allkinds")
        return std::make_unique<TestAllKinds>();
    if (which == "derived")
        return std::make_unique<TestDerivedItem>();
    if (which == "plain")
        return std::make_unique<TObject>();
    // Any other name, such as nil, yields null, which the functions under test must accept.
    return nullptr;
}

QStringList names(const TKwPropertyList& list)
{
    QStringList out;
    // Name holds single bytes, so fromLatin1 keeps each byte as one character, including those
    // above 0x7F.
    for (const TKwPropertyInfo& p : list)
        out << QString::fromLatin1(p.Name);
    return out;
}

} // namespace

class TestKwobjecttools : public QObject
{
    Q_OBJECT

private slots:
    void hasProperty_data();
    void hasProperty();
    void getPropInfoByName();
    void propertyList_data();
    void propertyList();
    void onlyLineIsReadOnlyOnAKey();
    void inheritedPropertiesComeFirst();
    void publishedMethods();
    void ordinalWritesKeepTheBitsOfTheType_data();
    void ordinalWritesKeepTheBitsOfTheType();
    void ordinalReadsGoThroughTheGetter();
    void floatWritesRoundToTheFloatType();
    void stringInt64MethodAndObjectAccess();
    void writingAReadOnlyPropertyIsRefused();
    void propertyInfoCopyHoldsTheDescriptor();
};

void TestKwobjecttools::hasProperty_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("found");

    // clang-format off
    QTest::newRow("nil object")            << QByteArray("nil")      << QByteArray("Caption")     << false;
    QTest::newRow("no class descriptor")   << QByteArray("plain")    << QByteArray("Caption")     << false;
    QTest::newRow("no properties")         << QByteArray("bitmap")   << QByteArray("Caption")     << false;
    QTest::newRow("declared case")         << QByteArray("key")      << QByteArray("Caption")     << true;
    QTest::newRow("lower case")            << QByteArray("key")      << QByteArray("caption")     << true;
    QTest::newRow("upper case")            << QByteArray("key")      << QByteArray("CAPTION")     << true;
    // Only whole names match: a prefix, a longer name or an empty name is never found.
    QTest::newRow("prefix")                << QByteArray("key")      << QByteArray("Capt")        << false;
    QTest::newRow("longer name")           << QByteArray("key")      << QByteArray("CaptionX")    << false;
    QTest::newRow("empty name")            << QByteArray("key")      << QByteArray("")            << false;
    QTest::newRow("read-only property")    << QByteArray("key")      << QByteArray("line")        << true;
    QTest::newRow("object property")       << QByteArray("key")      << QByteArray("LETTERGLYPH") << true;
    QTest::newRow("line model option")     << QByteArray("lines")    << QByteArray("autofill")    << true;
    QTest::newRow("umlaut exact")          << QByteArray("allkinds") << QByteArray("H\xF6he")     << true;
    QTest::newRow("umlaut, ASCII folded")  << QByteArray("allkinds") << QByteArray("H\xF6HE")     << true;
    // Only ASCII letters are folded, so a non-ASCII letter in the other case is not matched.
    QTest::newRow("umlaut case differs")   << QByteArray("allkinds") << QByteArray("H\xD6he")     << false;
    // Properties of an ancestor class are found through the derived object.
    QTest::newRow("inherited property")    << QByteArray("derived")  << QByteArray("size")        << true;
    // clang-format on
}

void TestKwobjecttools::hasProperty()
{
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, name);
    QFETCH(bool, found);

    const auto obj = makeObject(object);
    QCOMPARE(HasProperty(obj.get(), name.toStdString()), found);
    // A name that is not found gives a descriptor with an empty Name and a null PropType, so both
    // must follow the found flag.
    const TPropInfo info = GetPropInfoByName(obj.get(), name.toStdString());
    QCOMPARE(!info.Name.empty(), found);
    QCOMPARE(info.PropType != nullptr, found);
}

void TestKwobjecttools::getPropInfoByName()
{
    const auto key = TestLetterModel::create();
    const TPropInfo info = GetPropInfoByName(key.get(), "virtualkeycode");
    QCOMPARE(info.Name, AnsiString("VirtualKeyCode")); // the declared name, not the one asked for
    QCOMPARE(info.PropType->Name, AnsiString("Byte"));
    QCOMPARE(info.PropType->Kind, tkInteger);
    // NameIndex is the position in the class's Properties list; VirtualKeyCode is the eleventh
    // entry of the key's list, so its index is 10.
    QCOMPARE(info.NameIndex, std::int16_t(10));
    QCOMPARE(info.Index, TPropInfo::NoIndex);

    const TPropInfo color = GetPropInfoByName(key.get(), "Color");
    // A type declared as an alias of an ordinal type still reports tkInteger as its kind.
    QCOMPARE(color.PropType->Name, AnsiString("TColor")); // alias types keep their own name
    QCOMPARE(color.PropType->Kind, tkInteger);
    QCOMPARE(GetPropInfoByName(key.get(), "LetterFontStyle").PropType->Kind, tkSet);
    QCOMPARE(GetPropInfoByName(key.get(), "LetterType").PropType->Kind, tkEnumeration);
}

void TestKwobjecttools::propertyList_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<int>("kinds"); // 0 all, 1 the key writer's kinds, 2 floats, 3 objects, 4 sets and methods
    QTest::addColumn<QStringList>("expected");

    const QStringList keyWritten = {
        QStringLiteral("Caption"),           QStringLiteral("LetterValue"),        QStringLiteral("ShiftCaption"),
        QStringLiteral("ShiftValue"),        QStringLiteral("AltLCaption"),        QStringLiteral("AltLValue"),
        QStringLiteral("AltRCaption"),       QStringLiteral("AltRValue"),          QStringLiteral("ControlCaption"),
        QStringLiteral("ControlValue"),      QStringLiteral("VirtualKeyCode"),     QStringLiteral("LetterType"),
        QStringLiteral("LetterColor"),       QStringLiteral("LetterFontName"),     QStringLiteral("LetterFontSize"),
        QStringLiteral("LetterFontStyle"),   QStringLiteral("WidthScale"),         QStringLiteral("Color"),
        QStringLiteral("InternalGlyphSize"), QStringLiteral("InternalGlyphIndex"), QStringLiteral("ActionName"),
    };
    QTest::newRow("key, all kinds")
        << QByteArray("key") << 0
        << (keyWritten + QStringList{QStringLiteral("Line"), QStringLiteral("Lines"), QStringLiteral("LetterGlyph")});
    // The writer's kinds take in Line but leave out Lines and LetterGlyph, the last two of the
    // full list.
    QTest::newRow("key, writer kinds") << QByteArray("key") << 1 << (keyWritten + QStringList{QStringLiteral("Line")});
    QTest::newRow("line model") << QByteArray("lines") << 0
                                << QStringList{QStringLiteral("AutoFill"),
                                               QStringLiteral("AutoUpperCaption"),
                                               QStringLiteral("Transparent"),
                                               QStringLiteral("UniCode"),
                                               QStringLiteral("BackgroundColor"),
                                               QStringLiteral("MarginLeft"),
                                               QStringLiteral("MarginTop"),
                                               QStringLiteral("MarginWidth"),
                                               QStringLiteral("MarginHeight")};
    QTest::newRow("option container") << QByteArray("options") << 0
                                      << QStringList{QStringLiteral("ActAsApplicationBar"),
                                                     QStringLiteral("Align"),
                                                     QStringLiteral("AspectRatio")};
    // A class with no properties, a null object and an object without a class descriptor all give
    // an empty list, not an error.
    QTest::newRow("bitmap publishes nothing") << QByteArray("bitmap") << 0 << QStringList{};
    QTest::newRow("nil object") << QByteArray("nil") << 0 << QStringList{};
    QTest::newRow("no class descriptor") << QByteArray("plain") << 0 << QStringList{};
    QTest::newRow("floats only") << QByteArray("allkinds") << 2
                                 << QStringList{QStringLiteral("Ratio"), QStringLiteral("Precise")};
    QTest::newRow("objects only") << QByteArray("allkinds") << 3
                                  << QStringList{QStringLiteral("Child"), QStringLiteral("Spare")};
    QTest::newRow("sets and methods") << QByteArray("allkinds") << 4
                                      << QStringList{QStringLiteral("Styles"), QStringLiteral("OnClick")};
    // An empty kind set selects nothing.
    QTest::newRow("no kinds") << QByteArray("key") << 5 << QStringList{};
}

void TestKwobjecttools::propertyList()
{
    QFETCH(QByteArray, object);
    QFETCH(int, kinds);
    QFETCH(QStringList, expected);

    // Indexed by the row's kinds column, 0 to 5, in the order of the comment on that column.
    const TTypeKinds selections[] = {
        TTypeKinds::all(),
        TestLetterModel::writtenKinds(),
        TTypeKinds{tkFloat},
        TTypeKinds{tkClass},
        TTypeKinds{tkSet, tkMethod},
        TTypeKinds{},
    };
    const auto obj = makeObject(object);
    const TKwPropertyList list = GetPropertyList(obj.get(), selections[kinds]);
    QCOMPARE(names(list), expected);
    for (const TKwPropertyInfo& p : list) {
        // Each entry is a copy of the class's descriptor at its name index.
        const TPropInfo& original = obj->ClassInfo()->Properties.at(static_cast<std::size_t>(p.NameIndex));
        QCOMPARE(p.Name, original.Name);
        QCOMPARE(p.PropType, original.PropType);
    }
}

void TestKwobjecttools::onlyLineIsReadOnlyOnAKey()
{
    const auto key = TestLetterModel::create();
    QStringList readOnly;
    for (const TKwPropertyInfo& p : GetPropertyList(key.get(), TTypeKinds::all())) {
        // propInfo turns the list entry back into the descriptor the accessor functions take.
        if (IsReadOnlyProperty(p.propInfo()))
            readOnly << QString::fromLatin1(p.Name);
    }
    QCOMPARE(readOnly, QStringList{QStringLiteral("Line")});
}

void TestKwobjecttools::inheritedPropertiesComeFirst()
{
    TestDerivedItem item;
    const TKwPropertyList list = GetPropertyList(&item, TTypeKinds::all());
    // The parent's Caption and Size come before the derived Extra, and NameIndex counts across
    // both classes, so Extra has index 2.
    QCOMPARE(names(list), (QStringList{QStringLiteral("Caption"), QStringLiteral("Size"), QStringLiteral("Extra")}));
    QCOMPARE(list.at(0).NameIndex, std::int16_t(0));
    QCOMPARE(list.at(2).NameIndex, std::int16_t(2));
    // The parent's accessors work on the derived object.
    SetStrPropValue(&item, list.at(0).propInfo(), "x");
    SetOrdPropValue(&item, list.at(2).propInfo(), 9);
    QCOMPARE(item.m_caption, AnsiString("x"));
    QCOMPARE(item.m_extra, 9);
}

void TestKwobjecttools::publishedMethods()
{
    TestDerivedItem item;
    // Found in the ancestor, whatever the letter case; the object is the data part either way.
    const TMethod touch = GetPublishedMethod(&item, "TOUCH");
    QCOMPARE(touch.Code, reinterpret_cast<const void*>(&TestListItem::touch));
    QCOMPARE(touch.Data, static_cast<TObject*>(&item));
    // A miss still sets Data to the object; only Code is null.
    const TMethod missing = GetPublishedMethod(&item, "Touc");
    QCOMPARE(missing.Code, nullptr);
    QCOMPARE(missing.Data, static_cast<TObject*>(&item));
    // A null object gives a null Code rather than failing.
    QCOMPARE(GetPublishedMethod(nullptr, "Touch").Code, nullptr);

    QVERIFY(HasPublishedMethod(&item, "touch"));
    // The derived item publishes no SaveToStream, and the bitmap neither, while the key publishes
    // both stream methods under any letter case.
    QVERIFY(!HasPublishedMethod(&item, "SaveToStream"));
    QVERIFY(!HasPublishedMethod(nullptr, "Touch"));
    const auto key = TestLetterModel::create();
    QVERIFY(HasPublishedMethod(key.get(), "savetostream"));
    QVERIFY(HasPublishedMethod(key.get(), "LOADFROMSTREAM"));
    TestBitmap bitmap;
    QVERIFY(!HasPublishedMethod(&bitmap, "SaveToStream"));
}

void TestKwobjecttools::ordinalWritesKeepTheBitsOfTheType_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("read");

    // clang-format off
    QTest::newRow("Byte 300")            << QByteArray("Octet")    << qint64(300)         << qint64(44);
    QTest::newRow("Byte -1")             << QByteArray("Octet")    << qint64(-1)          << qint64(255);
    // ShortInt is signed 8 bits, so 200 reads back as 200 - 256 = -56.
    QTest::newRow("ShortInt 200")        << QByteArray("Tiny")     << qint64(200)         << qint64(-56);
    // Word keeps 16 bits: 70000 - 65536 = 4464; Cardinal keeps 32 unsigned bits, so -1 reads
    // 4294967295.
    QTest::newRow("Word 70000")          << QByteArray("Port")     << qint64(70000)       << qint64(4464);
    QTest::newRow("Cardinal -1")         << QByteArray("Unsigned") << qint64(-1)          << qint64(4294967295);
    // Integer keeps 32 signed bits: 2^32 + 5 wraps to 5, while a negative value within range comes
    // back unchanged.
    QTest::newRow("Integer 2^32 + 5")    << QByteArray("Number")   << qint64(4294967301)  << qint64(5);
    QTest::newRow("Integer negative")    << QByteArray("Number")   << qint64(-16777201)   << qint64(-16777201);
    // Char keeps the low byte of 0x1E4, giving 0xE4, while WideChar keeps 16 bits, so 0x20AC
    // survives.
    QTest::newRow("Char code")           << QByteArray("Letter")   << qint64(0x1E4)       << qint64(0xE4);
    QTest::newRow("WideChar code")       << QByteArray("WideLetter") << qint64(0x20AC)    << qint64(0x20AC);
    QTest::newRow("enumeration ordinal") << QByteArray("Align")    << qint64(alRight)     << qint64(alRight);
    QTest::newRow("Boolean True")        << QByteArray("Flag")     << qint64(1)           << qint64(1);
    // A set passes through as its bit mask, here bits 0 and 2.
    QTest::newRow("set mask")            << QByteArray("Styles")   << qint64(0b101)       << qint64(0b101);
    // clang-format on
}

void TestKwobjecttools::ordinalWritesKeepTheBitsOfTheType()
{
    QFETCH(QByteArray, property);
    QFETCH(qint64, written);
    QFETCH(qint64, read);

    TestAllKinds obj;
    const TPropInfo info = GetPropInfoByName(&obj, property.toStdString());
    QVERIFY(info.PropType);
    // The write and read go through the same descriptor, so the read shows what the setter kept of
    // the written value.
    SetOrdPropValue(&obj, info, written);
    QCOMPARE(GetOrdPropValue(&obj, info), read);
}

void TestKwobjecttools::ordinalReadsGoThroughTheGetter()
{
    // VirtualKeyCode is computed: a space bar reports 32 whatever code is stored.
    const auto key = TestLetterModel::create();
    const TPropInfo vk = GetPropInfoByName(key.get(), "VirtualKeyCode");
    // The stored code is set first; the letter type then decides what the getter reports.
    SetOrdPropValue(key.get(), vk, 70);
    key->m_letterType = ltSpace;
    QCOMPARE(GetOrdPropValue(key.get(), vk), 32);
    key->m_letterType = ltKeyCodeOnly;
    QCOMPARE(GetOrdPropValue(key.get(), vk), 70);

    // For an object property the ordinal is the held object, 0 when unassigned.
    TestAllKinds obj;
    QCOMPARE(GetOrdPropValue(&obj, GetPropInfoByName(&obj, "Child")),
             static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(obj.child())));
    // Spare holds no object, so its ordinal is 0.
    QCOMPARE(GetOrdPropValue(&obj, GetPropInfoByName(&obj, "Spare")), 0);
}

void TestKwobjecttools::floatWritesRoundToTheFloatType()
{
    TestAllKinds obj;
    SetFloatPropValue(&obj, GetPropInfoByName(&obj, "Ratio"), 0.1);
    // Ratio is single precision, so 0.1 reads back as the float nearest 0.1 widened to double,
    // while Precise keeps the double exactly.
    QCOMPARE(GetFloatPropValue(&obj, GetPropInfoByName(&obj, "Ratio")), static_cast<double>(0.1f));
    SetFloatPropValue(&obj, GetPropInfoByName(&obj, "Precise"), 0.1);
    QCOMPARE(GetFloatPropValue(&obj, GetPropInfoByName(&obj, "Precise")), 0.1);

    // Beyond the single range the value would turn infinite and be saved as a text no reader accepts.
    QVERIFY_THROWS_EXCEPTION(ERangeError, SetFloatPropValue(&obj, GetPropInfoByName(&obj, "Ratio"), -1e39));
    // The refused write leaves the earlier value in place.
    QCOMPARE(obj.m_ratio, 0.1f);
    SetFloatPropValue(&obj, GetPropInfoByName(&obj, "Ratio"), 3.40282346638529e38); // FLT_MAX as written
    QCOMPARE(obj.m_ratio, std::numeric_limits<float>::max());
    // Precise is a double, so 1e39 is within its range and is stored as given.
    SetFloatPropValue(&obj, GetPropInfoByName(&obj, "Precise"), 1e39);
    QCOMPARE(obj.m_precise, 1e39);
}

void TestKwobjecttools::stringInt64MethodAndObjectAccess()
{
    TestAllKinds obj;
    // A quote and a line break in the text come back unchanged, and the lookup by the lower-case
    // name finds the same property.
    SetStrPropValue(&obj, GetPropInfoByName(&obj, "Text"), "a'b\r\n");
    QCOMPARE(GetStrPropValue(&obj, GetPropInfoByName(&obj, "text")), AnsiString("a'b\r\n"));

    // INT64_MIN is the extreme a 64-bit property must hold without any narrowing.
    SetInt64PropValue(&obj, GetPropInfoByName(&obj, "Big"), INT64_MIN);
    QCOMPARE(GetInt64PropValue(&obj, GetPropInfoByName(&obj, "Big")), INT64_MIN);

    const TMethod handler = GetPublishedMethod(&obj, "HandleOther");
    // The stored method pair must read back equal to the handler found by name.
    SetMethodPropValue(&obj, GetPropInfoByName(&obj, "OnClick"), handler);
    QCOMPARE(GetMethodPropValue(&obj, GetPropInfoByName(&obj, "OnClick")), handler);

    auto* spare = new TestChildObject; // owned by obj from here on
    SetObjectPropValue(&obj, GetPropInfoByName(&obj, "Spare"), spare);
    QCOMPARE(GetObjectPropValue(&obj, GetPropInfoByName(&obj, "Spare")), static_cast<TObject*>(spare));
}

void TestKwobjecttools::writingAReadOnlyPropertyIsRefused()
{
    // A caller error: the writer and reader never do it; the accessor layer refuses instead of
    // writing through a missing setter.
    const auto key = TestLetterModel::create();
    const TPropInfo line = GetPropInfoByName(key.get(), "Line");
    QVERIFY(IsReadOnlyProperty(line));
    QVERIFY_THROWS_EXCEPTION(EOrvexError, SetOrdPropValue(key.get(), line, 3));
    QCOMPARE(GetOrdPropValue(key.get(), line), -1); // no line model: -1
    QVERIFY(!IsReadOnlyProperty(GetPropInfoByName(key.get(), "Caption")));
    // An object property such as LetterGlyph is not read-only either.
    QVERIFY(!IsReadOnlyProperty(GetPropInfoByName(key.get(), "LetterGlyph")));
}

void TestKwobjecttools::propertyInfoCopyHoldsTheDescriptor()
{
    const auto key = TestLetterModel::create();
    const TPropInfo original = key->ClassInfo()->Properties.at(16); // WidthScale
    const TKwPropertyInfo copy(original);
    QCOMPARE(copy.Name, AnsiString("WidthScale"));
    QCOMPARE(copy.NameIndex, std::int16_t(16));
    const TPropInfo back = copy.propInfo();
    QCOMPARE(back.Name, original.Name);
    QCOMPARE(back.PropType, original.PropType);
    // Accessors, stored procedure, index and default all survive the round trip through the copy,
    // so the rebuilt descriptor reads WidthScale from the object, here 1.
    QVERIFY(back.GetProc.Ord == original.GetProc.Ord);
    QVERIFY(back.SetProc.Ord == original.SetProc.Ord);
    QCOMPARE(back.StoredProc, original.StoredProc);
    QCOMPARE(back.Index, original.Index);
    QCOMPARE(back.Default, original.Default);
    QCOMPARE(GetOrdPropValue(key.get(), back), 1);
}

QTEST_GUILESS_MAIN(TestKwobjecttools)
#include "TestKwobjecttools.moc"
