#pragma once

#include <QString>

namespace vexedit {

// The folder of the user's layout templates (*.vxt), ending with a slash:
// ~/.local/share/KwOrvexFormwright/templates/ (from the user's data folder). Templates are saved there
// and the new-layout dialog offers the ones it finds.
QString TemplateDirectory();
// Creates the folder when it is missing; false when it cannot be created.
bool EnsureTemplateDirectory();

} // namespace vexedit
