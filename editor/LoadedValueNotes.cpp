/*
 * Builds the one German message about loaded values that the editor keeps but cannot offer. A note
 * is made for a negative aspect ratio, and for each of four margins above kMaxMargin. Only the
 * last of these notes gets the sentence saying the value stays. readerNotes follow, and everything
 * is joined with single spaces.
 */
#include "editor/LoadedValueNotes.h"

#include "layout/TLetterLineModel.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QLocale>
#include <QStringList>

namespace vexedit {

namespace {

// The widest margin the options page offers.
constexpr std::int32_t kMaxMargin = 10000;

} // namespace

QString LoadedValueNotes(const TOXLayoutOptionContainer& options,
                         const TLetterLineModel& layout,
                         const QStringList& readerNotes)
{
    QStringList notes;
    // Exactly 0 is not noted. The number is printed with the decimal separator of the current
    // locale.
    if (options.AspectRatio < 0) {
        notes << QStringLiteral("Das Seitenverhältnis %1 ist kleiner als 0 und kann nicht bearbeitet werden.")
                     .arg(QLocale().toString(options.AspectRatio));
    }
    const struct
    {
        const char* name;
        std::int32_t value;
    } margins[] = {{"Abstand links", layout.MarginLeft},
                   {"Abstand rechts", layout.MarginWidth},
                   {"Abstand oben", layout.MarginTop},
                   {"Abstand unten", layout.MarginHeight}};
    for (const auto& margin : margins) {
        // 10000 itself passes, while 10001 gets a note.
        if (margin.value > kMaxMargin)
            notes << QStringLiteral("Der %1 %2 ist größer als %3: die Tasten haben keinen Platz.")
                         .arg(QString::fromUtf8(margin.name))
                         .arg(margin.value)
                         .arg(kMaxMargin);
    }
    // The closing sentence follows the last note of this function, before any reader note. When
    // only reader notes exist, it is left out.
    if (!notes.isEmpty())
        notes.last() += QStringLiteral(" Der Wert bleibt, bis Sie ihn ändern.");
    // With no notes of either kind, the join gives an empty string.
    return (notes + readerNotes).join(u' ');
}

} // namespace vexedit
