// orvex-keytarget-xlib: the key target as a plain Xlib program, no toolkit: a top-level window that
// lists WM_DELETE_WINDOW and _NET_WM_PING and answers each ping the moment it reads it, before the key
// events it read with it and has not handled yet (as small programs do that look through their queue
// for the window manager's messages first).
//
//   orvex-keytarget-xlib --log FILE --text FILE [--title TITLE] [--busy MS]
//
// It logs what orvex-keytarget logs (one JSON object a line, flushed at once: "ready" with its window
// and process id, "activate"/"deactivate", "press"/"release" with keycode, keysym, state, text,
// autorepeat and synthetic) and keeps its text, UTF-8, in the text file (rewritten whole after each
// change: written beside, then renamed over it). --busy blocks the program that long after each key
// press, as a busy program's event loop often is.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Options
{
    std::string log;
    std::string text;
    std::string title = "orvex-keytarget (Xlib)";
    long busyMs = 0;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--log") {
            options.log = value;
        } else if (name == "--text") {
            options.text = value;
        } else if (name == "--title") {
            options.title = value;
        } else if (name == "--busy") {
            char* end = nullptr;
            options.busyMs = std::strtol(value, &end, 10);
            if (*end != '\0' || options.busyMs < 0) {
                std::fprintf(stderr, "orvex-keytarget-xlib: --busy takes milliseconds, not \"%s\"\n", value);
                return false;
            }
        } else {
            std::fprintf(stderr, "orvex-keytarget-xlib: unknown option %s\n", name.c_str());
            return false;
        }
    }
    if (argc % 2 == 0 || options.log.empty()) {
        std::fputs("usage: orvex-keytarget-xlib --log FILE --text FILE [--title TITLE] [--busy MS]\n", stderr);
        return false;
    }
    return true;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            result += escaped;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result + "\"";
}

class Target
{
public:
    Target(Display* display, Options options, FILE* log)
        : m_display(display)
        , m_options(std::move(options))
        , m_log(log)
    {}

    bool create();
    int run();

private:
    void writeLine(const std::string& line);
    void saveText();
    // Both false once the window is to close.
    bool answerPings();
    bool handle(XEvent& event);
    void logKey(XKeyEvent& key);
    void edit(KeySym keysym, const std::string& typed);
    void draw();

    Display* m_display;
    Options m_options;
    FILE* m_log;
    Window m_window = None;
    GC m_gc = nullptr;
    XIM m_im = nullptr;
    XIC m_ic = nullptr;
    Atom m_protocols = None;
    Atom m_deleteWindow = None;
    Atom m_ping = None;
    std::string m_text;
    bool m_ready = false;
};

bool Target::create()
{
    const int screen = DefaultScreen(m_display);
    const Window root = RootWindow(m_display, screen);
    m_window = XCreateSimpleWindow(
        m_display, root, 0, 0, 480, 240, 1, BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask | FocusChangeMask | ExposureMask);

    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    Atom protocols[] = {m_deleteWindow, m_ping};
    XSetWMProtocols(m_display, m_window, protocols, 2);

    XStoreName(m_display, m_window, m_options.title.c_str());
    XChangeProperty(m_display,
                    m_window,
                    XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False),
                    8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(m_options.title.data()),
                    static_cast<int>(m_options.title.size()));
    // The window manager pings only programs whose window names their process.
    const long pid = ::getpid();
    XChangeProperty(m_display,
                    m_window,
                    XInternAtom(m_display, "_NET_WM_PID", False),
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid),
                    1);
    XClassHint classHint{const_cast<char*>("orvex-keytarget-xlib"), const_cast<char*>("orvex-keytarget-xlib")};
    XSetClassHint(m_display, m_window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(m_display, m_window, &hints);

    // Text as Xlib's input method makes it from a key event, in UTF-8 whatever the locale; without an
    // input method, XLookupString's Latin-1.
    XSetLocaleModifiers("@im=none");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    if (m_im)
        m_ic = XCreateIC(m_im,
                         XNInputStyle,
                         XIMPreeditNothing | XIMStatusNothing,
                         XNClientWindow,
                         m_window,
                         XNFocusWindow,
                         m_window,
                         nullptr);
    if (!m_ic)
        std::fputs("orvex-keytarget-xlib: no input context; text is read as Latin-1\n", stderr);

    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
    XSetForeground(m_display, m_gc, BlackPixel(m_display, screen));
    saveText();
    XMapWindow(m_display, m_window);
    XFlush(m_display);
    return true;
}

void Target::writeLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), m_log);
    std::fflush(m_log);
}

void Target::saveText()
{
    if (m_options.text.empty())
        return;
    const std::string newPath = m_options.text + ".new";
    FILE* file = std::fopen(newPath.c_str(), "wb");
    const bool written = file && std::fwrite(m_text.data(), 1, m_text.size(), file) == m_text.size();
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed || std::rename(newPath.c_str(), m_options.text.c_str()) != 0)
        std::fprintf(stderr, "orvex-keytarget-xlib: cannot write the text file %s\n", m_options.text.c_str());
}

bool Target::answerPings()
{
    // Every client message Xlib has read so far, ahead of the events before it: a ping is answered the
    // moment it is read (the answer goes to the root window, for the one who asked).
    XEvent message;
    while (XCheckTypedWindowEvent(m_display, m_window, ClientMessage, &message)) {
        if (!handle(message))
            return false;
    }
    return true;
}

bool Target::handle(XEvent& event)
{
    if (XFilterEvent(&event, None))
        return true;
    switch (event.type) {
    case ClientMessage:
        if (event.xclient.message_type != m_protocols || event.xclient.format != 32)
            break;
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            return false;
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_ping) {
            XEvent answer = event;
            answer.xclient.window = DefaultRootWindow(m_display);
            XSendEvent(m_display,
                       DefaultRootWindow(m_display),
                       False,
                       SubstructureNotifyMask | SubstructureRedirectMask,
                       &answer);
            XFlush(m_display);
        }
        break;
    case KeyPress:
    case KeyRelease:
        logKey(event.xkey);
        if (event.type == KeyPress && m_options.busyMs > 0) {
            XFlush(m_display);
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.busyMs));
        }
        break;
    case MappingNotify:
        // As every Xlib program is to: the keymap Xlib keeps for XLookupString is brought up to date.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.detail != NotifyInferior && event.xfocus.mode == NotifyNormal) {
            if (m_ic)
                (event.type == FocusIn ? XSetICFocus : XUnsetICFocus)(m_ic);
            writeLine(event.type == FocusIn ? R"({"event":"activate"})" : R"({"event":"deactivate"})");
        }
        break;
    case Expose:
        if (event.xexpose.count == 0)
            draw();
        if (!m_ready) {
            m_ready = true;
            writeLine("{\"event\":\"ready\",\"window\":" + std::to_string(m_window)
                      + ",\"pid\":" + std::to_string(::getpid()) + "}");
        }
        break;
    default:
        break;
    }
    return true;
}

void Target::logKey(XKeyEvent& key)
{
    char buffer[64] = {};
    KeySym keysym = NoSymbol;
    std::string typed;
    if (key.type == KeyPress) {
        int length = 0;
        if (m_ic) {
            Status status = 0;
            length = Xutf8LookupString(m_ic, &key, buffer, sizeof buffer - 1, &keysym, &status);
            if (status != XLookupChars && status != XLookupBoth)
                length = 0;
        } else {
            length = XLookupString(&key, buffer, sizeof buffer - 1, &keysym, nullptr);
        }
        typed.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
    } else {
        XLookupString(&key, buffer, sizeof buffer - 1, &keysym, nullptr);
    }
    writeLine(std::string("{\"event\":\"") + (key.type == KeyPress ? "press" : "release")
              + "\",\"keycode\":" + std::to_string(key.keycode) + ",\"keysym\":" + std::to_string(keysym)
              + ",\"state\":" + std::to_string(key.state) + ",\"text\":" + quoted(typed)
              + ",\"autorepeat\":false,\"synthetic\":" + (key.send_event ? "true" : "false") + "}");
    if (key.type == KeyPress)
        edit(keysym, typed);
}

void Target::edit(KeySym keysym, const std::string& typed)
{
    if (keysym == XK_BackSpace) {
        // The last character: its lead byte and the continuation bytes after it.
        while (!m_text.empty() && (static_cast<unsigned char>(m_text.back()) & 0xC0) == 0x80)
            m_text.pop_back();
        if (!m_text.empty())
            m_text.pop_back();
    } else if (keysym == XK_Return || keysym == XK_KP_Enter) {
        m_text += '\n';
    } else if (!typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 && typed[0] != 0x7f) {
        m_text += typed;
    } else if (keysym == XK_Tab) {
        m_text += '\t';
    } else {
        return;
    }
    saveText();
    draw();
}

void Target::draw()
{
    // The text's last line, characters beyond ASCII as "?": the core font knows no more, and a look at
    // the window need only show that keys arrive.
    XClearWindow(m_display, m_window);
    std::string shown;
    for (unsigned char c : m_text.substr(m_text.rfind('\n') == std::string::npos ? 0 : m_text.rfind('\n') + 1)) {
        if (c < 0x80)
            shown += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80)
            shown += '?';
    }
    XDrawString(m_display, m_window, m_gc, 10, 20, shown.data(), static_cast<int>(shown.size()));
}

int Target::run()
{
    for (;;) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (!answerPings() || !handle(event))
            return 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    FILE* log = std::fopen(options.log.c_str(), "a");
    if (!log) {
        std::fprintf(stderr, "orvex-keytarget-xlib: cannot open the log file %s\n", options.log.c_str());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("orvex-keytarget-xlib: cannot open the display\n", stderr);
        return 1;
    }
    Target target(display, options, log);
    if (!target.create())
        return 1;
    const int result = target.run();
    XCloseDisplay(display);
    std::fclose(log);
    return result;
}
