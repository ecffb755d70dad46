#include "layout/OrvexShared.h"

#include "layout/TLetterPanel.h"
#include "persistence/AtomicFile.h"
#include "persistence/TClassSaveString.h"

#include "persistence/NumberText.h"
#include "persistence/TStringParser.h"

bool StrToIntegerArray(const AnsiString& text, std::vector<std::int32_t>& values)
{
    values.clear();
    if (text.empty())
        return true;
    TStringParser parser;
    parser.SetText(text);
    AnsiString token;
    while (parser.NextToken(token)) {
        std::int32_t v = 0;
        if (!TryStrToInt(token, v))
            return false;
        values.push_back(v);
    }
    return true;
}

bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel)
{
    // The options are in place while the panel reads the layout (its load event lets the keyboard
    // place itself by them), and go back to what they were when the layout fails to load.
    const TOXLayoutOptionContainer previous = options;
    try {
        const std::int64_t start = stream.Position();
        // Entries missing from the block keep the values the options had.
        TOXLayoutOptionContainer read = options;
        if (stream.ReadClassHeader(read)) {
            if (!stream.ReadProperties(&read) || !stream.ReadClassFooter())
                return false;
            options = read;
        } else {
            // A text without option block: the layout alone, with default options.
            stream.SetPosition(start);
            TOXLayoutOptionContainer::Reset(&options);
        }
        if (panel.LoadLayoutFromStream(stream))
            return true;
    } catch (const std::exception& e) {
        stream.AddError(QString::fromUtf8(e.what()));
    }
    options = previous;
    return false;
}

bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterPanel& panel,
                    QStringList* errors)
{
    try {
        TClassSaveStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        const bool ok = LoadLayoutWithOptions(stream, options, panel);
        if (!ok && errors) {
            *errors = stream.Errors;
            // Some values fail without a complaint of their own (a number that is none): say where.
            if (errors->isEmpty())
                errors->append(
                    QStringLiteral("Das Layout ist bis Zeichen %1 lesbar, danach nicht.").arg(stream.Position()));
        }
        return ok;
    } catch (const std::exception& e) {
        if (errors)
            *errors = QStringList{QString::fromUtf8(e.what())};
        return false;
    }
}

bool SaveLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel)
{
    try {
        stream.WriteObject(options);
        return panel.SaveLayoutToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveLayoutFile(const QString& fileName, TOXLayoutOptionContainer& options, TLetterPanel& panel)
{
    try {
        TClassSaveString text;
        if (!SaveLayoutWithOptions(text, options, panel))
            return false;
        return WriteFileAtomically(fileName, text.Text);
    } catch (const std::exception&) {
        return false;
    }
}
