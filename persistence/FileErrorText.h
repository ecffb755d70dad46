#pragma once

#include <QString>

// Why a file operation failed, from the system's error number, in words for the user (German): the
// editor shows it in a message box, the keyboard in its log.
QString FileErrorText(int errorNumber);
