// TLetterPanel: reading and writing the layout (the line-model block of layout text) through the
// model's layout text, and the events that follow a load or save.
#include "layout/TLetterPanel.h"

#include "layout/LayoutText.h"
#include "persistence/TClassSaveStream.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcLayoutFiles, "orvex.layout.files")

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

void TLetterPanel::raiseFileEvent(const TGetStrProc& event, const QString& fileName, const char* which)
{
    if (!event)
        return;
    // The load or save is done when its event runs: a handler's failure is its own, not the file's.
    try {
        event(fileName);
    } catch (const std::exception& e) {
        qCWarning(lcLayoutFiles) << which << "handler failed:" << e.what();
    } catch (...) {
        qCWarning(lcLayoutFiles) << which << "handler failed";
    }
}

bool TLetterPanel::SaveLayoutToStream(TClassSaveStream& stream, QString* error)
{
    copyOptionsToModel(*m_model);
    try {
        WriteLetterLineModel(stream, *m_model);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    raiseFileEvent(OnSaveExternalLayout, QString(), "OnSaveExternalLayout");
    return true;
}

bool TLetterPanel::LoadLayoutFromStream(TClassSaveStream& stream)
{
    try {
        // Entries missing from the text keep the values the panel's layout has.
        std::unique_ptr<TLetterLineModel> model;
        if (!ReadLetterLineModel(stream, *m_model, model))
            return false;
        installLayout(std::move(model));
    } catch (const std::exception& e) {
        // What stopped the reader belongs in its error list too.
        stream.AddError(QString::fromUtf8(e.what()));
        return false;
    }
    raiseFileEvent(OnLoadExternalLayout, QString(), "OnLoadExternalLayout");
    m_style = lpsOwner;
    return true;
}

bool TLetterPanel::LoadLayoutFromFile(const QString& fileName)
{
    try {
        std::unique_ptr<TLetterLineModel> model;
        {
            TClassSaveStream stream(fileName, fmOpenRead);
            if (!ReadLetterLineModel(stream, *m_model, model))
                return false;
        }
        installLayout(std::move(model));
    } catch (const std::exception&) {
        return false;
    }
    raiseFileEvent(OnLoadExternalLayout, fileName, "OnLoadExternalLayout");
    return true;
}

bool TLetterPanel::SaveLayoutToFile(const QString& fileName, QString* error)
{
    copyOptionsToModel(*m_model);
    const bool saved = WriteLayoutFile(fileName, error, [this](TClassSaveStream& stream, QString*) {
        WriteLetterLineModel(stream, *m_model); // what it throws becomes the reason
        return true;
    });
    if (!saved)
        return false;
    raiseFileEvent(OnSaveExternalLayout, fileName, "OnSaveExternalLayout");
    return true;
}
