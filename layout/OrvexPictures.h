#pragma once

#include "layout/TBitmap.h"

#include <QString>

// The programs' own pictures for the about window and the splash window, drawn here rather than
// shipped as image files.

// A 64 x 64 program picture: a keyboard, with a pen across it for the editor ("vexedit"). Its ground
// is the light grey of the bottom-left pixel, so it suits the about window with and without
// PicTransparent.
TBitmap OrvexProgramPicture(const QString& programName);

// A 480 x 280 splash picture with the product name "Orvex", the program's name and a line that says
// what the program is.
TBitmap OrvexSplashPicture(const QString& programName, const QString& description);
