#include "layout/LayoutText.h"

#include "persistence/AsciiCase.h"
#include "persistence/AtomicFile.h"
#include "persistence/NamedFile.h"
#include "persistence/TClassSaveString.h"
#include "persistence/Windows1252.h"

#include <QDir>

namespace {

constexpr const char* kRowListName = "NEWLETTERLINE";

QString textOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// What the user is told when keys narrower than one unit (or without a width: a key block without the
// entry reads as 0) were read: the first of them, named as the editor's key tree shows it, with its
// value, and how many more there were. A caption is there to recognise the key by; a few characters do.
QString raisedWidthNote(int line, int index, const TLetterModel& key, std::int32_t width, int further)
{
    constexpr std::size_t kShownCaption = 20;
    QString caption = ansiToUnicode(key.Caption.substr(0, kShownCaption));
    if (key.Caption.size() > kShownCaption)
        caption += QChar(0x2026); // …
    // One pass of arg() each: a caption may hold "%1" itself.
    const QString name =
        QStringLiteral("\"Taste%1 (%2)\" in Zeile%3").arg(QString::number(index), caption, QString::number(line));
    QString note =
        width == 0 ? QStringLiteral("Die Breitenskalierung von %1 fehlt oder ist 0 und wurde auf 1 gesetzt.").arg(name)
                   : QStringLiteral("Die Breitenskalierung %1 von %2 ist kleiner als 1 und wurde auf 1 gesetzt.")
                         .arg(QString::number(width), name);
    if (further == 1)
        note += QStringLiteral(" Ebenso bei 1 weiteren Taste.");
    else if (further > 1)
        note += QStringLiteral(" Ebenso bei %1 weiteren Tasten.").arg(further);
    return note;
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
    const auto append = [&](std::unique_ptr<TObject> item) {
        std::unique_ptr<TLetterModel> key(static_cast<TLetterModel*>(item.release()));
        model->AddLetter(row, std::move(key));
    };
    while (true) {
        const std::int64_t rowStart = stream.Position();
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
