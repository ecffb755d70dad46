#pragma once

#include <QLoggingCategory>

// Log category of the plug-in host ("orvex.plugins").
Q_DECLARE_LOGGING_CATEGORY(lcPlugIns)
