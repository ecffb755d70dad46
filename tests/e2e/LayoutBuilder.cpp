/*
 * Builds a layout in memory on a letter panel and writes it with the layout saver. The panel's
 * line model owns the keys, while m_keys only points at them by caption.
 */
#include "LayoutBuilder.h"

#include "layout/OrvexShared.h"
#include "layout/TOXLayoutOptionContainer.h"

namespace e2e {

LayoutBuilder::LayoutBuilder()
{
    // The panel starts with a generated layout; the test's keys replace it.
    m_panel.LetterLineModel()->SetRowCount(0);
    m_panel.LetterLineModel()->SetColCount(0);
}

int LayoutBuilder::addLine()
{
    return m_panel.LetterLineModel()->AddLine();
}

TLetterModel& LayoutBuilder::add(int line, const char* caption, TLetterType type, const char* value, const char* action)
{
    TLetterLineModel* model = m_panel.LetterLineModel();
    auto key = std::make_unique<TLetterModel>();
    key->LetterType = type;
    key->LetterValue = value;
    key->ActionName = action;
    key->Caption = key->ShiftCaption = key->AltLCaption = key->AltRCaption = key->ControlCaption = caption;
    key->Lines = model;
    TLetterModel& added = *key;
    // The raw pointer stays valid after the move below, because the model then owns the same
    // object. A duplicate caption replaces the earlier entry, so key() finds the last one added.
    m_keys.insert(QString::fromLatin1(caption), key.get());
    model->AddLetter(line, std::move(key));
    return added;
}

bool LayoutBuilder::save(const QString& fileName)
{
    TOXLayoutOptionContainer options;
    return SaveLayoutFile(fileName, options, m_panel);
}

const TLetterLineModel& LayoutBuilder::model() const
{
    return *m_panel.LetterLineModel();
}

TLetterModel* LayoutBuilder::key(const QString& caption) const
{
    return m_keys.value(caption);
}

} // namespace e2e
