#pragma once

#include <QString>

namespace vexedit {

// The keyboard's automation service on the session bus, as both programs know it.
namespace OrvexAutomationNames {

inline const QString Service = QStringLiteral("vexpad.OrvexAutomation");
inline const QString Path = QStringLiteral("/vexpad/OrvexAutomation");
inline const QString Interface = QStringLiteral("vexpad.OrvexAutomation");
// Attach takes the keyboard for one client; Detach gives it back.
inline const QString ServerInterface = QStringLiteral("vexpad.OrvexAutomation.Server");
// Named in the message when no keyboard can be reached, as users and support know the class by it.
inline const QString ClassId = QStringLiteral("{FDF76600-C372-45DE-9C96-BCAA6710061A}");

} // namespace OrvexAutomationNames

} // namespace vexedit
