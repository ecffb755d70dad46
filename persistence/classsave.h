#pragma once

// The object text stream unit: the file stream with its writer and reader, and the in-memory variant.
#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"
