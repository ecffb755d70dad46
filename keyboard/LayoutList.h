#pragma once

#include "persistence/AnsiString.h"

#include <QString>

#include <vector>

// One selectable layout: the whole layout text (option block and layout) with its display name and the
// unique id by which the command line, the automation interface and plug-ins select it. A built-in
// layout names the resource its text is read from when it is first needed (LayoutText stays empty
// until then).
struct TLayoutListEntry
{
    QString DisplayName;
    AnsiString LayoutText;
    QString UniqueId;
    QString Resource;
};

using TLayoutList = std::vector<TLayoutListEntry>;

namespace BuiltInLayoutId {
inline constexpr const char* Standard1 = "ADF45F21-4635-4083-8E0B-1D2778550BAD";
inline constexpr const char* Demo1 = "7F3CFE0C-D807-4031-AAF0-7C14A1443B80";
inline constexpr const char* Logon = "DAB4C0AF-2495-44AE-97AE-5EBEBBBD6993";
} // namespace BuiltInLayoutId

// Reads a layout text held in the program's resources. Raises EOrvexError with the German message
// naming the resource when it cannot be read.
AnsiString ReadBuiltInLayoutText(const QString& resourceName);
