#include "automation/TOrvexAutomation.h"

#include "automation/AutomationError.h"
#include "keyboard/KeyDelivery.h"
#include "keyboard/SmallMode.h"
#include "keyboard/TMainForm.h"
#include "keyboard/TSmallForm.h"
#include "keyboard/TSmallestForm.h"
#include "keyboard/WindowPlacement.h"
#include "layout/LetterPanel.h"
#include "layout/TAboutBox.h"
#include "layout/TKwAboutDialog.h"
#include "persistence/Windows1252.h"

#include <QLineEdit>
#include <QMetaObject>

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

TOrvexAutomation::TOrvexAutomation(TMainForm& form, AutomationKeyboard keyboard)
    : m_form(form)
    , m_keyboard(std::move(keyboard))
{}

QWidget& TOrvexAutomation::window(Window w) const
{
    switch (w) {
    case Window::Small:
        return m_form.SmallModeWindows().SmallForm();
    case Window::Smallest:
        return m_form.SmallModeWindows().SmallestForm();
    case Window::Keyboard:
        break;
    }
    return m_form;
}

// --- windows and modes ----------------------------------------------------------------------------

void TOrvexAutomation::SmallMode()
{
    m_form.EnterSmallMode();
}

void TOrvexAutomation::NormalMode()
{
    // Unlike the keyboard's own way back, the keyboard window stays as it is: a client calls Show.
    m_form.SmallModeWindows().SmallForm().hide();
    m_form.SmallModeWindows().SmallestForm().hide();
}

void TOrvexAutomation::Show()
{
    m_form.show();
    m_form.raise();
}

void TOrvexAutomation::Hide()
{
    m_form.hide();
    m_form.SmallModeWindows().SmallForm().hide();
    m_form.SmallModeWindows().SmallestForm().hide();
}

bool TOrvexAutomation::Get_InSmallMode() const
{
    return m_form.InSmallMode();
}

bool TOrvexAutomation::Get_InSmallestMode() const
{
    return m_form.InSmallestMode();
}

QString TOrvexAutomation::Get_SmallestModeCaption() const
{
    return m_form.SmallModeWindows().SmallestForm().Caption();
}

void TOrvexAutomation::Set_SmallestModeCaption(const QString& value)
{
    m_form.SmallModeWindows().SmallestForm().SetCaption(value);
}

bool TOrvexAutomation::Get_SystemMenu() const
{
    return !m_form.windowFlags().testFlag(Qt::FramelessWindowHint);
}

void TOrvexAutomation::Set_SystemMenu(bool value)
{
    // The dialog border: a caption bar to move the window by, no resizing.
    m_form.Placement().ApplyBorderStyle(value, false, m_form.GetAutoActivate());
    m_form.ApplyNoActivateStyle();
}

bool TOrvexAutomation::Get_AutoActivate() const
{
    return m_form.GetAutoActivate();
}

void TOrvexAutomation::Set_AutoActivate(bool value)
{
    m_form.SetAutoActivate(value);
}

void TOrvexAutomation::About(std::function<void()> done)
{
    TKwAboutDialog* dialog = m_keyboard.aboutDialog ? m_keyboard.aboutDialog() : nullptr;
    if (!dialog || !dialog->AboutBox())
        notAvailable("Das Informationsfenster");
    QObject::connect(dialog->AboutBox(),
                     &QDialog::finished,
                     dialog->AboutBox(),
                     std::move(done),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    dialog->Open();
}

void TOrvexAutomation::Terminate()
{
    QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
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
        m_form.Placement().SetBounds(bounds.translated(target.pos() - target.geometry().topLeft()));
    else
        target.setGeometry(bounds);
}

void TOrvexAutomation::MoveUp()
{
    m_form.Placement().MoveUp();
}

void TOrvexAutomation::MoveDown()
{
    m_form.Placement().MoveDown();
}

void TOrvexAutomation::SmallMoveUp()
{
    m_form.SmallMoveUp();
}

void TOrvexAutomation::SmallMoveDown()
{
    m_form.SmallMoveDown();
}

void TOrvexAutomation::SmallMoveLeft()
{
    m_form.SmallMoveLeft();
}

void TOrvexAutomation::SmallMoveRight()
{
    m_form.SmallMoveRight();
}

// --- key delivery and focus tracking --------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_SimulateKind() const
{
    // A kind outside the enumeration can only come from the options file.
    const int kind = m_form.GetSimulateKind() & 0x7F;
    return kind <= VKBSK_SYSTEMSIMULATION ? kind : OutsideEnumeration;
}

void TOrvexAutomation::Set_SimulateKind(std::int32_t value)
{
    if (value >= VKBSK_KEYDOWN && value <= VKBSK_SYSTEMSIMULATION)
        m_form.SetSimulateKind(static_cast<std::uint8_t>(value));
}

bool TOrvexAutomation::Get_StupidEdit() const
{
    return m_form.GetStupidEdit();
}

void TOrvexAutomation::Set_StupidEdit(bool value)
{
    m_form.SetStupidEdit(value);
}

bool TOrvexAutomation::Get_RepeatedSimulation() const
{
    return m_form.GetRepeatedSimulation();
}

void TOrvexAutomation::Set_RepeatedSimulation(bool value)
{
    m_form.SetRepeatedSimulation(value);
}

std::int32_t TOrvexAutomation::Get_CurrentWindowHandle() const
{
    return handleValue(m_form.GetCurrentWindowHandle());
}

void TOrvexAutomation::Set_CurrentWindowHandle(std::int32_t value)
{
    m_form.SetCurrentWindowHandle(handleArgument(value));
}

std::int32_t TOrvexAutomation::Get_CurrentFocusHandle() const
{
    return handleValue(m_form.GetCurrentFocusHandle());
}

void TOrvexAutomation::Set_CurrentFocusHandle(std::int32_t value)
{
    m_form.SetCurrentFocusHandle(handleArgument(value));
}

bool TOrvexAutomation::Get_SearchEnabled() const
{
    return m_form.Timer1().isActive();
}

void TOrvexAutomation::Set_SearchEnabled(bool value)
{
    if (value)
        m_form.StartFocusTimer();
    else
        m_form.Timer1().stop();
}

void TOrvexAutomation::Simulate(const QString& simulatetext)
{
    const bool stupidEdit = m_form.GetStupidEdit();
    const bool repeatedSimulation = m_form.GetRepeatedSimulation();
    m_form.SetStupidEdit(true);
    m_form.SetRepeatedSimulation(true);
    // Key text travels as the keyboard's 8-bit text: characters Windows-1252 lacks become "?".
    m_form.Edit()->setText(ansiToUnicode(unicodeToAnsi(simulatetext)));
    // A delivery without a key: the message kinds send the edit's text, system input types it.
    m_form.Delivery().SimulateLetter(nullptr, false);
    m_form.SetStupidEdit(stupidEdit);
    m_form.SetRepeatedSimulation(repeatedSimulation);
}

// --- layouts and options --------------------------------------------------------------------------

std::int32_t TOrvexAutomation::Get_LetterStyle() const
{
    const int style = m_form.LetterPanel()->Style();
    if (style <= lpsFloatNumbersOnly)
        return style;
    if (style <= lpsStandardFrench)
        return style + 1;
    return OutsideEnumeration;
}

void TOrvexAutomation::Set_LetterStyle(std::int32_t value)
{
    if (value >= VKBLS_OWNER && value <= VKBLS_FLOATNUMBERSONLY)
        m_form.LetterPanel()->SetStyle(static_cast<TLetterPanelStyle>(value));
    else if (value >= VKBLS_STDGERMAN && value <= VKBLS_STDFRENCH)
        m_form.LetterPanel()->SetStyle(static_cast<TLetterPanelStyle>(value - 1));
    m_form.RefreshLayout();
}

bool TOrvexAutomation::LoadKeyboardLayout(const QString& filename)
{
    if (filename.isEmpty())
        return false;
    const bool loaded = m_form.LoadLayoutFile(filename);
    m_form.ApplyLayoutPlacement();
    return loaded;
}

bool TOrvexAutomation::SaveKeyboardLayout(const QString& filename)
{
    if (filename.isEmpty())
        return false;
    return m_form.LetterPanel()->SaveLayoutToFile(filename);
}

bool TOrvexAutomation::setKeyboardLayoutByUniqueID(const QString& uniqueID)
{
    return m_form.SetLayoutByUniqueId(uniqueID);
}

QString TOrvexAutomation::getLoadedKeyboardLayoutName() const
{
    if (m_form.CurrentLayoutIndex() >= 0)
        return {};
    return m_form.LetterPanel()->KeyboardLayoutFilename();
}

QString TOrvexAutomation::getLoadedKeyboardLayoutUniqueID() const
{
    const int index = m_form.CurrentLayoutIndex();
    if (index < 0)
        return {};
    const TLayoutList& list = m_form.LayoutList();
    if (index >= static_cast<int>(list.size()))
        return {};
    return list[static_cast<std::size_t>(index)].UniqueId;
}

void TOrvexAutomation::LoadOptions()
{
    m_form.ReadOptions();
}

bool TOrvexAutomation::Get_ClickSoundActive() const
{
    if (!m_keyboard.clickSoundActive)
        notAvailable("Der Klickton");
    return m_keyboard.clickSoundActive();
}

void TOrvexAutomation::Set_ClickSoundActive(bool value)
{
    if (!m_keyboard.setClickSoundActive)
        notAvailable("Das Ändern des Klicktons");
    m_keyboard.setClickSoundActive(value);
}

QString TOrvexAutomation::Get_ClickSoundName() const
{
    if (!m_keyboard.clickSoundName)
        notAvailable("Der Klickton");
    return m_keyboard.clickSoundName();
}

void TOrvexAutomation::Set_ClickSoundName(const QString& value)
{
    if (!m_keyboard.setClickSoundName)
        notAvailable("Das Ändern des Klicktons");
    m_keyboard.setClickSoundName(value);
}

std::int32_t TOrvexAutomation::Get_ScreenAlign() const
{
    return VKSA_NONE;
}

void TOrvexAutomation::Set_ScreenAlign(std::int32_t)
{}

bool TOrvexAutomation::isPlugInInstalled(const QString& pluginpathandname) const
{
    return m_keyboard.isPlugInInstalled && m_keyboard.isPlugInInstalled(pluginpathandname);
}
