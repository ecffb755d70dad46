#pragma once

class TImageList;

// The pictures keys can show by number (InternalGlyphIndex) in 16 x 16 and 32 x 32 pixels, drawn by
// the program itself. The numbers are part of the layout files: the national layouts use 5 page up,
// 7 page down, 19 left arrow (also Backspace), 20 right, 21 up, 22 down, 26 Tab, 27 Shift, 29 Print,
// 30 Home, 31 End and 44 Enter.
const TImageList& BuiltinImageList16();
const TImageList& BuiltinImageList32();
// How many pictures each list holds.
int BuiltinPictureCount();
