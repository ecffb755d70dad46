#include "automation/TOrvexAutomation.h"

#include "automation/AutomationError.h"
#include "automation/AutomationLog.h"
#include "keyboard/FocusTimerControl.h"
#include "keyboard/LayoutControl.h"
#include "keyboard/delivery/DeliverySettings.h"
#include "keyboard/feedback/ClickSoundControl.h"
#include "keyboard/placement/PlacementControl.h"
#include "keyboard/windows/SmallModeControl.h"
#include "layout/TAboutBox.h"
#include "layout/TKwAboutDialog.h"
#include "persistence/Windows1252.h"
#include "plugins/DeliveryControl.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kHighestHandle = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void notAvailable(const char* what)
{
    throw AutomationError(std::string(what) + " ist in diesem vexpad nicht verfügbar.");
}

std::int32_t handleValue(WindowHandle handle)
{
    if (handle > static_cast<WindowHandle>(kHighestHandle))
        throw AutomationError(AutomationError::RangeErrorText);
    return static_cast<std::int32_t>(handle);
}

WindowHandle handleArgument(std::int32_t value)
{
    if (value < 0)
        throw AutomationError(AutomationError::RangeErrorText);
    return static_cast<WindowHandle>(value);
}

} // namespace

TOrvexAutomation::TOrvexAutomation(const KeyboardForAutomation& keyboard)
    : m_keyboard(keyboard)
{}

bool TOrvexAutomation::SameListedName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i);
        QChar y = b.at(i);
        if (x >= u'a' && x <= u'z')
            x = QChar(x.unicode() - 32);
        if (y >= u'a' && y <= u'z')
            y = QChar(y.unicode() - 32);
        if (x != y)
            return false;
    }
    return true;
}

WindowMetrics& TOrvexAutomation::Metrics(Window w) const
{
    switch (w) {
    case Window::Small:
        return m_keyboard.smallMode.SmallWindowMetrics();
    case Window::Smallest:
        return m_keyboard.smallMode.SmallestWindowMetrics();
    case Window::Keyboard:
        break;
    }
    return m_keyboard.placement;
}

QWidget& TOrvexAutomation::window(Window w) const
{
    return Metrics(w).Window();
}

// --- windows and modes ----------------------------------------------------------------------------

void TOrvexAutomation::NormalMode()
{
    // Unlike the keyboard's own way back, the keyboard window stays as it is: a client calls Show.
    window(Window::Small).hide();
    window(Window::Smallest).hide();
}

void TOrvexAutomation::Show()
{
    m_keyboard.window.KeyboardWindow().show();
    m_keyboard.window.KeyboardWindow().raise();
}

void TOrvexAutomation::Hide()
{
    m_keyboard.window.KeyboardWindow().hide();
    window(Window::Small).hide();
    window(Window::Smallest).hide();
}

void TOrvexAutomation::Set_SmallestModeCaption(const QString& value)
{
    // A caption is the keyboard's 8-bit text like any other: characters Windows-1252 lacks become "?".
    m_keyboard.smallMode.SetSmallestModeCaption(ansiToUnicode(unicodeToAnsi(value)));
}

bool TOrvexAutomation::Get_SystemMenu() const
{
    return !m_keyboard.window.KeyboardWindow().windowFlags().testFlag(Qt::FramelessWindowHint);
}

void TOrvexAutomation::Set_SystemMenu(bool value)
{
    // The dialog border: a caption bar to move the window by, no resizing.
    m_keyboard.placement.ApplyBorderStyle(value, false);
    m_keyboard.placement.ApplyNoActivateStyle();
}

void TOrvexAutomation::About(std::function<void()> done)
{
    TKwAboutDialog& dialog = m_keyboard.window.AboutDialog();
    if (!dialog.AboutBox())
        notAvailable("Das Informationsfenster");
    QObject::connect(dialog.AboutBox(),
                     &QDialog::finished,
                     dialog.AboutBox(),
                     std::move(done),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    dialog.Open();
}

void TOrvexAutomation::Terminate()
{
    QMetaObject::invokeMethod(&m_keyboard.window.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
}

// --- key delivery and focus tracking --------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_SimulateKind() const
{
    // A kind outside the enumeration can only come from the options file.
    const int kind = m_keyboard.delivery.SimulateKind() & 0x7F;
    return kind <= VKBSK_SYSTEMSIMULATION ? kind : OutsideEnumeration;
}

void TOrvexAutomation::Set_SimulateKind(std::int32_t value)
{
    if (value >= VKBSK_KEYDOWN && value <= VKBSK_SYSTEMSIMULATION)
        m_keyboard.delivery.SetSimulateKind(static_cast<std::uint8_t>(value));
}

std::int32_t TOrvexAutomation::Get_CurrentWindowHandle() const
{
    return handleValue(m_keyboard.delivery.CurrentWindowHandle());
}

void TOrvexAutomation::Set_CurrentWindowHandle(std::int32_t value)
{
    m_keyboard.delivery.SetCurrentWindowHandle(handleArgument(value));
}

std::int32_t TOrvexAutomation::Get_CurrentFocusHandle() const
{
    return handleValue(m_keyboard.delivery.CurrentFocusHandle());
}

void TOrvexAutomation::Set_CurrentFocusHandle(std::int32_t value)
{
    m_keyboard.delivery.SetCurrentFocusHandle(handleArgument(value));
}

void TOrvexAutomation::Set_SearchEnabled(bool value)
{
    if (value)
        m_keyboard.focus.StartFocusTimer();
    else
        m_keyboard.focus.StopFocusTimer();
}

void TOrvexAutomation::Simulate(const QString& simulatetext, std::function<void(bool delivered)> done)
{
    const bool stupidEdit = m_keyboard.delivery.StupidEdit();
    const bool repeatedSimulation = m_keyboard.delivery.RepeatedSimulation();
    m_keyboard.delivery.SetStupidEdit(true);
    m_keyboard.delivery.SetRepeatedSimulation(true);
    // Key text travels as the keyboard's 8-bit text: characters Windows-1252 lacks become "?".
    const QString text = ansiToUnicode(unicodeToAnsi(simulatetext));
    m_keyboard.window.SetEditText(text);
    // A delivery without a key: the message kinds send the text as the edit's, system input types it.
    m_keyboard.delivery.SimulateText(text, std::move(done));
    m_keyboard.delivery.SetStupidEdit(stupidEdit);
    m_keyboard.delivery.SetRepeatedSimulation(repeatedSimulation);
}

// --- layouts and options --------------------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_LetterStyle() const
{
    const int style = m_keyboard.layouts.LetterStyle();
    if (style <= lpsFloatNumbersOnly)
        return style;
    if (style <= lpsStandardFrench)
        return style + 1;
    return OutsideEnumeration;
}

void TOrvexAutomation::Set_LetterStyle(std::int32_t value)
{
    if (value >= VKBLS_OWNER && value <= VKBLS_FLOATNUMBERSONLY)
        m_keyboard.layouts.SetLetterStyle(static_cast<TLetterPanelStyle>(value));
    else if (value >= VKBLS_STDGERMAN && value <= VKBLS_STDFRENCH)
        m_keyboard.layouts.SetLetterStyle(static_cast<TLetterPanelStyle>(value - 1));
    m_keyboard.layouts.RefreshLayout();
}

bool TOrvexAutomation::LoadKeyboardLayout(const QString& filename)
{
    // The answer false says only that nothing was loaded: the reason goes where a failed load's goes.
    if (filename.isEmpty()) {
        qCWarning(lcAutomation).noquote() << QStringLiteral(
            "Das Layout konnte nicht geladen werden: LoadKeyboardLayout wurde ohne Dateinamen aufgerufen.");
        return false;
    }
    const bool loaded = m_keyboard.layouts.LoadLayoutFile(filename);
    m_keyboard.placement.ApplyLayoutPlacement();
    return loaded;
}

bool TOrvexAutomation::SaveKeyboardLayout(const QString& filename)
{
    if (filename.isEmpty()) {
        qCWarning(lcAutomation).noquote() << QStringLiteral(
            "Das Layout konnte nicht gespeichert werden: SaveKeyboardLayout wurde ohne Dateinamen aufgerufen.");
        return false;
    }
    return m_keyboard.layouts.SaveLayoutFile(filename);
}

QString TOrvexAutomation::getLoadedKeyboardLayoutName() const
{
    if (m_keyboard.layouts.CurrentLayoutIndex() >= 0)
        return {};
    return m_keyboard.layouts.KeyboardLayoutFilename();
}

QString TOrvexAutomation::getLoadedKeyboardLayoutUniqueID() const
{
    const int index = m_keyboard.layouts.CurrentLayoutIndex();
    if (index < 0)
        return {};
    const TLayoutList& list = m_keyboard.layouts.LayoutList();
    if (index >= static_cast<int>(list.size()))
        return {};
    return list[static_cast<std::size_t>(index)].UniqueId;
}

std::int32_t TOrvexAutomation::Get_ScreenAlign() const
{
    return VKSA_NONE;
}

void TOrvexAutomation::Set_ScreenAlign(std::int32_t)
{}

bool TOrvexAutomation::isPlugInInstalled(const QString& pluginpathandname) const
{
    const QStringList listed = m_keyboard.window.PlugInFileNames();
    return std::any_of(listed.begin(), listed.end(), [&pluginpathandname](const QString& name) {
        return SameListedName(name, pluginpathandname);
    });
}
