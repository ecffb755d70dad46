#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TypeInfo.h"

#include <QString>
#include <QStringList>

#include <memory>

// Gives the published properties of one class their display labels. A descendant is named after the
// class it translates followed by "PropertyTranslator" and fills Translations with lines
// "PropertyName=Label"; the property grid finds it by that name in the translator registry.
class TAbstractPropertyTranslator : public TPersistent
{
public:
    ~TAbstractPropertyTranslator() override;

    // Constructs a translator of class T and fills its table.
    template <class T>
    static std::unique_ptr<T> Create()
    {
        std::unique_ptr<T> t(new T());
        t->FillTranslations();
        return t;
    }

    virtual void FillTranslations() = 0;
    // The translator's class name without its last 18 characters ("PropertyTranslator"); raises
    // EOrvexError for a class name shorter than 19 characters.
    virtual AnsiString AssociatedClassName() const;
    // The label of the first line whose name equals the given one ignoring case; empty when none.
    virtual QString Translate(const QString& propertyName) const;

    QStringList Translations;

protected:
    TAbstractPropertyTranslator() = default;
};

using TPropertyTranslatorFactory = std::unique_ptr<TAbstractPropertyTranslator> (*)();

// The registry in which translator classes are found by name (compared ignoring case).
void RegisterPropertyTranslatorClass(const AnsiString& className, TPropertyTranslatorFactory factory);
void UnRegisterPropertyTranslatorClass(const AnsiString& className);
bool IsPropertyTranslatorClassRegistered(const AnsiString& className);
// The translator of an object: the registered class named after the object's class followed by
// "PropertyTranslator", constructed and filled; nil when there is none or constructing it fails.
std::unique_ptr<TAbstractPropertyTranslator> CreatePropertyTranslatorFor(const TObject& object);
