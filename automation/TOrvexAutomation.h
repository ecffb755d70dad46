#pragma once

#include "keyboard/KeyboardForAutomation.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class WindowMetrics;

// VKB_LetterStyle and VKB_ScreenAlign as clients send them; VKB_SimulateKind is the keyboard's own
// delivery kind (SimulateKindValue). The alignment is numbered unlike the keyboard's own (TAlign), and
// nothing converts between them: ScreenAlign has no effect.
enum VKB_LetterStyle : std::int32_t
{
    VKBLS_OWNER = 0,
    VKBLS_SIMPLE = 1,
    VKBLS_TYPEWRITER = 2,
    VKBLS_INTEGERNUMBERSONLY = 3,
    VKBLS_FLOATNUMBERSONLY = 4,
    VKBLS_STDGERMAN = 6,
    VKBLS_STDUK = 7,
    VKBLS_STDUS = 8,
    VKBLS_STDFRENCH = 9,
};

enum VKB_ScreenAlign : std::int32_t
{
    VKSA_NONE = 0,
    VKSA_LEFT = 1,
    VKSA_RIGHT = 2,
    VKSA_TOP = 3,
    VKSA_BOTTOM = 4,
};

// The object behind the automation interface: it keeps no state of its own. A member that is the part's
// own operation is bound to the part in the member table (AutomationMember.cpp) and calls it through
// Keyboard(); the members here are those the interface adds something to (a range, a numbering, a
// conversion, several steps). Members raise AutomationError (or any std::exception) when they fail; the
// D-Bus side turns that into an error reply. Everything runs on the GUI thread, one call at a time.
class TOrvexAutomation
{
public:
    // The parts keyboard names must outlive this object.
    explicit TOrvexAutomation(const KeyboardForAutomation& keyboard);

    const KeyboardForAutomation& Keyboard() const
    {
        return m_keyboard;
    }

    enum class Window
    {
        Keyboard,
        Small,
        Smallest,
    };

    // Windows and modes
    void NormalMode();
    void Show();
    void Hide();
    void Set_SmallestModeCaption(const QString& value);
    bool Get_SystemMenu() const;
    void Set_SystemMenu(bool value);
    // Shows the about box; done runs when the user has closed it (from the event loop, never inside).
    void About(std::function<void()> done);
    // Closes the keyboard once control is back in the event loop, so that the caller gets its reply.
    void Terminate();

    // Window geometry: Left, Top, Width, Height, ClientWidth, ClientHeight of each window.
    WindowMetrics& Metrics(Window window) const;

    // Key delivery and focus tracking
    std::int32_t Get_SimulateKind() const;
    void Set_SimulateKind(std::int32_t value);
    std::int32_t Get_CurrentWindowHandle() const;
    void Set_CurrentWindowHandle(std::int32_t value);
    std::int32_t Get_CurrentFocusHandle() const;
    void Set_CurrentFocusHandle(std::int32_t value);
    void Set_SearchEnabled(bool value);
    // Delivers the text as a click does, in its turn after the clicks before it; done(true) once all of
    // it has gone out, done(false) when the delivery was ended first (the keyboard closed).
    void Simulate(const QString& simulatetext, std::function<void(bool delivered)> done);
    // The message of a Simulate whose text the keyboard could not finish.
    static constexpr const char* SimulateEndedText = "Die Tastatur wurde beendet, bevor der ganze Text gesendet war.";

    // Layouts and options
    std::int32_t Get_LetterStyle() const;
    void Set_LetterStyle(std::int32_t value);
    bool LoadKeyboardLayout(const QString& filename);
    bool SaveKeyboardLayout(const QString& filename);
    QString getLoadedKeyboardLayoutName() const;
    QString getLoadedKeyboardLayoutUniqueID() const;
    std::int32_t Get_ScreenAlign() const;
    void Set_ScreenAlign(std::int32_t value);
    bool isPlugInInstalled(const QString& pluginpathandname) const;

    // The answer of a getter whose stored value lies outside its enumeration.
    static constexpr std::int32_t OutsideEnumeration = -1;

    // Plug-in file names compare as listed: letters A to Z in any case, every other character (umlauts
    // included) only exactly.
    static bool SameListedName(const QString& listed, const QString& asked);

private:
    QWidget& window(Window w) const;

    KeyboardForAutomation m_keyboard;
};
