#pragma once

#include "layout/LetterPanelBasic.h"

#include <QString>

class TImageList;

// The pictures keys can show by number (InternalGlyphIndex) in 16 x 16 and 32 x 32 pixels
// (InternalGlyphSize), drawn by the program itself. Size and number are part of the layout files, and
// the two lists differ where the layouts need it:
//   16 x 16: the national layouts use 5 page up, 7 page down, 19 left arrow (also Backspace), 20 right,
//            21 up, 22 down, 26 Tab, 27 Shift, 29 Print, 30 Home, 31 End; the keyboard's own layouts
//            8 Ctrl+Alt+Del, 17 leaving the keyboard and 19-22 the arrows.
//   32 x 32: the national layouts use 44 Enter; the keyboard's own layouts 7 an e-mail, 8 Enter,
//            9 several characters, 19 the internet and 31 Backspace.
const TImageList& BuiltinImageList16();
const TImageList& BuiltinImageList32();
// How many pictures each list holds.
int BuiltinPictureCount();
// What the picture of that size and number shows ("Rücktaste"), empty for a number without picture.
QString BuiltinPictureName(TKwLPImageType size, int index);
