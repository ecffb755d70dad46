/*
 * Keeps this run's record of spare keycodes on the X server. The constructor builds a unique name
 * from the process id and a random 64-bit number, interns it and a readers atom, and has an
 * unmapped window claim the selection of that name. publish() and publishReaders() rewrite root
 * window properties under those atoms as pairs of 32-bit CARDINALs and delete them when given an
 * empty list. The flags they set tell the destructor what is on the server, and destroying the
 * window releases the selection.
 */
#include "platform/x11/X11SpareKeyRecord.h"

#include "platform/PlatformLog.h"
#include "platform/x11/SpareKeyLeftovers.h"
#include "platform/x11/X11Session.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>

#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

X11SpareKeyRecord::X11SpareKeyRecord(X11Session& session)
    : m_session(session)
{
    Display* display = m_session.display();
    // With process id 4242 the name is RecordPrefix, then 4242_, then the random number in hex.
    // The random part keeps two runs with the same process id apart.
    m_recordName = SpareKeyLeftovers::RecordPrefix + QByteArray::number(static_cast<qint64>(getpid())) + '_'
                   + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_name = XInternAtom(display, m_recordName.constData(), False);
    m_readers = XInternAtom(display, SpareKeyLeftovers::readersName(m_recordName.toStdString()).c_str(), False);
    // A 1×1 input-only window at -10,-10, never mapped, that exists only to own the selection.
    m_owner =
        XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    XSetSelectionOwner(display, m_name, m_owner, CurrentTime);
    XFlush(display);
}

X11SpareKeyRecord::~X11SpareKeyRecord()
{
    Display* display = m_session.display();
    // Keycodes still recorded may hold keystrokes that programs have not read yet: the watcher takes over.
    if (!m_published && m_readersPublished)
        XDeleteProperty(display, DefaultRootWindow(display), m_readers);
    XDestroyWindow(display, m_owner); // gives up the selection
    XFlush(display);
}

int X11SpareKeyRecord::clearLeftovers()
{
    const int restored = SpareKeyLeftovers::restore(m_session.display(), m_name, 0);
    // Logs only when at least one keycode was put back.
    if (restored > 0)
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("%1 Ersatztaste(n) einer beendeten Tastatur zurückgesetzt.").arg(restored);
    return restored;
}

void X11SpareKeyRecord::publish(const std::vector<Entry>& entries)
{
    Display* display = m_session.display();
    const Window root = DefaultRootWindow(display);
    if (entries.empty()) {
        if (m_published)
            XDeleteProperty(display, root, m_name);
        m_published = false;
        return;
    }
    // Format-32 data goes to Xlib as an array of long, one per item. Entries {(200, 0x1000000)}
    // become items 200 and 16777216, and the last argument counts items, not bytes.
    std::vector<long> items;
    for (const auto& [keycode, keysym] : entries) {
        items.push_back(static_cast<long>(keycode));
        items.push_back(static_cast<long>(keysym));
    }
    XChangeProperty(display,
                    root,
                    m_name,
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    m_published = true;
}

void X11SpareKeyRecord::publishReaders(const std::vector<Reader>& readers)
{
    Display* display = m_session.display();
    const Window root = DefaultRootWindow(display);
    if (readers.empty()) {
        if (m_readersPublished)
            XDeleteProperty(display, root, m_readers);
        m_readersPublished = false;
        return;
    }
    std::vector<long> items;
    for (const auto& [window, answersPing] : readers) {
        items.push_back(static_cast<long>(window));
        items.push_back(answersPing ? 1 : 0);
    }
    XChangeProperty(display,
                    root,
                    m_readers,
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    m_readersPublished = true;
}

bool X11SpareKeyRecord::isEmptyOnServer(std::uint32_t keycode)
{
    Display* display = m_session.display();
    // Through XKB: the core keyboard mapping need not show a key's third and fourth group.
    const std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> xkb(XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd),
                                                                [](XkbDescPtr x) {
                                                                    XkbFreeKeyboard(x, 0, True);
                                                                });
    if (xkb) {
        // A keycode outside the keymap's range counts as not empty, so it is never taken as free.
        if (keycode < xkb->min_key_code || keycode > xkb->max_key_code)
            return false;
        // Covers the symbols of every group and level of the key, so a symbol in group three or
        // four makes it not empty.
        const KeySym* syms = XkbKeySymsPtr(xkb.get(), keycode);
        return std::all_of(syms, syms + XkbKeyNumSyms(xkb.get(), keycode), [](KeySym s) {
            return s == NoSymbol;
        });
    }
    // Without XKB, reads the core mapping of that one keycode; a failed reply counts as not empty.
    int perKeycode = 0;
    std::unique_ptr<KeySym, int (*)(void*)> syms(
        XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode), XFree);
    if (!syms)
        return false;
    return std::all_of(syms.get(), syms.get() + perKeycode, [](KeySym s) {
        return s == NoSymbol;
    });
}
