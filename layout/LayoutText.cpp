#include "layout/LayoutText.h"

#include "persistence/AsciiCase.h"
#include "persistence/AtomicFile.h"
#include "persistence/NamedFile.h"
#include "persistence/TClassSaveString.h"
#include "persistence/Windows1252.h"

#include <QDir>

#include <vector>

namespace {

constexpr const char* kRowListName = "NEWLETTERLINE";

QString textOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// A key as the editor's key tree shows it, for the user to find it by: a caption is there to recognise
// the key by; a few characters do.
QString keyName(int line, int index, const TLetterModel& key)
{
    constexpr std::size_t kShownCaption = 20;
    QString caption = ansiToUnicode(key.Caption.substr(0, kShownCaption));
    if (key.Caption.size() > kShownCaption)
        caption += QChar(0x2026); // …
    // One pass of arg() each: a caption may hold "%1" itself.
    return QStringLiteral("\"Taste%1 (%2)\" in Zeile%3").arg(QString::number(index), caption, QString::number(line));
}

// How many more keys a note is true of, besides the one it names.
QString furtherKeys(int further)
{
    if (further == 1)
        return QStringLiteral(" Ebenso bei 1 weiteren Taste.");
    if (further > 1)
        return QStringLiteral(" Ebenso bei %1 weiteren Tasten.").arg(further);
    return QString();
}

// What the user is told when keys narrower than one unit (or without a width: a key block without the
// entry reads as 0) were read: the first of them, with its value, and how many more there were.
QString raisedWidthNote(int line, int index, const TLetterModel& key, std::int32_t width, int further)
{
    const QString name = keyName(line, index, key);
    const QString note =
        width == 0 ? QStringLiteral("Die Breitenskalierung von %1 fehlt oder ist 0 und wurde auf 1 gesetzt.").arg(name)
                   : QStringLiteral("Die Breitenskalierung %1 von %2 ist kleiner als 1 und wurde auf 1 gesetzt.")
                         .arg(QString::number(width), name);
    return note + furtherKeys(further);
}

// A key code outside 0..255 in the file: the key keeps its low byte (300 gives 44), as every program has
// read it, and saves that.
QString narrowedCodeNote(int line, int index, const TLetterModel& key, std::int64_t read, int further)
{
    return QStringLiteral("Der virtuelle KeyCode %1 von %2 liegt außerhalb von 0..255 und wurde als %3 gelesen.")
               .arg(QString::number(read), keyName(line, index, key), QString::number(key.StoredVirtualKeyCode()))
           + furtherKeys(further);
}

} // namespace

void WriteLetterLineModel(TClassSaveStream& stream, const TLetterLineModel& layout)
{
    stream.BeginClass(layout);
    stream.WriteProperties(layout);
    for (int r = 0; r < layout.LineCount(); ++r)
        stream.WriteList(*layout.GetLineList(r), TLetterModel::staticClassInfo(), kRowListName);
    stream.EndClass(layout);
}

bool ReadLetterLineModel(TClassSaveStream& stream,
                         const TLetterLineModel& defaults,
                         std::unique_ptr<TLetterLineModel>& result)
{
    auto model = std::make_unique<TLetterLineModel>();
    model->AssignOptions(defaults);
    if (!stream.ReadClassHeader(*model) || !stream.ReadPropertiesUntilForeign(model.get()))
        return false;
    int row = model->AddLine();
    // The key codes the file holds outside 0..255, by the key they were read into (each key's read
    // values are listed by the time it is appended).
    struct Narrowed
    {
        int line = 0;
        int index = 0;
        std::int64_t read = 0;
    };
    std::vector<Narrowed> narrowed;
    std::size_t narrowedSeen = 0;
    const auto append = [&](std::unique_ptr<TObject> item) {
        for (std::size_t i = narrowedSeen; i < stream.NarrowedValues.size(); ++i) {
            const TClassSaveStream::NarrowedValue& value = stream.NarrowedValues[i];
            if (value.object == item.get() && sameTextAscii(value.property, "VirtualKeyCode"))
                narrowed.push_back({row, model->LetterCount(row), value.read});
        }
        narrowedSeen = stream.NarrowedValues.size();
        std::unique_ptr<TLetterModel> key(static_cast<TLetterModel*>(item.release()));
        model->AddLetter(row, std::move(key));
    };
    while (true) {
        const std::int64_t rowStart = stream.Position();
        // What a key of an earlier row read and did not keep is none of this row's keys.
        narrowedSeen = stream.NarrowedValues.size();
        if (stream.ReadList(TLetterModel::staticClassInfo(), kRowListName, append)) {
            row = model->AddLine();
            continue;
        }
        // No further row is the end of the rows; a row that began and failed is a broken layout, and
        // going on from where it stopped could take a value's ");" for the end of the model.
        stream.SetPosition(rowStart);
        if (sameTextAscii(stream.ReadWord(), kRowListName))
            return false;
        stream.SetPosition(rowStart);
        break;
    }
    model->DeleteColumn(row); // the row that found no further list
    if (!stream.ReadClassFooter())
        return false;
    // A key narrower than one unit would vanish from its row, or hide its neighbours: it is given one
    // unit, as files have always been read, and the user is told.
    struct
    {
        int line = 0;
        int index = 0;
        std::int32_t width = 0;
        const TLetterModel* key = nullptr;
    } first;
    int raised = 0;
    for (int r = 0; r < model->LineCount(); ++r) {
        for (int i = 0; i < model->LetterCount(r); ++i) {
            TLetterModel* key = model->GetLetter(r, i);
            key->Lines = model.get();
            if (key->WidthScale <= 0) {
                if (raised++ == 0)
                    first = {r, i, key->WidthScale, key};
                key->WidthScale = 1;
            }
        }
    }
    if (raised > 0)
        stream.Notes.append(raisedWidthNote(first.line, first.index, *first.key, first.width, raised - 1));
    // Only where the key keeps the code it read: a character key's code follows its character, whatever
    // the file held, and is saved so.
    std::erase_if(narrowed, [&model](const Narrowed& n) {
        const TLetterModel& key = *model->GetLetter(n.line, n.index);
        return key.VirtualKeyCode() != key.StoredVirtualKeyCode();
    });
    if (!narrowed.empty()) {
        const Narrowed& n = narrowed.front();
        stream.Notes.append(narrowedCodeNote(
            n.line, n.index, *model->GetLetter(n.line, n.index), n.read, static_cast<int>(narrowed.size()) - 1));
    }
    result = std::move(model);
    return true;
}

bool ReadLayoutOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options)
{
    const std::int64_t start = stream.Position();
    const qsizetype complaints = stream.Errors.size();
    TOXLayoutOptionContainer read = options;
    if (stream.ReadClassHeader(read)) {
        if (!stream.ReadProperties(&read) || !stream.ReadClassFooter())
            return false;
        options = read;
    } else {
        // No option block is no fault: what the header found instead is no complaint to pass on.
        stream.SetPosition(start);
        stream.Errors.resize(complaints);
        TOXLayoutOptionContainer::Reset(&options);
    }
    return true;
}

bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterLineModel& layout)
{
    try {
        TOXLayoutOptionContainer readOptions = options;
        std::unique_ptr<TLetterLineModel> read;
        if (!ReadLayoutOptions(stream, readOptions) || !ReadLetterLineModel(stream, layout, read))
            return false;
        options = readOptions;
        layout.Clear();
        layout.TakeLinesFrom(*read);
        layout.AssignOptions(*read);
        return true;
    } catch (const std::exception& e) {
        stream.AddError(textOf(e));
        return false;
    }
}

bool SaveLayoutWithOptions(TClassSaveStream& stream,
                           const TOXLayoutOptionContainer& options,
                           const TLetterLineModel& layout,
                           QString* error)
{
    try {
        stream.WriteObject(options);
        WriteLetterLineModel(stream, layout);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = textOf(e);
        return false;
    }
}

bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterLineModel& layout,
                    QStringList* errors)
{
    return ReadLayoutFile(fileName, errors, [&](TClassSaveStream& stream) {
        return LoadLayoutWithOptions(stream, options, layout);
    });
}

bool SaveLayoutFile(const QString& fileName,
                    const TOXLayoutOptionContainer& options,
                    const TLetterLineModel& layout,
                    QString* error)
{
    return WriteLayoutFile(fileName, error, [&](TClassSaveStream& stream, QString* why) {
        return SaveLayoutWithOptions(stream, options, layout, why);
    });
}

bool LayoutFitsInAFile(const TLetterLineModel& layout, std::int64_t* size)
{
    TClassSaveString text;
    const std::int64_t length =
        SaveLayoutWithOptions(text, TOXLayoutOptionContainer(), layout) ? std::int64_t(text.Text.size()) : 0;
    if (size)
        *size = length;
    return length <= TClassSaveStream::MaxFileSize;
}

bool ReadLayoutFile(const QString& fileName,
                    QStringList* errors,
                    const std::function<bool(TClassSaveStream& stream)>& read,
                    QStringList* notes)
{
    try {
        TClassSaveStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        const bool ok = read(stream);
        if (ok && notes)
            *notes = stream.Notes;
        if (!ok && errors) {
            *errors = stream.Complaints();
            // Some reads fail without a complaint of their own (an entry the key does not have): say
            // where the reader got to.
            if (errors->isEmpty())
                errors->append(QStringLiteral("Zeile %1: Das Layout ist bis hierher lesbar, danach nicht.")
                                   .arg(stream.FurthestLine()));
        }
        return ok;
    } catch (const std::exception& e) {
        if (errors)
            *errors = QStringList{textOf(e)};
        return false;
    }
}

bool WriteLayoutFile(const QString& fileName,
                     QString* error,
                     const std::function<bool(TClassSaveStream& stream, QString* why)>& write)
{
    QString why;
    try {
        TClassSaveString text;
        if (write(text, &why)) {
            // What no reader would take is not written: it would only replace a file that opens.
            if (static_cast<std::int64_t>(text.Text.size()) > TClassSaveStream::MaxFileSize)
                why = QStringLiteral("das Layout wäre mit %1 zu groß für eine Layoutdatei (höchstens %2)")
                          .arg(NamedFile::megabytes(static_cast<std::int64_t>(text.Text.size())),
                               NamedFile::megabytes(TClassSaveStream::MaxFileSize));
            else if (WriteFileAtomically(fileName, text.Text, &why))
                return true;
        }
    } catch (const std::exception& e) {
        why = textOf(e);
    }
    if (error) {
        if (why.isEmpty())
            why = QStringLiteral("unbekannter Fehler");
        *error = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2")
                     .arg(QDir::toNativeSeparators(fileName), why);
    }
    return false;
}
