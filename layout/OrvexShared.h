#pragma once

// What the editor and the keyboard must agree on beyond the key model: layout options, internal
// actions, the meaning of action keys' fields, integer lists and the whole-file load and save. All but
// the panel's whole-file load and save below live in the layout model.
#include "layout/ActionKeyFields.h"
#include "layout/LayoutText.h"
#include "layout/StrToIntegerArray.h"
#include "layout/TLetterLineModel.h" // ResetLineModelDefaults
#include "layout/TOXInternalActionUserInfo.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QString>
#include <QStringList>

class TClassSaveStream;
class TLetterPanel;

// Whole layout files into and out of the panel: the option block, then the panel's layout. All four
// report success and never raise. A failed load leaves both the panel's layout and the options as
// they were; the options are in place while the panel's load event runs. A failed save leaves an
// existing file intact and tells why in error (when given).
bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel);
// errors (when given) receives the reader's complaints when the load fails, each with its line; notes
// (when given) what a load that went through changed of what the file holds (ReadLayoutFile).
bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterPanel& panel,
                    QStringList* errors = nullptr,
                    QStringList* notes = nullptr);
bool SaveLayoutWithOptions(TClassSaveStream& stream,
                           TOXLayoutOptionContainer& options,
                           TLetterPanel& panel,
                           QString* error = nullptr);
// error names the file.
bool SaveLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterPanel& panel,
                    QString* error = nullptr);
