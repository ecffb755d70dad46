/*
 * Defines the log category that the header declares, for the keyboard program's messages.
 */
#include "keyboard/KeyboardLog.h"

// Defines lcKeyboard() as a function that returns a single static category object.
Q_LOGGING_CATEGORY(lcKeyboard, "orvex.keyboard")
