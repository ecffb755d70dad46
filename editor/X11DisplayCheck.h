#pragma once

#include <QString>
#include <QStringList>

namespace vexedit {

// Qt's X11 platform ends the program with an English message and SIGABRT when it cannot reach the X
// server. The editor asks first: the German text for standard error when the display Qt would use
// cannot be reached (no DISPLAY, or no server answering there); empty when it answers, or when another
// Qt platform is chosen (QT_QPA_PLATFORM, -platform), which then fails or not as it does.
//
// arguments: the program's arguments, Qt's own options (-platform, -display) included.
QString X11DisplayProblem(const QStringList& arguments);

} // namespace vexedit
