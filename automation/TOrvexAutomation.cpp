#include "automation/TOrvexAutomation.h"

#include "automation/AutomationError.h"
#include "keyboard/DeliverySettings.h"
#include "keyboard/KeyboardForAutomation.h"
#include "layout/TAboutBox.h"
#include "layout/TKwAboutDialog.h"
#include "persistence/Windows1252.h"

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

TOrvexAutomation::TOrvexAutomation(KeyboardForAutomation& keyboard)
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

QWidget& TOrvexAutomation::window(Window w) const
{
    switch (w) {
    case Window::Small:
        return m_keyboard.SmallWindow();
    case Window::Smallest:
        return m_keyboard.SmallestWindow();
    case Window::Keyboard:
        break;
    }
    return m_keyboard.KeyboardWindow();
}

// --- windows and modes ----------------------------------------------------------------------------

void TOrvexAutomation::SmallMode()
{
    m_keyboard.EnterSmallMode();
}

void TOrvexAutomation::NormalMode()
{
    // Unlike the keyboard's own way back, the keyboard window stays as it is: a client calls Show.
    m_keyboard.SmallWindow().hide();
    m_keyboard.SmallestWindow().hide();
}

void TOrvexAutomation::Show()
{
    m_keyboard.KeyboardWindow().show();
    m_keyboard.KeyboardWindow().raise();
}

void TOrvexAutomation::Hide()
{
    m_keyboard.KeyboardWindow().hide();
    m_keyboard.SmallWindow().hide();
    m_keyboard.SmallestWindow().hide();
}

bool TOrvexAutomation::Get_InSmallMode() const
{
    return m_keyboard.InSmallMode();
}

bool TOrvexAutomation::Get_InSmallestMode() const
{
    return m_keyboard.InSmallestMode();
}

QString TOrvexAutomation::Get_SmallestModeCaption() const
{
    return m_keyboard.SmallestModeCaption();
}

void TOrvexAutomation::Set_SmallestModeCaption(const QString& value)
{
    // A caption is the keyboard's 8-bit text like any other: characters Windows-1252 lacks become "?".
    m_keyboard.SetSmallestModeCaption(ansiToUnicode(unicodeToAnsi(value)));
}

bool TOrvexAutomation::Get_SystemMenu() const
{
    return !m_keyboard.KeyboardWindow().windowFlags().testFlag(Qt::FramelessWindowHint);
}

void TOrvexAutomation::Set_SystemMenu(bool value)
{
    // The dialog border: a caption bar to move the window by, no resizing.
    m_keyboard.ApplyBorderStyle(value, false);
    m_keyboard.ApplyNoActivateStyle();
}

bool TOrvexAutomation::Get_AutoActivate() const
{
    return m_keyboard.GetAutoActivate();
}

void TOrvexAutomation::Set_AutoActivate(bool value)
{
    m_keyboard.SetAutoActivate(value);
}

void TOrvexAutomation::About(std::function<void()> done)
{
    TKwAboutDialog& dialog = m_keyboard.AboutDialog();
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
    QMetaObject::invokeMethod(&m_keyboard.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
}

// --- geometry -------------------------------------------------------------------------------------

int TOrvexAutomation::Get_Metric(Window w, WindowMetric metric) const
{
    return WindowMetrics::value(window(w), metric);
}

void TOrvexAutomation::Set_Metric(Window w, WindowMetric metric, int value)
{
    QWidget& target = window(w);
    const QRect bounds = WindowMetrics::boundsWith(target, metric, value);
    // The keyboard window's own placement knows windows of fixed size; it places the outer corner.
    if (w == Window::Keyboard)
        m_keyboard.SetKeyboardBounds(bounds.translated(target.pos() - target.geometry().topLeft()));
    else
        m_keyboard.SetSmallWindowBounds(w == Window::Smallest, bounds);
}

void TOrvexAutomation::MoveUp()
{
    m_keyboard.MoveUp();
}

void TOrvexAutomation::MoveDown()
{
    m_keyboard.MoveDown();
}

void TOrvexAutomation::SmallMoveUp()
{
    m_keyboard.SmallMoveUp();
}

void TOrvexAutomation::SmallMoveDown()
{
    m_keyboard.SmallMoveDown();
}

void TOrvexAutomation::SmallMoveLeft()
{
    m_keyboard.SmallMoveLeft();
}

void TOrvexAutomation::SmallMoveRight()
{
    m_keyboard.SmallMoveRight();
}

// --- key delivery and focus tracking --------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_SimulateKind() const
{
    // A kind outside the enumeration can only come from the options file.
    const int kind = m_keyboard.GetSimulateKind() & 0x7F;
    return kind <= VKBSK_SYSTEMSIMULATION ? kind : OutsideEnumeration;
}

void TOrvexAutomation::Set_SimulateKind(std::int32_t value)
{
    if (value >= VKBSK_KEYDOWN && value <= VKBSK_SYSTEMSIMULATION)
        m_keyboard.SetSimulateKind(static_cast<std::uint8_t>(value));
}

bool TOrvexAutomation::Get_StupidEdit() const
{
    return m_keyboard.GetStupidEdit();
}

void TOrvexAutomation::Set_StupidEdit(bool value)
{
    m_keyboard.SetStupidEdit(value);
}

bool TOrvexAutomation::Get_RepeatedSimulation() const
{
    return m_keyboard.GetRepeatedSimulation();
}

void TOrvexAutomation::Set_RepeatedSimulation(bool value)
{
    m_keyboard.SetRepeatedSimulation(value);
}

std::int32_t TOrvexAutomation::Get_CurrentWindowHandle() const
{
    return handleValue(m_keyboard.GetCurrentWindowHandle());
}

void TOrvexAutomation::Set_CurrentWindowHandle(std::int32_t value)
{
    m_keyboard.SetCurrentWindowHandle(handleArgument(value));
}

std::int32_t TOrvexAutomation::Get_CurrentFocusHandle() const
{
    return handleValue(m_keyboard.GetCurrentFocusHandle());
}

void TOrvexAutomation::Set_CurrentFocusHandle(std::int32_t value)
{
    m_keyboard.SetCurrentFocusHandle(handleArgument(value));
}

bool TOrvexAutomation::Get_SearchEnabled() const
{
    return m_keyboard.FocusTimerActive();
}

void TOrvexAutomation::Set_SearchEnabled(bool value)
{
    if (value)
        m_keyboard.StartFocusTimer();
    else
        m_keyboard.StopFocusTimer();
}

void TOrvexAutomation::Simulate(const QString& simulatetext, std::function<void(bool delivered)> done)
{
    const bool stupidEdit = m_keyboard.GetStupidEdit();
    const bool repeatedSimulation = m_keyboard.GetRepeatedSimulation();
    m_keyboard.SetStupidEdit(true);
    m_keyboard.SetRepeatedSimulation(true);
    // Key text travels as the keyboard's 8-bit text: characters Windows-1252 lacks become "?".
    const QString text = ansiToUnicode(unicodeToAnsi(simulatetext));
    m_keyboard.SetEditText(text);
    // A delivery without a key: the message kinds send the text as the edit's, system input types it.
    m_keyboard.SimulateText(text, std::move(done));
    m_keyboard.SetStupidEdit(stupidEdit);
    m_keyboard.SetRepeatedSimulation(repeatedSimulation);
}

// --- layouts and options --------------------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_LetterStyle() const
{
    const int style = m_keyboard.LetterStyle();
    if (style <= lpsFloatNumbersOnly)
        return style;
    if (style <= lpsStandardFrench)
        return style + 1;
    return OutsideEnumeration;
}

void TOrvexAutomation::Set_LetterStyle(std::int32_t value)
{
    if (value >= VKBLS_OWNER && value <= VKBLS_FLOATNUMBERSONLY)
        m_keyboard.SetLetterStyle(static_cast<TLetterPanelStyle>(value));
    else if (value >= VKBLS_STDGERMAN && value <= VKBLS_STDFRENCH)
        m_keyboard.SetLetterStyle(static_cast<TLetterPanelStyle>(value - 1));
    m_keyboard.RefreshLayout();
}

bool TOrvexAutomation::LoadKeyboardLayout(const QString& filename)
{
    if (filename.isEmpty())
        return false;
    const bool loaded = m_keyboard.LoadLayoutFile(filename);
    m_keyboard.ApplyLayoutPlacement();
    return loaded;
}

bool TOrvexAutomation::SaveKeyboardLayout(const QString& filename)
{
    if (filename.isEmpty())
        return false;
    return m_keyboard.SaveLayoutFile(filename);
}

bool TOrvexAutomation::setKeyboardLayoutByUniqueID(const QString& uniqueID)
{
    return m_keyboard.SetLayoutByUniqueId(uniqueID);
}

QString TOrvexAutomation::getLoadedKeyboardLayoutName() const
{
    if (m_keyboard.CurrentLayoutIndex() >= 0)
        return {};
    return m_keyboard.KeyboardLayoutFilename();
}

QString TOrvexAutomation::getLoadedKeyboardLayoutUniqueID() const
{
    const int index = m_keyboard.CurrentLayoutIndex();
    if (index < 0)
        return {};
    const TLayoutList& list = m_keyboard.LayoutList();
    if (index >= static_cast<int>(list.size()))
        return {};
    return list[static_cast<std::size_t>(index)].UniqueId;
}

void TOrvexAutomation::LoadOptions()
{
    m_keyboard.ReadOptions();
}

bool TOrvexAutomation::Get_ClickSoundActive() const
{
    return m_keyboard.GetSoundOnClick();
}

void TOrvexAutomation::Set_ClickSoundActive(bool value)
{
    m_keyboard.SetSoundOnClick(value);
}

QString TOrvexAutomation::Get_ClickSoundName() const
{
    return m_keyboard.GetSoundOnClickName();
}

void TOrvexAutomation::Set_ClickSoundName(const QString& value)
{
    m_keyboard.SetSoundOnClickName(value);
}

std::int32_t TOrvexAutomation::Get_ScreenAlign() const
{
    return VKSA_NONE;
}

void TOrvexAutomation::Set_ScreenAlign(std::int32_t)
{}

bool TOrvexAutomation::isPlugInInstalled(const QString& pluginpathandname) const
{
    const QStringList listed = m_keyboard.PlugInFileNames();
    return std::any_of(listed.begin(), listed.end(), [&pluginpathandname](const QString& name) {
        return SameListedName(name, pluginpathandname);
    });
}
