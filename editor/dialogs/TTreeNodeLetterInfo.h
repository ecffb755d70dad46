#pragma once

#include <QMetaType>

class TLetterModel;

namespace vexedit {

// What a node of the key structure tree stands for: a row (key nil) or a key of a row.
struct TTreeNodeLetterInfo
{
    TLetterModel* key = nullptr;
    int line = 0;
    int index = 0; // the key's index in its row; 0 for a row
};

} // namespace vexedit

Q_DECLARE_METATYPE(vexedit::TTreeNodeLetterInfo)
