/*
 * Holds a fixed table of internal action names with their display captions, built by the
 * constructor and never changed afterwards, and answers lookups by position or by exact name;
 * positions follow the order in which the constructor lists the actions.
 */
#include "layout/TOXInternalActionUserInfo.h"

#include <QCoreApplication>

TOXInternalActionUserInfo::TOXInternalActionUserInfo()
{
    using namespace InternalAction;
    // Captions are looked up in this class's translation context; with no translation loaded, the
    // German text comes back as written.
    auto tr = [](const char* text) {
        return QCoreApplication::translate("TOXInternalActionUserInfo", text);
    };
    m_infos = {
        {CloseKeyboard, tr("Tastatur beenden")},
        {HideKeyboard, tr("Tastatur verstecken")},
        {MinimizeKeyboard, tr("Tastatur minimieren")},
        {MaximizeKeyboard, tr("Tastatur maximieren")},
        {NormalizeKeyboard, tr("Tastatur normalisieren")},
        {MoveLeft, tr("Tastatur nach links verschieben")},
        {MoveRight, tr("Tastatur nach rechts verschieben")},
        {MoveTop, tr("Tastatur nach oben verschieben")},
        {MoveBottom, tr("Tastatur nach unten verschieben")},
        {ChangeLayout, tr("Tastaturlayout wechseln")},
        {ChangeLayoutDialogIntern, tr("internes Tastaturlayout per Dialog wechseln")},
        {ChangeLayoutDialogExtern, tr("externes Tastaturlayout per Dialog wechseln")},
        {ChangeToSmallMode, tr("zur Kleindarstellung wechseln")},
        {CtrlAltDel, tr("Strg+Alt+Entf")},
        {SwapMouseButtons, tr("Maustasten vertauschen")},
    };
}

int TOXInternalActionUserInfo::Count() const
{
    return static_cast<int>(m_infos.size());
}

AnsiString TOXInternalActionUserInfo::NameAt(int index) const
{
    // The range check runs before the cast to size_t, so a negative index never wraps to a huge
    // position.
    return index >= 0 && index < Count() ? m_infos[static_cast<std::size_t>(index)].Name : AnsiString();
}

QString TOXInternalActionUserInfo::CaptionAt(int index) const
{
    return index >= 0 && index < Count() ? m_infos[static_cast<std::size_t>(index)].Caption : QString();
}

QString TOXInternalActionUserInfo::CaptionOf(const AnsiString& name) const
{
    // A linear search; all fifteen names differ, so at most one entry matches.
    for (const auto& info : m_infos) {
        if (info.Name == name)
            return info.Caption;
    }
    return {};
}
