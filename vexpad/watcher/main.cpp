// vexpad-watcher DISPLAY RECORD: started by vexpad for each of its keyboards, never by a user. When the
// keyboard has ended, orderly or not (a crash, SIGKILL, an abort), the watcher releases at once the keys
// it left held, and restores the spare keycodes it left mapped, then ends.
//
// Spare keycodes are restored only once the programs that may still read keystrokes typed on them have
// read them: a program looks a keymap change up when it reads the change's notice, also for keys typed
// before it, so a keycode restored first makes a busy program's keystrokes type nothing. The keyboard
// lists those programs beside its record (SpareKeyLeftovers.h); with none listed the keycodes are restored
// at once. Otherwise the watcher takes over the record's selection (a keyboard started meanwhile leaves it
// alone) and waits, asleep, until each listed window has answered a _NET_WM_PING sent after the keyboard's
// end or been destroyed (KeyboardEndWatch::undo, X11SpareKeyReaderWait). There is no time limit: a window
// that cannot be asked and stays open (an xterm) keeps the watcher, and the keycodes, until it closes,
// or until the display closes.
//
// DISPLAY is the keyboard's display, RECORD the name of its spare-key record (SpareKeyLeftovers.h). The
// standard input is a pipe that the keyboard's process alone can write to, descriptor 3 the keyboard's
// PressedKeyRecord. It links Xlib and XTEST only, neither Qt nor the keyboard's libraries, so that it
// costs little to keep running beside every keyboard.
#include "platform/x11/KeyboardEndWatch.h"

#include "platform/posix/PressedKeyRecord.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

constexpr int kPressedRecordDescriptor = 3;
// How long the keyboard's connection may outlive its process before the watcher undoes anyway.
constexpr std::chrono::milliseconds kConnectionGrace{2000};

// The display went away: nothing is left to undo on it.
int onConnectionLost(Display*)
{
    ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("vexpad-watcher: wird von vexpad gestartet (vexpad-watcher DISPLAY RECORD)\n", stderr);
        return 2;
    }
    // The keyboard's end may close the pipe of our standard error as well.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t keyboard = ::getppid();

    // Before the display: opening takes the lowest free descriptor, which is 3 when the keyboard passed no
    // record, and a descriptor that is not the record is closed.
    std::unique_ptr<PressedKeyRecord> pressed = PressedKeyRecord::open(kPressedRecordDescriptor);
    if (!pressed)
        std::fputs("vexpad-watcher: ohne die Liste der gedrückten Tasten; nur Ersatztasten werden "
                   "zurückgesetzt\n",
                   stderr);

    Display* display = XOpenDisplay(argv[1]);
    if (!display) {
        std::fprintf(stderr, "vexpad-watcher: kann die Anzeige %s nicht öffnen\n", argv[1]);
        return 1;
    }
    XSetIOErrorHandler(onConnectionLost);
    const Atom record = XInternAtom(display, argv[2], True);
    if (record == None) {
        std::fprintf(stderr, "vexpad-watcher: keine Tastatur mit dem Eintrag %s\n", argv[2]);
        XCloseDisplay(display);
        return 1;
    }

    KeyboardEndWatch watch(display, record, std::move(pressed), STDIN_FILENO);
    watch.waitForEnd(kConnectionGrace);
    const KeyboardEndWatch::Undone undone = watch.undo();
    if (undone.releasedKeys > 0 || undone.restoredKeycodes > 0)
        std::fprintf(stderr,
                     "vexpad-watcher: nach dem Ende der Tastatur (Prozess %d) aufgeräumt: %d gedrückte Taste(n) "
                     "losgelassen, %d Ersatztaste(n) zurückgesetzt\n",
                     static_cast<int>(keyboard),
                     undone.releasedKeys,
                     undone.restoredKeycodes);
    XCloseDisplay(display);
    return 0;
}
