#pragma once

#include <string>

// An 8-bit string holding Windows-1252 bytes, exactly as they stand in layout files. Model strings keep
// these bytes so that files round-trip unchanged; text is converted to Unicode only where it is drawn,
// edited or typed (see Windows1252.h).
using AnsiString = std::string;
