#pragma once

#include "layout/TLetterModel.h"
#include "layout/TListList.h"
#include "persistence/StandardTypes.h"

#include <memory>
#include <vector>

class KeyMap;

// A layout: rows of keys (each column of the row list is one row, top row first, keys left to right)
// plus the panel options that travel with it.
//
// The model owns its keys: removing a row, clearing or destroying the model frees the keys in it, and
// DeleteLetter/DeleteLetterAt free one key. Keys move between rows, or out of the model, only through
// TakeLetterAt/TakeAllLetters, which hand the key over instead of freeing it.
class TLetterLineModel : public TListList
{
public:
    TLetterLineModel();
    ~TLetterLineModel() override;

    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    int LineCount() const;
    // The row's keys; nil for a row out of range.
    const TList* GetLineList(int row) const;
    TLetterModel* GetLetter(int row, int index) const;
    // Appends the key (taking it over) and returns true; for a row out of range false, and the key
    // stays with the caller.
    bool AddLetter(int row, std::unique_ptr<TLetterModel>&& key);
    // Inserts at index (0..count); false for a row out of range (the key stays with the caller);
    // EListError for an index outside the row.
    bool InsertLetter(int row, int index, std::unique_ptr<TLetterModel>&& key);
    int AddLine();
    // Inserts an empty row at 0..LineCount(); EListError otherwise.
    void InsertLine(int row);
    int LineOfLetter(const TLetterModel* key) const;
    // Number of keys of a row; -1 for a row out of range.
    int LetterCount(int row) const;
    // The key's index and row when its Lines is this model and a row holds it; (-1, -1) otherwise.
    void FindLetter(const TLetterModel* key, int& index, int& row) const;
    void DeleteLetterAt(int row, int index);
    void DeleteLetter(TLetterModel* key);
    void RemoveEmptyLines();

    // Removes a key from its row without freeing it; nil when there is no key at that place.
    std::unique_ptr<TLetterModel> TakeLetterAt(int row, int index);
    // Exchanges the keys at two places (both must hold a key).
    void ExchangeLetters(int rowA, int indexA, int rowB, int indexB);
    // Exchanges two rows; nothing when either is out of range.
    void ExchangeLines(int rowA, int rowB);
    // Takes row `from` out and inserts it at index `to` of the rows left; `to` at or beyond the number
    // of rows left appends it. Nothing when `from` is out of range or `to` is negative.
    void MoveLine(int from, int to);
    // Empties the model, handing every key over instead of freeing it.
    std::vector<std::unique_ptr<TLetterModel>> TakeAllLetters();
    // Takes over the rows and keys of another model, appended after this model's rows; the keys then
    // belong to this model. The other model ends without rows.
    void TakeLinesFrom(TLetterLineModel& other);
    // Copies the nine options of another model.
    void AssignOptions(const TLetterLineModel& other);

    // The keymap the character keys of this layout compute their virtual key with (the program's live
    // keymap in the keyboard); the fixed US keymap until one is set. Not copied with the options: it
    // belongs to the layout object, which keeps it across loads. The keymap must outlive the model.
    const KeyMap& CharacterKeyMap() const;
    void SetCharacterKeyMap(const KeyMap* keyMap);

    // Declaration order as the layout classes keep it; the published order is that of the file.
    std::int32_t MarginWidth = 0;
    std::int32_t MarginHeight = 0;
    std::int32_t MarginLeft = 0;
    std::int32_t MarginTop = 0;
    TColor BackgroundColor = clBtnFace;
    bool AutoFill = true;
    bool Transparent = true;
    bool UniCode = false;
    bool AutoUpperCaption = false;

private:
    const KeyMap* m_keyMap = nullptr;
};

const TTypeInfo& TypeInfo_TLetterLineModel();

// Sets the nine options of a model to the constructor values; nothing for nil.
void ResetLineModelDefaults(TLetterLineModel* model);
