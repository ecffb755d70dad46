// The translators' base: label lookup and the name rule that ties a translator to its class.
#include "persistence/Exceptions.h"
#include "propertygrid/TAbstractPropertyTranslator.h"

#include <QTest>

namespace {

// The class name comes from the template argument, so one translator class serves both a
// well-formed and a too-short name; the class info is built once per name.
template <const char* Name>
class NamedTranslator : public TAbstractPropertyTranslator
{
public:
    static const TClassInfo& staticClassInfo()
    {
        static const TClassInfo info = [] {
            TClassInfo c;
            c.ClassName = Name;
            return c;
        }();
        return info;
    }
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    void FillTranslations() override
    {
        // Entries are "key=value". Caption appears twice, and the test expects the first entry to
        // win; "Empty=" maps to an empty text.
        Translations = {"Caption=Beschriftung", "Empty=", "Caption=Zweite"};
    }
};

constexpr char kShortName[] = "PropertyTranslator"; // 18 characters: no class name left
constexpr char kLongName[] = "TThingPropertyTranslator";

} // namespace

class TestPropertyTranslator : public QObject
{
    Q_OBJECT

private slots:
    void translate()
    {
        auto t = TAbstractPropertyTranslator::Create<NamedTranslator<kLongName>>();
        QCOMPARE(t->Translate("Caption"), QString("Beschriftung"));
        // Lookup ignores case; a key with an empty value and a key not in the list both give an
        // empty string.
        QCOMPARE(t->Translate("caption"), QString("Beschriftung"));
        QCOMPARE(t->Translate("Empty"), QString());
        QCOMPARE(t->Translate("Missing"), QString());
        // The class name is what is left after the "PropertyTranslator" suffix:
        // "TThingPropertyTranslator" gives "TThing".
        QCOMPARE(t->AssociatedClassName(), AnsiString("TThing"));
    }

    void nameRule()
    {
        // A name that is only the suffix leaves no class name, so AssociatedClassName throws.
        auto t = TAbstractPropertyTranslator::Create<NamedTranslator<kShortName>>();
        try {
            t->AssociatedClassName();
            QFAIL("a too short translator name must raise");
        } catch (const EOrvexError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("PropertyTranslator-Class has a wrong name \"PropertyTranslator\", use: "
                             "\"associatedclassname\"+\"PropertyTranslator\""));
        }
    }

    void registryFindsByClassName()
    {
        struct Thing : TPersistent
        {
            const TClassInfo* ClassInfo() const override
            {
                static const TClassInfo info = [] {
                    TClassInfo c;
                    c.ClassName = "TThing";
                    return c;
                }();
                return &info;
            }
        } thing;
        // Before registration there is no translator for TThing.
        QVERIFY(!CreatePropertyTranslatorFor(thing));
        // It is registered in lower case and removed in mixed case below, so registry names
        // compare ignoring case; TThing finds it by its own name plus "PropertyTranslator".
        RegisterPropertyTranslatorClass("tthingpropertytranslator", [] {
            return std::unique_ptr<TAbstractPropertyTranslator>(
                TAbstractPropertyTranslator::Create<NamedTranslator<kLongName>>());
        });
        auto t = CreatePropertyTranslatorFor(thing);
        QVERIFY(t);
        QCOMPARE(t->Translate("Caption"), QString("Beschriftung"));
        UnRegisterPropertyTranslatorClass("TThingPropertyTranslator");
        QVERIFY(!IsPropertyTranslatorClassRegistered("TThingPropertyTranslator"));
    }
};

QTEST_GUILESS_MAIN(TestPropertyTranslator)
#include "TestPropertyTranslator.moc"
