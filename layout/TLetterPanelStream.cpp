// TLetterPanel: reading and writing the layout (the line-model block of layout text).
#include "layout/TLetterPanel.h"
#include "persistence/AtomicFile.h"
#include "persistence/TClassSaveString.h"

namespace {

constexpr const char* kRowListName = "NEWLETTERLINE";

} // namespace

void TLetterPanel::copyOptionsToModel(TLetterLineModel& model) const
{
    model.AutoFill = AutoFill;
    model.AutoUpperCaption = AutoUpperCaption;
    model.Transparent = Transparent;
    model.UniCode = UniCode;
    model.BackgroundColor = m_color;
    model.MarginLeft = MarginLeft;
    model.MarginTop = MarginTop;
    model.MarginWidth = MarginWidth;
    model.MarginHeight = MarginHeight;
}

void TLetterPanel::takeOptionsFrom(const TLetterLineModel& model)
{
    AutoFill = model.AutoFill;
    AutoUpperCaption = model.AutoUpperCaption;
    Transparent = model.Transparent;
    UniCode = model.UniCode;
    SetColor(model.BackgroundColor);
    MarginLeft = model.MarginLeft;
    MarginTop = model.MarginTop;
    MarginWidth = model.MarginWidth;
    MarginHeight = model.MarginHeight;
}

void TLetterPanel::writeLayout(TClassSaveStream& stream)
{
    stream.BeginClass(*m_model);
    stream.WriteProperties(*m_model);
    for (int r = 0; r < m_model->LineCount(); ++r)
        stream.WriteList(*m_model->GetLineList(r), TLetterModel::staticClassInfo(), kRowListName);
    stream.EndClass(*m_model);
}

bool TLetterPanel::readLayout(TClassSaveStream& stream, std::unique_ptr<TLetterLineModel>& result)
{
    // The layout is read into a model of its own and only taken over when all of it was read.
    auto model = std::make_unique<TLetterLineModel>();
    // Entries missing from the text keep the values the panel's layout has.
    model->AssignOptions(*m_model);
    if (!stream.ReadClassHeader(*model) || !stream.ReadPropertiesUntilForeign(model.get()))
        return false;
    int row = model->AddLine();
    const auto append = [&](std::unique_ptr<TObject> item) {
        std::unique_ptr<TLetterModel> key(static_cast<TLetterModel*>(item.release()));
        model->AddLetter(row, std::move(key));
    };
    while (stream.ReadList(TLetterModel::staticClassInfo(), kRowListName, append))
        row = model->AddLine();
    model->DeleteColumn(row); // the row that found no further list, with any keys read into it
    if (!stream.ReadClassFooter())
        return false;
    for (int r = 0; r < model->LineCount(); ++r) {
        for (int i = 0; i < model->LetterCount(r); ++i) {
            TLetterModel* key = model->GetLetter(r, i);
            key->Lines = model.get();
            if (key->WidthScale <= 0)
                key->WidthScale = 1;
        }
    }
    result = std::move(model);
    return true;
}

void TLetterPanel::installLayout(std::unique_ptr<TLetterLineModel> model)
{
    // The panel keeps its one layout object, which others hold on to; it takes over the rows read. A
    // layout without rows builds no controls and leaves the old ones on screen: their keys stay alive
    // with them.
    retireAllLetters();
    m_model->TakeLinesFrom(*model);
    m_model->AssignOptions(*model);
    takeOptionsFrom(*m_model);
    RebuildLetterButtons();
}

bool TLetterPanel::SaveLayoutToStream(TClassSaveStream& stream)
{
    copyOptionsToModel(*m_model);
    try {
        writeLayout(stream);
        if (OnSaveExternalLayout)
            OnSaveExternalLayout(QString());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TLetterPanel::LoadLayoutFromStream(TClassSaveStream& stream)
{
    try {
        std::unique_ptr<TLetterLineModel> model;
        if (!readLayout(stream, model))
            return false;
        installLayout(std::move(model));
        if (OnLoadExternalLayout)
            OnLoadExternalLayout(QString());
    } catch (const std::exception& e) {
        // What stopped the reader belongs in its error list too.
        stream.AddError(QString::fromUtf8(e.what()));
        return false;
    }
    m_style = lpsOwner;
    return true;
}

bool TLetterPanel::LoadLayoutFromFile(const QString& fileName)
{
    try {
        std::unique_ptr<TLetterLineModel> model;
        {
            TClassSaveStream stream(fileName, fmOpenRead);
            if (!readLayout(stream, model))
                return false;
        }
        installLayout(std::move(model));
        if (OnLoadExternalLayout)
            OnLoadExternalLayout(fileName);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TLetterPanel::SaveLayoutToFile(const QString& fileName)
{
    copyOptionsToModel(*m_model);
    try {
        TClassSaveString text;
        writeLayout(text);
        if (!WriteFileAtomically(fileName, text.Text))
            return false;
        if (OnSaveExternalLayout)
            OnSaveExternalLayout(fileName);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
