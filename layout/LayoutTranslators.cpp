/*
 * Supplies two property translators that map layout property names to German display labels, and
 * registers them by class name. Each translator's FillTranslations rebuilds its Translations list
 * as "Property=label" lines. Each German text passes through QCoreApplication::translate with the
 * class name as context, so an installed translation can replace it. staticClassInfo gives each
 * class a record whose parent is TPersistent, built once on first use.
 * RegisterLayoutPropertyTranslators installs one factory per class name, and
 * UnRegisterLayoutPropertyTranslators removes the same two names.
 */
#include "layout/LayoutTranslators.h"

#include <QCoreApplication>

namespace {

// Builds the class record that both translators share in shape: the given name, with TPersistent's
// record as parent.
TClassInfo translatorClass(const char* name)
{
    TClassInfo c;
    c.ClassName = name;
    c.Parent = &TPersistent::staticClassInfo();
    return c;
}

struct Label
{
    const char* property;
    const char* text;
};

// Replaces the list's contents rather than adding to it, so calling FillTranslations again does
// not duplicate entries. For {"Caption", "Beschriftung"} with no translation installed, translate
// returns the source text and the line is "Caption=Beschriftung".
void fill(QStringList& lines, const char* context, std::initializer_list<Label> labels)
{
    lines.clear();
    for (const Label& l : labels)
        lines.append(QLatin1String(l.property) + QLatin1Char('=') + QCoreApplication::translate(context, l.text));
}

} // namespace

const TClassInfo& TLetterModelPropertyTranslator::staticClassInfo()
{
    // A function-local static, built on the first call and returned by reference afterwards, so
    // ClassInfo() always points at the same object.
    static const TClassInfo info = translatorClass("TLetterModelPropertyTranslator");
    return info;
}

void TLetterModelPropertyTranslator::FillTranslations()
{
    // The context passed to translate is the class name, so translation files group these labels
    // under it. The property part of each line is left untranslated because it must match the
    // property's real name.
    fill(Translations,
         "TLetterModelPropertyTranslator",
         {
             {"Caption", "Beschriftung"},
             {"LetterValue", "Buchstabe"},
             {"ShiftCaption", "Umschalt-Beschriftung"},
             {"ShiftValue", "Umschalt-Buchstabe"},
             {"AltLCaption", "AltLinks-Beschriftung"},
             {"AltLValue", "AltLinks-Buchstabe"},
             {"AltRCaption", "AlrGr-Beschriftung"},
             {"AltRValue", "AlrGR-Buchstabe"},
             {"ControlCaption", "Strg-Beschriftung"},
             {"ControlValue", "Strg-Buchstabe"},
             {"VirtualKeyCode", "virtueller KeyCode"},
             {"LetterType", "Tastentyp"},
             {"LetterColor", "Buchstabenfarbe"},
             {"LetterFontName", "Tastenschriftname"},
             {"LetterFontSize", "Tastenschriftgröße"},
             {"LetterFontStyle", "Tastenschriftstil"},
             {"WidthScale", "Breitenskalierung"},
             {"Color", "Tastenfarbe"},
             {"InternalGlyphSize", "interne Bildgröße"},
             {"InternalGlyphIndex", "interner Bildindex"},
             {"ActionName", "Aktionsname"},
             {"Line", "Zeile"},
             {"Lines", "Zeilen"},
             {"LetterGlyph", "Tastenbild"},
         });
}

const TClassInfo& TLetterLineModelPropertyTranslator::staticClassInfo()
{
    static const TClassInfo info = translatorClass("TLetterLineModelPropertyTranslator");
    return info;
}

void TLetterLineModelPropertyTranslator::FillTranslations()
{
    fill(Translations,
         "TLetterLineModelPropertyTranslator",
         {
             {"Align", "Position"},
             {"AspectRatio", "Seitenverhältnis"},
             {"AutoFill", "automatisches Füllen"},
             {"AutoUpperCaption", "automatisch Großbuchstaben"},
             {"Transparent", "Transparenz"},
             {"UniCode", "UniCode-Unterstützung"},
             {"BackgroundColor", "Hintergrundfarbe"},
             {"MarginLeft", "linker Abstand"},
             {"MarginTop", "oberer Abstand"},
             {"MarginWidth", "rechter Abstand"},
             {"MarginHeight", "unterer Abstand"},
         });
}

void RegisterLayoutPropertyTranslators()
{
    // The factory is looked up by this name, so the string must match the class name in
    // staticClassInfo. Each call of the lambda makes a fresh translator that the caller owns
    // through the unique_ptr.
    RegisterPropertyTranslatorClass("TLetterModelPropertyTranslator", [] {
        return std::unique_ptr<TAbstractPropertyTranslator>(
            TAbstractPropertyTranslator::Create<TLetterModelPropertyTranslator>());
    });
    RegisterPropertyTranslatorClass("TLetterLineModelPropertyTranslator", [] {
        return std::unique_ptr<TAbstractPropertyTranslator>(
            TAbstractPropertyTranslator::Create<TLetterLineModelPropertyTranslator>());
    });
}

void UnRegisterLayoutPropertyTranslators()
{
    // Removes exactly the two names registered above.
    UnRegisterPropertyTranslatorClass("TLetterModelPropertyTranslator");
    UnRegisterPropertyTranslatorClass("TLetterLineModelPropertyTranslator");
}
