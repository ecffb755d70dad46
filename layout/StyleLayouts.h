#pragma once

#include "layout/LetterPanelBasic.h"

#include <memory>

class LetterFactory;
class TLetterLineModel;

// The layout of a built-in style, its keys made by factory (the keys belong to the new layout, whatever
// the factory's Lines). The layout's own options keep their constructor values. Nil for lpsOwner,
// which has no layout of its own.
std::unique_ptr<TLetterLineModel> CreateStyleLayout(TLetterPanelStyle style, const LetterFactory& factory);
