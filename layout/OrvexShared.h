#pragma once

// What the editor and the keyboard must agree on beyond the key model: layout options, internal
// actions, the meaning of action keys' fields, integer lists and the whole-file load and save.
#include "layout/ActionKeyFields.h"
#include "layout/TLetterLineModel.h" // ResetLineModelDefaults
#include "layout/TOXInternalActionUserInfo.h"
#include "layout/TOXLayoutOptionContainer.h"

#include "persistence/AnsiString.h"

#include <cstdint>
#include <vector>

// Splits a ';'-separated list of integers (decimal, signed, or '$' hex). False at the first token that
// is no integer, keeping the integers before it; an empty token does not convert, a trailing ';' adds
// no token.
bool StrToIntegerArray(const AnsiString& text, std::vector<std::int32_t>& values);

#include <QStringList>
class TClassSaveStream;
class TLetterPanel;

// Whole layout files: the option block, then the panel's layout. All four report success and never
// raise. A failed load leaves both the panel's layout and the options as they were; a failed save
// leaves an existing file intact.
bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel);
// errors (when given) receives the reader's complaints when the load fails.
bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterPanel& panel,
                    QStringList* errors = nullptr);
bool SaveLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterPanel& panel);
bool SaveLayoutFile(const QString& fileName, TOXLayoutOptionContainer& options, TLetterPanel& panel);
