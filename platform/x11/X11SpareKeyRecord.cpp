#include "platform/x11/X11SpareKeyRecord.h"

#include "platform/PlatformLog.h"
#include "platform/x11/X11Session.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr char kRecordPrefix[] = "_ORVEX_SPARE_KEYS_";

std::vector<X11SpareKeyRecord::Entry> entriesOf(const QByteArray& data)
{
    // Xlib hands 32-bit items as longs.
    std::vector<X11SpareKeyRecord::Entry> entries;
    const auto count = static_cast<std::size_t>(data.size()) / sizeof(long);
    const auto* items = reinterpret_cast<const long*>(data.constData());
    for (std::size_t i = 0; i + 1 < count; i += 2)
        entries.emplace_back(static_cast<std::uint32_t>(items[i]), static_cast<std::uint32_t>(items[i + 1]));
    return entries;
}

} // namespace

X11SpareKeyRecord::X11SpareKeyRecord(X11Session& session)
    : m_session(session)
{
    Display* display = m_session.display();
    const QByteArray name = kRecordPrefix + QByteArray::number(static_cast<qint64>(getpid())) + '_'
                            + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_name = XInternAtom(display, name.constData(), False);
    m_owner =
        XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    XSetSelectionOwner(display, m_name, m_owner, CurrentTime);
    XFlush(display);
}

X11SpareKeyRecord::~X11SpareKeyRecord()
{
    Display* display = m_session.display();
    if (m_published)
        XDeleteProperty(display, DefaultRootWindow(display), m_name);
    XDestroyWindow(display, m_owner); // gives up the selection
    XFlush(display);
}

int X11SpareKeyRecord::clearLeftovers()
{
    Display* display = m_session.display();
    const Window root = DefaultRootWindow(display);
    int count = 0;
    std::unique_ptr<Atom, int (*)(void*)> properties(XListProperties(display, root, &count), XFree);
    if (!properties || count <= 0)
        return 0;
    std::vector<char*> names(static_cast<std::size_t>(count), nullptr);
    if (!XGetAtomNames(display, properties.get(), count, names.data()))
        return 0;

    std::set<std::uint32_t> heldByRunning;
    std::vector<std::pair<Atom, std::vector<Entry>>> leftovers;
    for (int i = 0; i < count; ++i) {
        const Atom atom = properties.get()[i];
        const bool isRecord = names[i] && std::strncmp(names[i], kRecordPrefix, sizeof kRecordPrefix - 1) == 0;
        XFree(names[i]);
        if (!isRecord || atom == m_name)
            continue;
        const std::optional<QByteArray> data = m_session.readProperty(root, atom, XA_CARDINAL);
        std::vector<Entry> entries = data ? entriesOf(*data) : std::vector<Entry>{};
        if (XGetSelectionOwner(display, atom) != None) {
            for (const Entry& e : entries)
                heldByRunning.insert(e.first);
        } else {
            leftovers.emplace_back(atom, std::move(entries));
        }
    }

    int restored = 0;
    for (const auto& [atom, entries] : leftovers) {
        for (const auto& [keycode, keysym] : entries) {
            if (keycode < 8 || keycode > 255 || heldByRunning.count(keycode))
                continue;
            int perKeycode = 0;
            std::unique_ptr<KeySym, int (*)(void*)> syms(
                XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode), XFree);
            if (!syms || perKeycode < 1 || syms.get()[0] != keysym)
                continue;
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display, static_cast<int>(keycode), 2, none, 1);
            ++restored;
        }
        XDeleteProperty(display, root, atom);
    }
    XSync(display, False);
    if (restored > 0)
        qCInfo(lcPlatform) << "restored" << restored << "spare keycodes a keyboard that ended left mapped";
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

bool X11SpareKeyRecord::isEmptyOnServer(std::uint32_t keycode)
{
    int perKeycode = 0;
    std::unique_ptr<KeySym, int (*)(void*)> syms(
        XGetKeyboardMapping(m_session.display(), static_cast<KeyCode>(keycode), 1, &perKeycode), XFree);
    if (!syms)
        return false;
    return std::all_of(syms.get(), syms.get() + perKeycode, [](KeySym s) {
        return s == NoSymbol;
    });
}
