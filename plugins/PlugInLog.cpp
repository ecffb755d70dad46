/*
 * Defines the plug-in host's logging category used by qCInfo and qCWarning.
 */
#include "plugins/PlugInLog.h"

Q_LOGGING_CATEGORY(lcPlugIns, "orvex.plugins")
