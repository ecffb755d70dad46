#pragma once

// While it lives, the event loops Qt makes (the QApplication's on the GUI thread, and that of every
// thread started meanwhile, such as the session bus's) run on Qt's plain Unix dispatcher (poll) instead
// of a glib main context. The keyboard needs no glib main loop there: its X connection is watched by a
// socket notifier, the bus and the accessibility bus are Qt's own connections, and its file dialogs are
// Qt's own widgets. Glib's contexts, sources and their allocations would stay in memory for the whole
// session for nothing.
//
// Qt chooses by the environment variable QT_NO_GLIB, read when a dispatcher is made; the variable is
// put back as it was when the scope ends, so that the programs the keyboard starts, and the threads it
// starts later (sound, speech, whose libraries may rely on glib), get Qt's default. A QT_NO_GLIB the
// user set is left alone.
class PlainEventDispatcherScope
{
public:
    PlainEventDispatcherScope();
    ~PlainEventDispatcherScope();

    PlainEventDispatcherScope(const PlainEventDispatcherScope&) = delete;
    PlainEventDispatcherScope& operator=(const PlainEventDispatcherScope&) = delete;

private:
    bool m_setHere = false;
};
