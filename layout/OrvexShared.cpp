#include "layout/OrvexShared.h"

#include "layout/TLetterPanel.h"
#include "persistence/TClassSaveStream.h"

bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel)
{
    // The options are in place while the panel reads the layout (its load event lets the keyboard
    // place itself by them), and go back to what they were when the layout fails to load.
    const TOXLayoutOptionContainer previous = options;
    try {
        // Entries missing from the block keep the values the options had.
        TOXLayoutOptionContainer read = options;
        if (!ReadLayoutOptions(stream, read))
            return false;
        options = read;
    } catch (const std::exception& e) {
        stream.AddError(QString::fromUtf8(e.what()));
        return false;
    }
    if (panel.LoadLayoutFromStream(stream))
        return true;
    options = previous;
    return false;
}

bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterPanel& panel,
                    QStringList* errors,
                    QStringList* notes)
{
    return ReadLayoutFile(
        fileName,
        errors,
        [&](TClassSaveStream& stream) {
            return LoadLayoutWithOptions(stream, options, panel);
        },
        notes);
}

bool SaveLayoutWithOptions(TClassSaveStream& stream,
                           TOXLayoutOptionContainer& options,
                           TLetterPanel& panel,
                           QString* error)
{
    try {
        stream.WriteObject(options);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return panel.SaveLayoutToStream(stream, error);
}

bool SaveLayoutFile(const QString& fileName, TOXLayoutOptionContainer& options, TLetterPanel& panel, QString* error)
{
    return WriteLayoutFile(fileName, error, [&](TClassSaveStream& stream, QString* why) {
        return SaveLayoutWithOptions(stream, options, panel, why);
    });
}
