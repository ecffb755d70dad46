#pragma once

// The keyboard panel unit: key model, line model, key buttons, cells and the panel.
#include "layout/TLetterControl.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "layout/TLetterSpeedButton.h"
