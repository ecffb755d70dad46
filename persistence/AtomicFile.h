#pragma once

#include "persistence/AnsiString.h"

#include <QString>

// Replaces a file's content as a whole: the bytes go to a temporary file beside it, which then takes the
// file's name. When anything fails the old file stays as it was. False with a reason on failure.
bool WriteFileAtomically(const QString& fileName, const AnsiString& bytes, QString* error = nullptr);
