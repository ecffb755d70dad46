#pragma once

#include <QLoggingCategory>

// The keyboard program's log category ("orvex.keyboard").
Q_DECLARE_LOGGING_CATEGORY(lcKeyboard)
