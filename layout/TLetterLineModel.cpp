/*
 * Holds the key lines of a layout: each line is a column of the list-of-lists base, and it holds
 * TLetterModel pointers that the model owns. Lookups by row and index check their range and answer
 * with nullptr or -1. AddLetter and InsertLetter take ownership of a key, while the Take methods
 * hand it back as a unique_ptr after removing its pointer. Each letter's Lines field names the
 * model it belongs to, and FindLetter and DeleteLetter rely on it. The nine layout options are
 * registered for persistence, and the character key map falls back to the fixed US map.
 */
#include "layout/TLetterLineModel.h"

#include "persistence/ClassInfoBuilder.h"
#include "persistence/Exceptions.h"
#include "platform/FixedUsKeyMap.h"

#include <string>

const TTypeInfo& TypeInfo_TLetterLineModel()
{
    static const TTypeInfo info = ClassTypeInfo("TLetterLineModel", TLetterLineModel::staticClassInfo());
    return info;
}

const TClassInfo& TLetterLineModel::staticClassInfo()
{
    // The ancestor is described by its name only and has no fields, so the nine options below are
    // the only registered properties.
    static const TClassInfo listList = [] {
        TClassInfo c;
        c.ClassName = "TListList";
        return c;
    }();
    static const TClassInfo info =
        TClassInfoBuilder<TLetterLineModel>("TLetterLineModel", listList)
            .field<&TLetterLineModel::AutoFill>("AutoFill", TypeInfo_Boolean())
            .field<&TLetterLineModel::AutoUpperCaption>("AutoUpperCaption", TypeInfo_Boolean())
            .field<&TLetterLineModel::Transparent>("Transparent", TypeInfo_Boolean())
            .field<&TLetterLineModel::UniCode>("UniCode", TypeInfo_Boolean())
            .field<&TLetterLineModel::BackgroundColor>("BackgroundColor", TypeInfo_TColor())
            .field<&TLetterLineModel::MarginLeft>("MarginLeft", TypeInfo_Integer())
            .field<&TLetterLineModel::MarginTop>("MarginTop", TypeInfo_Integer())
            .field<&TLetterLineModel::MarginWidth>("MarginWidth", TypeInfo_Integer())
            .field<&TLetterLineModel::MarginHeight>("MarginHeight", TypeInfo_Integer())
            .build();
    return info;
}

TLetterLineModel::TLetterLineModel()
{
    // Stored letters count as owned by the model; this is why the Take methods erase their
    // pointers rather than freeing them.
    OwnsObjects = true;
}

TLetterLineModel::~TLetterLineModel()
{
    Clear();
}

int TLetterLineModel::LineCount() const
{
    return ColCount();
}

const TList* TLetterLineModel::GetLineList(int row) const
{
    // A line is a column of the base, and an out-of-range row gives nullptr, which GetLetter and
    // LetterCount rely on.
    if (row < 0 || row >= LineCount())
        return nullptr;
    return &column(row);
}

TLetterModel* TLetterLineModel::GetLetter(int row, int index) const
{
    const TList* list = GetLineList(row);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return static_cast<TLetterModel*>((*list)[static_cast<std::size_t>(index)]);
}

bool TLetterLineModel::AddLetter(int row, std::unique_ptr<TLetterModel>&& key)
{
    // On failure the key is never released, so the caller's unique_ptr still owns it.
    if (row < 0 || row >= LineCount() || !key)
        return false;
    column(row).push_back(key.release());
    return true;
}

bool TLetterLineModel::InsertLetter(int row, int index, std::unique_ptr<TLetterModel>&& key)
{
    if (row < 0 || row >= LineCount() || !key)
        return false;
    TList& list = column(row);
    // An index equal to the size appends: with three letters, index 3 is accepted and 4 throws. A
    // bad row, by contrast, only returns false.
    if (index < 0 || index > static_cast<int>(list.size()))
        throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    list.insert(list.begin() + index, key.release());
    return true;
}

int TLetterLineModel::AddLine()
{
    return AddColumn();
}

void TLetterLineModel::InsertLine(int row)
{
    insertColumn(row);
}

int TLetterLineModel::LineOfLetter(const TLetterModel* key) const
{
    // Compares pointers only; unlike FindLetter, it does not check the key's Lines field.
    for (int r = 0; r < LineCount(); ++r) {
        for (TObject* item : column(r)) {
            if (item == key)
                return r;
        }
    }
    return -1;
}

int TLetterLineModel::LetterCount(int row) const
{
    const TList* list = GetLineList(row);
    return list ? static_cast<int>(list->size()) : -1;
}

void TLetterLineModel::FindLetter(const TLetterModel* key, int& index, int& row) const
{
    index = -1;
    row = -1;
    // A key that names another model in Lines is reported as not found without scanning.
    if (!key || key->Lines != this)
        return;
    for (int r = 0; r < LineCount(); ++r) {
        const TList& list = column(r);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == key) {
                index = static_cast<int>(i);
                row = r;
                return;
            }
        }
    }
}

void TLetterLineModel::DeleteLetterAt(int row, int index)
{
    if (!GetLetter(row, index))
        return;
    freeSlot(column(row), static_cast<std::size_t>(index));
}

void TLetterLineModel::DeleteLetter(TLetterModel* key)
{
    int index, row;
    FindLetter(key, index, row);
    // Because this goes through FindLetter, a stored letter whose Lines field names another model
    // is never deleted.
    if (index >= 0 && row >= 0)
        DeleteLetterAt(row, index);
}

void TLetterLineModel::RemoveEmptyLines()
{
    std::vector<int> empty;
    for (int r = 0; r < LineCount(); ++r) {
        if (column(r).empty())
            empty.push_back(r);
    }
    // Lines are deleted from the highest row down so the lower rows keep their numbers. With empty
    // rows 1 and 3, row 3 goes first; deleting row 1 first would shift old row 3 to row 2.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it)
        DeleteColumn(*it);
}

std::unique_ptr<TLetterModel> TLetterLineModel::TakeLetterAt(int row, int index)
{
    TLetterModel* key = GetLetter(row, index);
    if (!key)
        return nullptr;
    TList& list = column(row);
    // Only the pointer is removed; ownership passes to the returned unique_ptr.
    list.erase(list.begin() + index);
    return std::unique_ptr<TLetterModel>(key);
}

void TLetterLineModel::ExchangeLines(int rowA, int rowB)
{
    if (rowA < 0 || rowB < 0 || rowA >= LineCount() || rowB >= LineCount())
        return;
    exchangeColumns(rowA, rowB);
}

void TLetterLineModel::MoveLine(int from, int to)
{
    if (from < 0 || from >= LineCount() || to < 0)
        return;
    moveColumn(from, to);
}

void TLetterLineModel::ExchangeLetters(int rowA, int indexA, int rowB, int indexB)
{
    if (!GetLetter(rowA, indexA) || !GetLetter(rowB, indexB))
        return;
    // Both letters stay in this model, so their Lines fields need no change.
    std::swap(column(rowA)[static_cast<std::size_t>(indexA)], column(rowB)[static_cast<std::size_t>(indexB)]);
}

std::vector<std::unique_ptr<TLetterModel>> TLetterLineModel::TakeAllLetters()
{
    std::vector<std::unique_ptr<TLetterModel>> keys;
    for (int r = 0; r < LineCount(); ++r) {
        TList& list = column(r);
        for (TObject* item : list)
            keys.emplace_back(static_cast<TLetterModel*>(item));
        // The pointers now belong to the returned vector, so the emptied lists and the removed
        // columns free nothing.
        list.clear();
    }
    SetColCount(0);
    return keys;
}

void TLetterLineModel::TakeLinesFrom(TLetterLineModel& other)
{
    // Only the appended lines get their letters' Lines repointed. With two lines here and three
    // taken, rows 2 to 4 are updated.
    const int first = LineCount();
    takeColumnsFrom(other);
    for (int r = first; r < LineCount(); ++r) {
        for (TObject* item : column(r))
            static_cast<TLetterModel*>(item)->Lines = this;
    }
}

void TLetterLineModel::AssignOptions(const TLetterLineModel& other)
{
    // Copies the nine options only; the lines and the key map are left as they are.
    MarginWidth = other.MarginWidth;
    MarginHeight = other.MarginHeight;
    MarginLeft = other.MarginLeft;
    MarginTop = other.MarginTop;
    BackgroundColor = other.BackgroundColor;
    AutoFill = other.AutoFill;
    Transparent = other.Transparent;
    UniCode = other.UniCode;
    AutoUpperCaption = other.AutoUpperCaption;
}

void ResetLineModelDefaults(TLetterLineModel* model)
{
    if (!model)
        return;
    // A fresh, empty model supplies the default options.
    const TLetterLineModel defaults;
    model->AssignOptions(defaults);
}

const KeyMap& TLetterLineModel::CharacterKeyMap() const
{
    // A null key map means the fixed US map is used.
    return m_keyMap ? *m_keyMap : fixedUsKeyMap();
}

void TLetterLineModel::SetCharacterKeyMap(const KeyMap* keyMap)
{
    // The pointer is stored as given, so the key map must outlive its use here.
    m_keyMap = keyMap;
}
