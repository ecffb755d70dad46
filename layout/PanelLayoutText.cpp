#include "layout/PanelLayoutText.h"

#include "layout/LayoutText.h"
#include "layout/LetterPanelOptions.h"
#include "layout/PanelKeyControls.h"
#include "layout/PanelStyles.h"
#include "layout/TLetterLineModel.h"
#include "persistence/TClassSaveStream.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcLayoutFiles, "orvex.layout.files")

} // namespace

PanelLayoutText::PanelLayoutText(TLetterLineModel& model,
                                 PanelKeyControls& controls,
                                 LetterPanelOptions& options,
                                 PanelStyles& styles,
                                 const LetterPanelEvents& events)
    : m_model(model)
    , m_controls(controls)
    , m_options(options)
    , m_styles(styles)
    , m_events(events)
{}

void PanelLayoutText::installLayout(std::unique_ptr<TLetterLineModel> model)
{
    // The panel keeps its one layout object, which others hold on to; it takes over the rows read. A
    // layout without rows builds no controls and leaves the old ones on screen: their keys stay alive
    // with them.
    m_controls.RetireAll();
    m_model.TakeLinesFrom(*model);
    m_model.AssignOptions(*model);
    m_options.takeOptionsFrom(m_model);
    m_controls.Rebuild();
}

void PanelLayoutText::raiseFileEvent(const TGetStrProc& event, const QString& fileName, const char* which)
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

bool PanelLayoutText::SaveLayoutToStream(TClassSaveStream& stream, QString* error)
{
    m_options.copyOptionsTo(m_model);
    try {
        WriteLetterLineModel(stream, m_model);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    raiseFileEvent(m_events.OnSaveExternalLayout, QString(), "OnSaveExternalLayout");
    return true;
}

bool PanelLayoutText::LoadLayoutFromStream(TClassSaveStream& stream)
{
    try {
        // Entries missing from the text keep the values the panel's layout has.
        std::unique_ptr<TLetterLineModel> model;
        if (!ReadLetterLineModel(stream, m_model, model))
            return false;
        installLayout(std::move(model));
    } catch (const std::exception& e) {
        // What stopped the reader belongs in its error list too.
        stream.AddError(QString::fromUtf8(e.what()));
        return false;
    }
    raiseFileEvent(m_events.OnLoadExternalLayout, QString(), "OnLoadExternalLayout");
    m_styles.StoreStyle(lpsOwner);
    return true;
}

bool PanelLayoutText::LoadLayoutFromFile(const QString& fileName)
{
    try {
        std::unique_ptr<TLetterLineModel> model;
        {
            TClassSaveStream stream(fileName, fmOpenRead);
            if (!ReadLetterLineModel(stream, m_model, model))
                return false;
        }
        installLayout(std::move(model));
    } catch (const std::exception&) {
        return false;
    }
    raiseFileEvent(m_events.OnLoadExternalLayout, fileName, "OnLoadExternalLayout");
    return true;
}

bool PanelLayoutText::SaveLayoutToFile(const QString& fileName, QString* error)
{
    m_options.copyOptionsTo(m_model);
    const bool saved = WriteLayoutFile(fileName, error, [this](TClassSaveStream& stream, QString*) {
        WriteLetterLineModel(stream, m_model); // what it throws becomes the reason
        return true;
    });
    if (!saved)
        return false;
    raiseFileEvent(m_events.OnSaveExternalLayout, fileName, "OnSaveExternalLayout");
    return true;
}
