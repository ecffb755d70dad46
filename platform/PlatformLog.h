#pragma once

#include <QLoggingCategory>

// The platform layer's log category ("orvex.platform").
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
