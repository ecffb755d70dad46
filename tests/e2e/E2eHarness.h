#pragma once

// What the end-to-end tests and the benchmarks need to drive the real vexpad from outside: their own
// X connection for real pointer clicks (XTEST), window lookup and pixel reads; the vexpad process; and
// where a key of a layout lands on the keyboard window. X11 headers stay in E2eHarness.cpp: their
// macros clash with Qt.

#include "KeyTargetProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

class TLetterLineModel;
class TLetterModel;
struct _XDisplay;

namespace e2e {

// True once condition holds; the test's own events go on meanwhile. False after the timeout.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

using XWindow = unsigned long;

// X modifier bits as the key target logs them in "state".
namespace XMod {
inline constexpr int Shift = 1 << 0;
inline constexpr int Control = 1 << 2;
inline constexpr int Mod1 = 1 << 3; // Alt
inline constexpr int Mod5 = 1 << 7; // ISO_Level3_Shift (AltGr) on the usual keymaps
// The bits that a typed character may carry; the rest (Num Lock, the group) vary with the keymap.
inline constexpr int Relevant = Shift | Control | Mod1 | Mod5;
} // namespace XMod

// A connection of our own to the test's X server ($DISPLAY). X errors (a window that went away while
// it was read) are ignored: the calls then report nothing found.
class XConnection
{
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const
    {
        return m_display != nullptr;
    }

    // The mapped top-level client window of a process (_NET_WM_PID) with that WM_CLASS whose title
    // starts with titlePrefix; 0 when there is none (yet).
    XWindow findWindow(qint64 pid, const QByteArray& wmClass, const QString& titlePrefix) const;
    // The top-level window (a window manager's frame, a menu) that shows at a screen position, the
    // top-most one; 0 when there is none.
    XWindow topLevelAt(QPoint screenPos) const;
    // The top-level window that holds a window: its frame, or the window itself when it is top-level.
    XWindow topLevelOf(XWindow window) const;
    // Position on the screen and size; empty when the window is gone or not viewable.
    QRect geometry(XWindow window) const;
    bool isViewable(XWindow window) const;
    QString title(XWindow window) const;
    // A hash of the window's pixels; *uniform tells whether every pixel has one colour (nothing drawn).
    // Empty when the pixels cannot be read (window gone, not viewable).
    QByteArray pixelHash(XWindow window, bool* uniform = nullptr) const;
    QSize screenSize() const;
    // The pointer's button mapping (XGetPointerMapping): entry i is the logical button of button i + 1.
    QList<int> pointerMapping() const;
    // The screen's pixels, for a picture of what went wrong.
    QImage grabScreen() const;
    // A hash of the screen's pixels in that rectangle.
    QByteArray screenHash(const QRect& rect) const;
    // _NET_ACTIVE_WINDOW of the root window (the window manager's active window), 0 when unset.
    XWindow activeWindow() const;
    // The X input focus window (0 for None and PointerRoot).
    XWindow inputFocus() const;

    // The mapped client window of a process with that WM_WINDOW_ROLE ("frmMain", "frmSmall",
    // "frmSmallest"); 0 when there is none mapped.
    XWindow findWindowByRole(qint64 pid, const QByteArray& role) const;
    // The menus of the process that are open (mapped override-redirect windows that are not tool tips);
    // a submenu adds one.
    QList<XWindow> openMenus(qint64 pid) const;
    // The values of a 32-bit CARDINAL property (_NET_WM_STRUT_PARTIAL); empty when it is missing.
    QList<long> cardinals(XWindow window, const char* property) const;
    // The atom names an ATOM property lists (_NET_WM_WINDOW_TYPE).
    QStringList atomNames(XWindow window, const char* property) const;
    // The window manager's client windows from the bottom to the top (_NET_CLIENT_LIST_STACKING).
    QList<XWindow> stackingOrder() const;
    // The X server's top-level windows (frames, menus, unframed windows) from the bottom to the top.
    QList<XWindow> topLevelsBottomToTop() const;
    // The window manager's work area of the first desktop (_NET_WORKAREA); empty when unset.
    QRect workArea() const;

    // Sends the window's owner a _NET_WM_PING and waits for its answer. A Qt program answers on its GUI
    // thread, after the events that reached it before the ping: the answer tells that it has handled
    // them (twice in a row: also what those events set off on that thread). False after the timeout.
    bool ping(XWindow window, int timeoutMs = 10000) const;

    // Waits until no client holds the pointer grabbed (a window manager's click-to-focus grab that
    // still holds back a press, a program's implicit grab between press and release): by then the
    // pointer events sent so far have reached their windows. Probes with a grab of its own.
    bool waitUntilPointerFree(int timeoutMs = 5000) const;
    // Waits until the window manager has handled every event that reached it so far (a keymap change
    // among them, for which it grabs its keys again): it answers a request for frame extents (openbox,
    // metacity, xfwm4 and icewm do; false after the timeout or without a window manager). fluxbox lists
    // the request but answers it only for windows it manages, so it cannot be waited for: true at once.
    bool waitUntilWindowManagerIdle(int timeoutMs = 10000) const;
    // Whether a window manager runs on the display (it names its check window on the root window).
    bool hasWindowManager() const;

    // Real pointer input through XTEST: move to the screen position, then press and release.
    void click(QPoint screenPos, int button = 1) const;
    void movePointer(QPoint screenPos) const;
    void button(int button, bool press) const;
    // Types one key of the current keymap by XTEST, by its keysym (e.g. 0x61 for "a").
    bool tapKeysym(unsigned long keysym) const;
    // The same with a modifier key held down (0xffe9 Alt_L, 0xffe3 Control_L, 0xffe1 Shift_L).
    bool tapKeysymWith(unsigned long modifier, unsigned long keysym) const;
    // Presses (down) or releases the key of a keysym by XTEST and leaves it so, as a user holds a key on
    // the real keyboard.
    bool holdKeysym(unsigned long keysym, bool down) const;
    // Taps each character (Latin-1) as its own keysym; one on its key's second level ("A", "$") with
    // Shift held.
    bool typeText(const QByteArray& text) const;
    // Asks the window's owner to close it, as a window manager's close box does (WM_DELETE_WINDOW).
    bool closeWindow(XWindow window) const;
    // The text on the clipboard (CLIPBOARD as UTF8_STRING), asked of its owner on this connection;
    // empty when there is none or the owner did not answer in time.
    QString clipboardText(int timeoutMs = 5000) const;

    // The keycodes that the server has down at this moment (XQueryKeymap).
    QList<int> keysDown() const;
    // The names of those keys' first keysyms, for messages ("Shift_L", "ISO_Level3_Shift").
    QStringList keyNames(const QList<int>& keycodes) const;
    // The keysym on the first level of a keycode, read fresh from the server (0: NoSymbol).
    unsigned long keysymOfKeycode(int keycode) const;
    // Gives every keycode without a symbol a private-use character of its own but the `leave` lowest, as
    // on a keymap with few free keycodes; returns the keycodes it took, for clearKeycodes().
    QList<int> occupyFreeKeycodes(int leave) const;
    // Takes the symbols of those keycodes away again.
    void clearKeycodes(const QList<int>& keycodes) const;
    // The server's whole keyboard mapping, read fresh: one line per keycode that has a symbol, "keycode:"
    // and the names of its symbols (trailing NoSymbols left out), for comparing two moments.
    QStringList keyboardMapping() const;

private:
    _XDisplay* m_display = nullptr;
    mutable bool m_rootSelected = false;
    mutable long m_pingSerial = 0;
};

// Watches, from the moment it is made, which client windows the window manager takes into a frame: a
// reparenting window manager does that to every window that is shown, however briefly.
class ReparentWatch
{
public:
    ReparentWatch();
    ~ReparentWatch();
    ReparentWatch(const ReparentWatch&) = delete;
    ReparentWatch& operator=(const ReparentWatch&) = delete;

    // The WM_WINDOW_ROLE of every window reparented so far (empty for windows without one).
    QList<QByteArray> reparentedRoles();

private:
    _XDisplay* m_display = nullptr;
    QList<QByteArray> m_roles;
};

// Counts, from the moment it is made, the keymap changes the X server announces (XKB map notices).
class KeymapChangeWatch
{
public:
    KeymapChangeWatch();
    ~KeymapChangeWatch();
    KeymapChangeWatch(const KeymapChangeWatch&) = delete;
    KeymapChangeWatch& operator=(const KeymapChangeWatch&) = delete;

    bool isOpen() const
    {
        return m_display && m_xkbEvent >= 0;
    }
    // The notices that have arrived so far.
    int count();
    // The core notices of a changed keyboard mapping (MappingNotify) that have arrived so far: what
    // every program reloads its keymap on. Xvfb sends one for a core request and two for an XKB request
    // on the core keyboard (as it changes the core keyboard and then follows it).
    int coreNotices();

private:
    void read();

    _XDisplay* m_display = nullptr;
    int m_xkbEvent = -1;
    int m_count = 0;
    int m_coreNotices = 0;
};

// Sets the display's keyboard layout as a user would (setxkbmap, no options). True on success.
bool setKeyboardLayout(const QString& layout);
// Sets the keyboard layout, leaves only `free` keycodes without a symbol (all of the layout's own for -1;
// those taken go into `occupied`, for XConnection::clearKeycodes()), and waits until the window manager has
// grabbed its keys again after the changes (on a busy machine that takes it seconds). True on success.
bool prepareKeymap(const XConnection& x, const QString& layout, int free, QList<int>& occupied);

// Waits until the keyboard of that process id holds the automation's bus name, so that a call to the
// name reaches it. False after the timeout.
bool waitUntilAutomationServer(qint64 pid, int timeoutMs = 10000);

// Writes $XDG_CONFIG_HOME/KwOrvex.ini with the given [Options] values (each "Name=value"); no values
// removes the file, so every option takes its default.
bool writeKeyboardOptions(const QStringList& values);

// A process as /proc shows it: its name (the first 15 bytes of its program's file name), its state
// ('Z' for a zombie nobody has reaped yet) and its parent; nullopt once it is gone.
struct ProcessStatus
{
    QByteArray name;
    char state = 0;
    qint64 parent = 0;
};
std::optional<ProcessStatus> processStatus(qint64 pid);
// The running children of parent named name; 0 when there is none.
qint64 childProcessNamed(qint64 parent, const QByteArray& name);
// Gone, or a zombie.
bool processHasEnded(qint64 pid);

// The real vexpad, started with arguments and watched from outside. The process is ended (SIGTERM,
// then SIGKILL) when this object goes.
class VexpadProcess
{
public:
    explicit VexpadProcess(QString program);
    ~VexpadProcess();

    // Starts vexpad and waits (up to timeoutMs) until its keyboard window is mapped and drawn, and keeps
    // its place and pixels while vexpad answers two pings and the window manager handles what it was
    // asked (the first layout comes by a posted command and may move the window). False with
    // errorString() set otherwise.
    bool start(const QStringList& arguments, int timeoutMs = 20000);
    // Starts vexpad without waiting for its window (for a window manager held meanwhile); waitUntilReady
    // then waits as start does.
    bool launch(const QStringList& arguments, int timeoutMs = 20000);
    bool waitUntilReady(int timeoutMs = 20000);
    // Before start: the environment vexpad starts with (the test's own unless set).
    void setEnvironment(const QProcessEnvironment& environment);
    // SIGTERM (or SIGINT) and wait for the exit; true when it ended by itself with exit code 0.
    bool terminate(int timeoutMs = 10000, int signal = 15);
    // Waits for the process to end by itself; true on a normal exit with code 0.
    bool waitForExit(int timeoutMs = 10000);
    bool isRunning() const;

    qint64 processId() const
    {
        return m_pid;
    }
    XWindow window() const
    {
        return m_window;
    }
    // The keyboard window on the screen, as it was when it became ready.
    QRect geometry() const
    {
        return m_geometry;
    }
    // The keyboard window on the screen now (as it was when it became ready if it cannot be read).
    QRect currentGeometry() const;
    // The area of the key panel on the screen now: the window right of the side bar (41 pixels).
    QRect panelArea() const;
    // The middle of the three side buttons (small mode; a right click ends the keyboard).
    QPoint middleSideButton() const;
    // Everything vexpad wrote to stderr so far.
    QString standardError();
    QString errorString() const
    {
        return m_error;
    }

    // Nanoseconds from the start until the window was first mapped and first drawn; -1 when not seen.
    qint64 mappedAfterNs() const
    {
        return m_mappedNs;
    }
    qint64 paintedAfterNs() const
    {
        return m_paintedNs;
    }

    // The width of the side bar left of the key panel.
    static constexpr int SideBarWidth = 41;

private:
    QString m_program;
    std::unique_ptr<QProcess> m_process;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    XConnection m_x;
    qint64 m_pid = 0;
    XWindow m_window = 0;
    QRect m_geometry;
    QString m_stderr;
    QString m_error;
    QElapsedTimer m_clock;
    qint64 m_mappedNs = -1;
    qint64 m_paintedNs = -1;
};

// One key event that orvex-keytarget logged.
struct TargetKeyEvent
{
    bool press = false;
    int keycode = 0;
    unsigned long keysym = 0;
    int state = 0; // X modifier state before the event
    QString text;
    bool autorepeat = false;
    bool synthetic = false; // sent with XSendEvent rather than typed
};

QList<TargetKeyEvent> targetKeyEvents(const KeyTargetProcess& target);
// The presses of keys that are no modifier keys (Shift, Control, Alt, AltGr, ...).
QList<TargetKeyEvent> characterPresses(const KeyTargetProcess& target);
// How often the target logged an event of that type ("activate", "deactivate").
int countTargetEvents(const KeyTargetProcess& target, const QString& type);

// The target program and the keyboard started for one test: the keymap set, the options file
// written, the target started and active, then vexpad started and drawn.
class KeyboardSession
{
public:
    // toolkit, busyMs: the program typed into (KeyTargetProcess).
    explicit KeyboardSession(const QString& vexpadProgram,
                             KeyTargetProcess::Toolkit toolkit = KeyTargetProcess::Toolkit::Qt,
                             int busyMs = 0);
    ~KeyboardSession();

    // keymap: an XKB layout name ("us", "de"), empty to leave the keymap as it is; options: lines for
    // KwOrvex.ini [Options].
    bool start(const QStringList& vexpadArguments,
               const QString& keymap = QStringLiteral("us"),
               const QStringList& options = {});
    QString errorString() const
    {
        return m_error;
    }

    // A real left click in the middle of the key; returns once vexpad has handled it. A delivery that
    // waits (characters on spare keys) may still be going on; later clicks queue behind it.
    bool clickKey(const TLetterLineModel& model, const TLetterModel* key);
    // As a quick hand clicks: once the window manager has let the previous click through, the pointer
    // arrives on the key, vexpad sees it there (it answers at once unless its thread is blocked), then a
    // real left click; does not wait for the click's handling.
    bool clickKeyAtPace(const TLetterLineModel& model, const TLetterModel* key);
    // A real left click and nothing more: vexpad may not even have got it yet.
    bool clickKeyWithoutWaiting(const TLetterLineModel& model, const TLetterModel* key);
    // Waits until vexpad has handled every event sent to it so far.
    bool waitUntilKeyboardIdle(int timeoutMs = 10000) const;
    // Empty when the target has kept the input focus since it first got it: no deactivation in its
    // log, and it is the window manager's active window; otherwise what went wrong.
    // Lent: the keyboard may take the focus for a click and give it back (AutoActivate), so
    // only the end counts: the target holds the focus again.
    enum class FocusRule
    {
        Kept,
        Lent,
    };
    QString focusProblem(FocusRule rule = FocusRule::Kept) const;
    // Whether the input focus is in the target's window.
    bool targetHasFocus() const;

    // After a failed test: prints vexpad's stderr and what the target logged, and saves a picture of
    // the screen when $ORVEX_E2E_ARTIFACTS names a folder.
    void reportFailure(const QString& name) const;

    KeyTargetProcess& target() const
    {
        return *m_target;
    }
    VexpadProcess& vexpad() const
    {
        return *m_vexpad;
    }
    const XConnection& x() const
    {
        return m_x;
    }
    // The keyboard's mapped window with that WM_WINDOW_ROLE ("frmSmallest", "frmActions"); 0 when
    // there is none.
    XWindow window(const char* role) const;

private:
    XConnection m_x;
    KeyTargetProcess::Toolkit m_toolkit = KeyTargetProcess::Toolkit::Qt;
    std::unique_ptr<KeyTargetProcess> m_target;
    std::unique_ptr<VexpadProcess> m_vexpad;
    QString m_error;
};

// Puts a new session for that vexpad program into session (the old one ends first) and starts it with
// the "us" keymap; false, with the reason printed, when it did not start. The session stays either way,
// for reportFailure().
bool startSession(std::unique_ptr<KeyboardSession>& session,
                  const QString& vexpadProgram,
                  const QStringList& vexpadArguments,
                  const QStringList& options = {});

// Where a key of a layout lies inside the key panel's area (screen coordinates), by the panel's rule:
// rows of equal height (the last row takes the rest), each row's width shared by the keys' WidthScale,
// the row's last key taking the rounding rest, margins around each key. Empty when the key is in no row.
QRect keyRect(const TLetterLineModel& model, const TLetterModel* key, const QRect& panelArea);
// The first key whose caption (plain state) is caption; nil when there is none.
TLetterModel* findKeyByCaption(const TLetterLineModel& model, const QByteArray& caption);

} // namespace e2e
