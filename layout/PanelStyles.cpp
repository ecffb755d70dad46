#include "layout/PanelStyles.h"

#include "layout/LetterPanelEvents.h"
#include "layout/PanelEditing.h"
#include "layout/PanelKeyControls.h"
#include "layout/StyleLayouts.h"
#include "layout/TLetterLineModel.h"

PanelStyles::PanelStyles(QObject& panel,
                         TLetterLineModel& model,
                         PanelKeyControls& controls,
                         const PanelEditing& editing,
                         const LetterPanelEvents& events)
    : m_panel(panel)
    , m_model(model)
    , m_controls(controls)
    , m_editing(editing)
    , m_events(events)
{}

void PanelStyles::SetStyle(TLetterPanelStyle style)
{
    m_style = style;
    BuildStyleLayout();
}

void PanelStyles::Install(TLetterPanelStyle style)
{
    std::unique_ptr<TLetterLineModel> generated = CreateStyleLayout(style, m_editing.Factory());
    if (!generated)
        return;
    // Controls built for the old keys stay until the next rebuild; their keys live as long.
    m_controls.RetireAll();
    m_model.SetRowCount(0);
    m_model.SetColCount(0);
    m_model.TakeLinesFrom(*generated);
}

void PanelStyles::BuildStyleLayout()
{
    // A number that names no built-in style keeps the layout, as lpsOwner does.
    if (m_style >= lpsSimple && m_style <= lpsStandardFrench)
        Install(m_style);
    if (m_events.OnSetInternalLayout)
        m_events.OnSetInternalLayout(&m_panel, m_style);
}
