/*
 * Defines the automation logging category, which shows warnings and above unless logging rules
 * enable more.
 */
#include "automation/AutomationLog.h"

Q_LOGGING_CATEGORY(lcAutomation, "orvex.automation", QtWarningMsg)
