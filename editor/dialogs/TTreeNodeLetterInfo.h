#pragma once

#include <QMetaType>

class TLetterModel;

// What a node of the key structure tree stands for: a row (key nil) or a key of a row.
struct TTreeNodeLetterInfo
{
    TLetterModel* key = nullptr;
    int line = 0;
    int index = 0; // the key's index in its row; 0 for a row
};

Q_DECLARE_METATYPE(TTreeNodeLetterInfo)
