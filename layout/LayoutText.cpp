#include "layout/LayoutText.h"

#include "persistence/AsciiCase.h"
#include "persistence/AtomicFile.h"
#include "persistence/NamedFile.h"
#include "persistence/TClassSaveString.h"

#include <QDir>

namespace {

constexpr const char* kRowListName = "NEWLETTERLINE";

QString textOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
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
    for (int r = 0; r < model->LineCount(); ++r) {
        for (int i = 0; i < model->LetterCount(r); ++i) {
            TLetterModel* key = model->GetLetter(r, i);
            key->Lines = model.get();
            if (key->WidthScale <= 0)
                key->WidthScale = 1;
        }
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
                    const std::function<bool(TClassSaveStream& stream)>& read)
{
    try {
        TClassSaveStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        const bool ok = read(stream);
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
