#include "layout/TKwSpeedButton.h"
