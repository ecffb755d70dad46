/*
 * Keeps a process-wide registry of translator factories, keyed by class name and compared ignoring
 * ASCII case. It also turns translator tables into property labels. CreatePropertyTranslatorFor
 * appends the suffix to an object's class name, looks that up and calls the factory.
 * AssociatedClassName strips the suffix again, and Translate scans the Translations lines for a
 * property name.
 */
#include "propertygrid/TAbstractPropertyTranslator.h"

#include "persistence/AsciiCase.h"
#include "persistence/Exceptions.h"

#include <map>

namespace {

// AssociatedClassName strips this many characters, while CreatePropertyTranslatorFor appends the
// suffix as a literal; both must stay in step.
constexpr std::size_t kSuffixLength = 18; // "PropertyTranslator"

struct CaseInsensitiveLess
{
    bool operator()(const AnsiString& a, const AnsiString& b) const
    {
        // Both keys are lowered on each comparison, so "Foo" and "FOO" are one key, and
        // registering either replaces the other's factory.
        return lowerAscii(a) < lowerAscii(b);
    }
};

std::map<AnsiString, TPropertyTranslatorFactory, CaseInsensitiveLess>& registry()
{
    // A function-local static is built on first use, so registrations made during other static
    // initialisation find it already constructed.
    static std::map<AnsiString, TPropertyTranslatorFactory, CaseInsensitiveLess> classes;
    return classes;
}

} // namespace

TAbstractPropertyTranslator::~TAbstractPropertyTranslator() = default;

AnsiString TAbstractPropertyTranslator::AssociatedClassName() const
{
    const AnsiString name = ClassName();
    // The suffix itself is not checked, only the length. Exactly 18 characters would leave an
    // empty class name, so 19 is the least accepted: "XPropertyTranslator" gives "X".
    if (name.size() < kSuffixLength + 1) {
        throw EOrvexError("PropertyTranslator-Class has a wrong name \"" + name
                          + "\", use: \"associatedclassname\"+\"PropertyTranslator\"");
    }
    return name.substr(0, name.size() - kSuffixLength);
}

QString TAbstractPropertyTranslator::Translate(const QString& propertyName) const
{
    for (const QString& line : Translations) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=' is a name with an empty label; it still matches and ends the search,
        // so later lines for that name are never reached.
        const QString name = eq < 0 ? line : line.left(eq);
        if (name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

void RegisterPropertyTranslatorClass(const AnsiString& className, TPropertyTranslatorFactory factory)
{
    registry()[className] = factory;
}

void UnRegisterPropertyTranslatorClass(const AnsiString& className)
{
    registry().erase(className);
}

bool IsPropertyTranslatorClassRegistered(const AnsiString& className)
{
    return registry().count(className) != 0;
}

std::unique_ptr<TAbstractPropertyTranslator> CreatePropertyTranslatorFor(const TObject& object)
{
    const auto it = registry().find(object.ClassName() + "PropertyTranslator");
    if (it == registry().end())
        return nullptr;
    // Only std::exception is caught; a factory that throws one gives nil, as a missing
    // registration does.
    try {
        return it->second();
    } catch (const std::exception&) {
        return nullptr;
    }
}
