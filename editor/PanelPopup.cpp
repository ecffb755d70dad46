/*
 * Gives the letter panel its context menu. The panel's request signal calls Fill with the clicked
 * point. Fill looks for a key button under that point and refills the menu for the active key or
 * for another key. The lambda then pops the menu up at the same point in screen coordinates. The
 * entries call EditingCommands, plus the UniCode action from outside.
 */
#include "editor/PanelPopup.h"

#include "editor/EditingCommands.h"
#include "layout/TLetterPanel.h"
#include "layout/TLetterSpeedButton.h"

#include <QMenu>

namespace vexedit {

PanelPopup::PanelPopup(TLetterPanel& panel, EditingCommands& editing, QAction* uniCodeKeyAction)
    : QObject(&panel)
    , m_panel(panel)
    , m_editing(editing)
    , m_uniCodeKeyAction(uniCodeKeyAction)
    , m_menu(new QMenu(&panel))
{
    m_menu->setObjectName(QStringLiteral("MainPopup"));
    // With CustomContextMenu, a right click emits customContextMenuRequested instead of calling
    // the panel's context menu handler.
    m_panel.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_panel, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        Fill(point);
        // Over a spot with no key, Fill leaves the old entries in place, so an empty menu only
        // appears before the first fill.
        if (!m_menu->isEmpty())
            m_menu->popup(m_panel.mapToGlobal(point));
    });
}

void PanelPopup::Fill(const QPoint& panelPoint)
{
    QWidget* child = m_panel.childAt(panelPoint);
    TLetterSpeedButton* button = nullptr;
    // childAt gives the deepest widget under the point. The walk climbs its parents, stopping
    // below the panel, until it reaches a key button.
    for (QWidget* w = child; w && w != &m_panel && !button; w = w->parentWidget())
        button = qobject_cast<TLetterSpeedButton*>(w);
    if (!button)
        return;
    // Checking ActiveLetter first keeps a button with a null model from matching when there is no
    // active key.
    if (m_editing.ActiveLetter() && button->LetterModel() == m_editing.ActiveLetter())
        fillForActiveKey();
    else
        fillForOtherKey();
}

void PanelPopup::fillForActiveKey()
{
    // clear deletes the actions this menu created and only removes ones it does not own, such as
    // m_uniCodeKeyAction.
    m_menu->clear();
    QAction* remove = m_menu->addAction(QStringLiteral("löschen"));
    remove->setObjectName(QStringLiteral("LetterPopupDelete"));
    connect(remove, &QAction::triggered, this, [this] {
        m_editing.DeleteActiveLetter();
    });
}

void PanelPopup::fillForOtherKey()
{
    m_menu->clear();
    QMenu* layouts = m_menu->addMenu(QStringLiteral("internes Layout einstellen"));
    layouts->setObjectName(QStringLiteral("InternalLayoutMenu"));
    const struct
    {
        const char* text;
        TLetterPanelStyle style;
        bool enabled;
    } entries[] = {
        {"Alphabet", lpsSimple, true},
        {"einfache Schreibmaschine", lpsTypewriter, true},
        {"ganze Zahlen", lpsIntegerNumbersOnly, true},
        {"Zahlen mit Komma", lpsFloatNumbersOnly, true},
        {"Standard-Deutsch", lpsStandardGerman, true},
        {"Standard-Englisch (UK)", lpsStandardUK, true},
        {"Standard-Englisch (US)", lpsStandardUS, true},
        {"Standard-Französisch", lpsStandardFrench, false},
    };
    for (const auto& entry : entries) {
        QAction* action = layouts->addAction(QString::fromUtf8(entry.text));
        action->setEnabled(entry.enabled);
        // Each entry's lambda keeps a copy of its own style.
        const TLetterPanelStyle style = entry.style;
        connect(action, &QAction::triggered, this, [this, style] {
            m_editing.ApplyInternalLayout(style);
        });
    }
    m_menu->addSeparator();
    // The shared action keeps its own handlers, so choosing it here does the same as its menu or
    // tool bar entry.
    m_menu->addAction(m_uniCodeKeyAction);
}

} // namespace vexedit
