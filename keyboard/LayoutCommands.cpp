/*
 * Keeps the list of selectable layouts and turns layout requests into TLayoutCommandEvent posts to
 * the command target, which hands them back to WMLayoutCommand to load a text, a file or a style
 * into the panel. Built-in layout texts are read lazily by textOf. The remembered layout is only
 * marked by RememberLayoutText and turned into text by makeRememberedText, which every layout
 * change calls first, so the text always describes the layout shown before the change. Every load
 * goes through LoadLayoutFromStream, which clears the listed index and brackets the read with
 * onLoadStarting and onLoadFailed. Toggle refreshes wait in m_toggleRefreshPending until the panel
 * has built its buttons.
 */
#include "keyboard/LayoutCommands.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "layout/ActionKeyFields.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "persistence/AsciiCase.h"
#include "persistence/TClassSaveString.h"
#include "persistence/Windows1252.h"
#include "plugins/PlugInHookPoints.h"

#include <QFileInfo>

// The connection's context object is the command target, so the lambda is dropped with it; the
// lambda delivers a toggle refresh that was deferred while the panel's buttons were out of date.
LayoutCommands::LayoutCommands(TLetterPanel& panel, PlugInHookPoints& hooks, QObject& commandTarget)
    : m_panel(panel)
    , m_hooks(hooks)
    , m_commandTarget(commandTarget)
{
    QObject::connect(&m_panel, &TLetterPanel::letterButtonsBuilt, &m_commandTarget, [this] {
        refreshTogglesOfNewControls();
    });
}

void LayoutCommands::RegisterBuiltInLayouts()
{
    // Cleared first so that calling this again does not list the built-in layouts twice.
    m_builtInLayouts.clear();
    // QT_TR_NOOP only marks the names for translation; tr translates them when the entries are
    // made.
    const struct
    {
        const char* resource;
        const char* name;
        const char* id;
    } builtIn[] = {
        {"intern_standard1VXL", QT_TR_NOOP("Standard1"), BuiltInLayoutId::Standard1},
        {"intern_demo1VXL", QT_TR_NOOP("Demo1"), BuiltInLayoutId::Demo1},
        {"intern_logonVXL", QT_TR_NOOP("Windows-Anmeldung"), BuiltInLayoutId::Logon},
    };
    // Names and ids now; a text is read when its layout is chosen.
    for (const auto& b : builtIn)
        m_builtInLayouts.push_back({tr(b.name), {}, QLatin1String(b.id), QLatin1String(b.resource)});
}

const AnsiString& LayoutCommands::textOf(const TLayoutListEntry& entry) const
{
    // Only a built-in entry not yet read qualifies. Resource is cleared even when the read throws,
    // so a broken resource is tried once and its entry keeps an empty text. Each BuildLayoutList
    // copies the unread entries from m_builtInLayouts, so their texts are read again after a
    // rebuild.
    if (entry.LayoutText.empty() && !entry.Resource.isEmpty()) {
        auto& readable = const_cast<TLayoutListEntry&>(entry);
        try {
            readable.LayoutText = ReadBuiltInLayoutText(entry.Resource);
        } catch (const std::exception& e) {
            qCWarning(lcKeyboard).noquote() << e.what();
        }
        readable.Resource.clear();
    }
    return entry.LayoutText;
}

const TLayoutList& LayoutCommands::LayoutList() const
{
    // Reads every pending built-in text, so that callers of the list see full texts.
    for (const TLayoutListEntry& entry : m_layoutList)
        textOf(entry);
    return m_layoutList;
}

void LayoutCommands::BuildLayoutList()
{
    m_layoutList = m_builtInLayouts;
    for (const PlugInHookPoints::ProvidedLayout& p : m_hooks.AskLayoutProviders()) {
        // Plug-in entries carry their text at once, converted from Unicode to ANSI, and have no
        // Resource, so textOf never reads anything for them.
        const QString name = p.DisplayName.isEmpty() ? tr("<unbekannter Layoutname>") : p.DisplayName;
        m_layoutList.push_back({name, unicodeToAnsi(p.LayoutText), p.UniqueId});
    }
}

void LayoutCommands::post(std::uint16_t command, std::uint16_t argument, AnsiString text)
{
    // postEvent takes ownership of the event and delivers it later, so the layout changes only
    // after the caller has returned.
    QCoreApplication::postEvent(&m_commandTarget, new TLayoutCommandEvent(command, argument, std::move(text)));
}

void LayoutCommands::PostLayoutSelection(int index)
{
    // The 0xFFFF bound keeps the index inside the 16-bit argument; for example, index 70000 would
    // otherwise arrive as 4464.
    if (index < 0 || index >= static_cast<int>(m_layoutList.size()) || index > 0xFFFF)
        return;
    // The text travels inside the event, so what is loaded is fixed when the command is posted,
    // even if the list is rebuilt before it is handled.
    post(TLayoutCommandEvent::LoadListed,
         static_cast<std::uint16_t>(index),
         textOf(m_layoutList[static_cast<std::size_t>(index)]));
}

bool LayoutCommands::SetLayoutByUniqueId(const QString& uniqueId)
{
    for (std::size_t i = 0; i < m_layoutList.size(); ++i) {
        // An exact QString comparison, so the case of the id counts.
        if (m_layoutList[i].UniqueId == uniqueId) {
            // A built-in text is read here if it has not been read yet; an entry whose resource
            // could not be read has an empty text and is not posted.
            if (textOf(m_layoutList[i]).empty())
                return false;
            PostLayoutSelection(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void LayoutCommands::PostChangeLayout(const TChangeLayoutFields& f)
{
    switch (f.What) {
    case TChangeLayoutFields::Style:
        // A style number that does not fit the 16-bit argument is dropped without a warning.
        if (f.StyleNumber >= 0 && f.StyleNumber <= 0xFFFF)
            post(TLayoutCommandEvent::SetStyle, static_cast<std::uint16_t>(f.StyleNumber), {});
        break;
    case TChangeLayoutFields::File:
        post(TLayoutCommandEvent::LoadFile, 0, f.Text);
        break;
    case TChangeLayoutFields::Builtin:
        // The text is loaded with remember set to false, so the previously remembered layout stays
        // the one a "Self" change goes back to.
        post(TLayoutCommandEvent::LoadText, 0xFFFF, f.Text);
        break;
    case TChangeLayoutFields::Self:
        post(TLayoutCommandEvent::ReloadRemembered, 0, {});
        break;
    case TChangeLayoutFields::Nothing:
        break;
    }
}

void LayoutCommands::WMLayoutCommand(const TLayoutCommandEvent& command)
{
    try {
        // Captures the remembered text from the layout still shown, before any command below
        // replaces it.
        makeRememberedText();
        switch (command.Command) {
        case TLayoutCommandEvent::SetStyle:
            m_currentLayoutIndex = -1;
            // An argument past the built-in styles leaves the style unchanged, but the layout is
            // still rebuilt.
            if (command.Argument <= lpsStandardFrench)
                m_panel.SetStyle(static_cast<TLetterPanelStyle>(command.Argument));
            RefreshLayout();
            break;
        case TLayoutCommandEvent::LoadText:
            m_currentLayoutIndex = -1;
            loadLayoutText(command.Text, false);
            break;
        // This is loaded with remember set to true, so the listed layout becomes the remembered
        // one once it has loaded.
        case TLayoutCommandEvent::LoadListed:
            // The index names the layout shown: a text that fails to load leaves the old one shown, and
            // an index past the list (from a careless poster) names none.
            if (loadLayoutText(command.Text, true) && command.Argument < m_layoutList.size())
                m_currentLayoutIndex = command.Argument;
            break;
        case TLayoutCommandEvent::LoadFile: {
            m_currentLayoutIndex = -1;
            // The posted text is ANSI and is turned back into a path; a path that is not an
            // existing file is ignored here without a warning.
            const QString fileName = ansiToUnicode(command.Text);
            if (QFileInfo(fileName).isFile())
                LoadLayoutFile(fileName);
            break;
        }
        case TLayoutCommandEvent::ReloadRemembered:
            if (!m_rememberedLayoutText.empty()) {
                m_currentLayoutIndex = -1;
                const AnsiString text = m_rememberedLayoutText;
                loadLayoutText(text, true);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Any std::exception thrown by a command is logged and swallowed, so event handling
        // carries on.
        qCWarning(lcKeyboard) << "layout command failed:" << e.what();
    }
}

void LayoutCommands::SelectLayoutFromOptions(const QString& layoutFileName, int letterStyle)
{
    // Captures the remembered text before SetKeyboardLayoutFilename and SetStyle change the panel.
    makeRememberedText();
    m_panel.SetKeyboardLayoutFilename(layoutFileName);
    if (letterStyle > lpsStandardFrench) {
        // Style numbers past the built-in styles index the layout list; for example,
        // lpsStandardFrench + 3 selects entry 2. The load is posted, so the panel changes later.
        PostLayoutSelection(letterStyle - (lpsStandardFrench + 1));
    } else {
        m_panel.SetStyle(static_cast<TLetterPanelStyle>(letterStyle));
        // For lpsOwner, a missing file only logs a warning; the style is still set and the panel
        // is rebuilt.
        if (letterStyle == lpsOwner && QFileInfo(layoutFileName).isFile())
            LoadLayoutFile(layoutFileName);
        else if (letterStyle == lpsOwner)
            qCWarning(lcKeyboard).noquote() << tr("Die Layoutdatei \"%1\" gibt es nicht.").arg(layoutFileName);
        RefreshLayout();
    }
    // Marks what is shown now as the layout a "Self" change returns to; a posted listed load marks
    // it again after loading.
    RememberLayoutText();
}

void LayoutCommands::SelectLayoutFromArgument(const QString& argument)
{
    // A path is tried before an id, so an argument that names both an existing file and a listed
    // id loads the file.
    if (QFileInfo(argument).isFile()) {
        LoadLayoutFile(argument);
    } else if (!SetLayoutByUniqueId(argument)) {
        qCWarning(lcKeyboard).noquote()
            << tr("\"%1\" ist weder eine Layoutdatei noch die Kennung eines Layouts.").arg(argument);
    }
}

bool LayoutCommands::loadLayoutText(const AnsiString& text, bool remember)
{
    TClassSaveString stream(text);
    if (LoadLayoutFromStream(stream, remember))
        return true;
    qCWarning(lcKeyboard) << "the layout text could not be loaded";
    return false;
}

bool LayoutCommands::LoadLayoutFromStream(TClassSaveStream& stream, bool remember)
{
    makeRememberedText();
    m_currentLayoutIndex = -1;
    // The callbacks are optional: an empty std::function is skipped.
    if (onLoadStarting)
        onLoadStarting();
    // The ratio is zeroed so that it comes only from the option block of the layout being read,
    // and a layout that sets none leaves it at 0. A failed read restores the old ratio.
    const float previousRatio = m_layoutOptions.AspectRatio;
    m_layoutOptions.AspectRatio = 0;
    if (!LoadLayoutWithOptions(stream, m_layoutOptions, m_panel)) {
        m_layoutOptions.AspectRatio = previousRatio;
        if (onLoadFailed)
            onLoadFailed();
        return false;
    }
    // With remember false (a "Builtin" change), the previously remembered layout is kept.
    if (remember)
        RememberLayoutText();
    return true;
}

bool LayoutCommands::LoadLayoutFile(const QString& fileName)
{
    QString why;
    try {
        TClassSaveStream stream(fileName, fmOpenRead);
        if (LoadLayoutFromStream(stream, true))
            return true;
        // A file that opens but holds no layout: say where, with the reader's first complaints; a read
        // that failed without one at least names the line it got to.
        const QStringList complaints = stream.Complaints();
        // At most five complaints are shown; with seven, the first five are joined by "; ".
        why = complaints.isEmpty()
                  ? tr("Zeile %1: Das Layout ist bis hierher lesbar, danach nicht.").arg(stream.FurthestLine())
                  : complaints.mid(0, 5).join(QStringLiteral("; "));
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    qCWarning(lcKeyboard).noquote() << tr("Das Layout \"%1\" konnte nicht geladen werden: %2").arg(fileName, why);
    return false;
}

bool LayoutCommands::SaveLayoutFile(const QString& fileName)
{
    QString why;
    // On failure the panel fills in why, and that text is logged as it is.
    if (m_panel.SaveLayoutToFile(fileName, &why))
        return true;
    qCWarning(lcKeyboard).noquote() << why;
    return false;
}

void LayoutCommands::RememberLayoutText()
{
    // Most starts never go back to the remembered layout: its text is made when it is needed.
    m_rememberPending = true;
}

void LayoutCommands::makeRememberedText() const
{
    // std::exchange clears the flag and returns its old value, so the text is made once for each
    // RememberLayoutText call. A failed save stores an empty text, which makes ReloadRemembered do
    // nothing.
    if (!std::exchange(m_rememberPending, false))
        return;
    TClassSaveString stream;
    m_rememberedLayoutText = m_panel.SaveLayoutToStream(stream) ? stream.Text : AnsiString();
}

const AnsiString& LayoutCommands::RememberedLayoutText() const
{
    makeRememberedText();
    return m_rememberedLayoutText;
}

LayoutCommands::~LayoutCommands() = default;

TLetterPanelStyle LayoutCommands::LetterStyle() const
{
    return m_panel.Style();
}

void LayoutCommands::SetLetterStyle(TLetterPanelStyle style)
{
    m_panel.SetStyle(style);
}

QString LayoutCommands::KeyboardLayoutFilename() const
{
    return m_panel.KeyboardLayoutFilename();
}

void LayoutCommands::RefreshLayout()
{
    // Set before the rebuild so that whichever comes first, the panel's letterButtonsBuilt signal
    // or the check below, does the refresh; the exchange in refreshTogglesOfNewControls makes the
    // second one do nothing.
    m_toggleRefreshPending = true;
    m_panel.RebuildLetterButtons();
    // The swap toggles show whether the mouse buttons are swapped; reading that comes with the
    // mouse-button action.
    m_swapMouseActive = false;
    // A hidden panel builds its controls when it is shown: the toggles follow then.
    if (!m_panel.LetterButtonsOutOfDate())
        refreshTogglesOfNewControls();
    if (onLayoutRefreshed)
        onLayoutRefreshed();
}

void LayoutCommands::refreshTogglesOfNewControls()
{
    // Runs only while a refresh is pending, and at most once for each request.
    if (!std::exchange(m_toggleRefreshPending, false))
        return;
    RefreshToggleStates();
    // Reapplies the swap state from the last UpdateSwapMouseToggles call, which is false right
    // after RefreshLayout.
    UpdateSwapMouseToggles(m_swapMouseActive);
}

void LayoutCommands::UpdateSwapMouseToggles(bool active)
{
    m_swapMouseActive = active;
    // While the buttons are out of date, the state is only stored; it is applied when the panel
    // reports that the buttons were built.
    if (m_panel.LetterButtonsOutOfDate()) {
        m_toggleRefreshPending = true;
        return;
    }
    for (QWidget* control : m_panel.LetterButtons()) {
        auto* button = qobject_cast<TLetterSpeedButton*>(control);
        // The action name is lowered before it is compared, so its case in the layout does not
        // matter.
        if (button && button->LetterModel() && button->LetterModel()->LetterType == ltToggleAction
            && lowerAscii(button->LetterModel()->ActionName) == InternalAction::SwapMouseButtons)
            button->SetActive(active);
    }
    m_panel.update();
}

void LayoutCommands::RefreshToggleStates()
{
    if (m_panel.LetterButtonsOutOfDate()) {
        m_toggleRefreshPending = true;
        return;
    }
    try {
        for (QWidget* control : m_panel.LetterButtons()) {
            auto* button = qobject_cast<TLetterSpeedButton*>(control);
            if (!button || !button->LetterModel())
                continue;
            // The button's current state goes in; the hook may change it and returns whether it
            // did. ApplyModelLook runs for every button that has a model, whether or not the state
            // changed.
            bool active = button->Active();
            const bool changed = m_hooks.QueryToggleState(button->LetterModel(), active);
            button->ApplyModelLook();
            if (changed)
                button->SetActive(active);
        }
    } catch (const std::exception& e) {
        // An exception stops the loop, so the buttons not yet visited keep their old state; the
        // panel is still repainted.
        qCWarning(lcKeyboard) << "refreshing the toggle states stopped:" << e.what();
    }
    m_panel.update();
}
