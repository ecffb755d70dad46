// A keyboard's record of its spare keycodes and the list of programs beside it, on a real X server: what
// the root window holds after publishing, what an orderly end leaves to the watcher, which readers lists a
// starting keyboard clears, and whether a keycode is empty in every XKB group.
#include "platform/x11/SpareKeyLeftovers.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QTest>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;
using Readers = std::vector<X11SpareKeyRecord::Reader>;

// Which state orderlyEnd leaves the record in before destroying it; each value picks the publish
// calls made, and the data table pairs it with whether the properties should outlive the record.
enum class LastPublish
{
    KeycodesLeft,    // a keycode still recorded: programs may read keystrokes on it
    EveryRestored,   // the last publish() was empty
    NothingRecorded, // only the readers were ever published
};

// Opens a second connection to the default display, closed by the deleter; a failed open gives a
// null pointer, which initTestCase rejects.
DisplayPointer openDisplay()
{
    return DisplayPointer(XOpenDisplay(nullptr), XCloseDisplay);
}

// Interns with only_if_exists False, so a name not yet used gets a new atom rather than None, and
// the checks below can look for properties that do not exist yet.
Atom atomOf(Display* display, const std::string& name)
{
    return XInternAtom(display, name.c_str(), False);
}

// The readers atom is derived from the record's name through SpareKeyLeftovers::readersName, so it
// names the same property the record writes.
Atom readersOf(Display* display, const X11SpareKeyRecord& record)
{
    return atomOf(display, SpareKeyLeftovers::readersName(record.name().toStdString()));
}

// The property's 32-bit CARDINAL items; nullopt when it is missing or of another type or format.
std::optional<std::vector<long>> cardinals(Display* display, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 items from the root window without deleting the property; any further items
    // are ignored. For format 32, Xlib returns the items as longs, which is why the data is read
    // as long below.
    if (XGetWindowProperty(display,
                           DefaultRootWindow(display),
                           property,
                           0,
                           1024,
                           False,
                           AnyPropertyType,
                           &type,
                           &format,
                           &count,
                           &remaining,
                           &data)
            != Success
        || type != XA_CARDINAL || format != 32) {
        // A buffer may have been allocated even when the type or format does not match, so it is
        // freed before returning nullopt.
        if (data)
            XFree(data);
        return std::nullopt;
    }
    const auto* items = reinterpret_cast<const long*>(data);
    std::vector<long> values(items, items + count);
    XFree(data);
    return values;
}

// Lists the root window's properties instead of reading this one, so a property of any type or
// format counts as present.
bool hasProperty(Display* display, Atom property)
{
    int count = 0;
    Atom* properties = XListProperties(display, DefaultRootWindow(display), &count);
    const bool found = std::find(properties, properties + count, property) != properties + count;
    XFree(properties);
    return found;
}

// Walks keycodes from the highest down and returns the first one with no XKB groups; it returns 0
// when every keycode has at least one group, which the test treats as failure.
int emptyKeycode(Display* display)
{
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    int found = 0;
    for (int keycode = xkb->max_key_code; keycode >= xkb->min_key_code && found == 0; --keycode) {
        if (XkbKeyNumGroups(xkb, keycode) == 0)
            found = keycode;
    }
    XkbFreeKeyboard(xkb, 0, True);
    return found;
}

} // namespace

// Registers the enum so that QFETCH can carry it through the data table.
Q_DECLARE_METATYPE(LastPublish)

class TestX11SpareKeyRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishesReaders();
    void orderlyEnd_data();
    void orderlyEnd();
    void clearsReadersOfEndedKeyboards();
    void isEmptyOnServerInEveryGroup();

private:
    // The records under test write through this session, while the checks read through m_test.
    // That is why each check first syncs the session's display, so its requests are visible on the
    // other connection.
    std::shared_ptr<X11Session> m_session;
    DisplayPointer m_test{nullptr, XCloseDisplay};
};

void TestX11SpareKeyRecord::initTestCase()
{
    m_session = X11Session::open();
    QVERIFY(m_session);
    m_test = openDisplay();
    QVERIFY(m_test);
}

void TestX11SpareKeyRecord::publishesReaders()
{
    Display* display = m_test.get();
    X11SpareKeyRecord record(*m_session);
    const Atom readers = readersOf(display, record);
    // Not a record itself: the scan for records goes by their prefix.
    QVERIFY(!record.name().startsWith(QByteArray(SpareKeyLeftovers::ReadersPrefix)));
    QVERIFY(!SpareKeyLeftovers::readersName(record.name().toStdString()).starts_with(SpareKeyLeftovers::RecordPrefix));

    // Two readers, one with true and one with false; the property is expected to hold them as flat
    // pairs, with the flag written as 1 or 0.
    record.publishReaders({{0x1200001, true}, {0x1400001, false}});
    XSync(m_session->display(), False);
    QCOMPARE(cardinals(display, readers), (std::optional<std::vector<long>>{{0x1200001, 1, 0x1400001, 0}}));
    QCOMPARE(SpareKeyLeftovers::readersOf(display, atomOf(display, record.name().toStdString())),
             (SpareKeyLeftovers::Readers{{0x1200001, true}, {0x1400001, false}}));

    // Publishing an empty list removes the property rather than leaving an empty one.
    record.publishReaders({});
    XSync(m_session->display(), False);
    QVERIFY(!hasProperty(display, readers));
}

void TestX11SpareKeyRecord::orderlyEnd_data()
{
    QTest::addColumn<LastPublish>("last");
    QTest::addColumn<bool>("leftForWatcher");

    QTest::newRow("keycodes left") << LastPublish::KeycodesLeft << true;
    QTest::newRow("every keycode restored") << LastPublish::EveryRestored << false;
    QTest::newRow("nothing recorded") << LastPublish::NothingRecorded << false;
}

void TestX11SpareKeyRecord::orderlyEnd()
{
    QFETCH(LastPublish, last);
    QFETCH(bool, leftForWatcher);

    Display* display = m_test.get();
    // Held in a unique_ptr so that reset() can run the destructor partway through the test.
    auto record = std::make_unique<X11SpareKeyRecord>(*m_session);
    const Atom name = atomOf(display, record->name().toStdString());
    const Atom readers = readersOf(display, *record);
    if (last != LastPublish::NothingRecorded)
        record->publish({{200, XK_eng}});
    if (last == LastPublish::EveryRestored)
        record->publish({});
    record->publishReaders({{0x1200001, false}});
    XSync(m_session->display(), False);
    QCOMPARE(XGetSelectionOwner(display, name) != None, true);

    // In every row the selection must be released. The properties are kept only while a keycode is
    // still recorded, so that a later keyboard can clean them up.
    record.reset();
    XSync(m_session->display(), False);
    QCOMPARE(XGetSelectionOwner(display, name), Window(None));
    QCOMPARE(hasProperty(display, name), leftForWatcher);
    QCOMPARE(hasProperty(display, readers), leftForWatcher);
    if (leftForWatcher) {
        QCOMPARE(cardinals(display, name), (std::optional<std::vector<long>>{{200, XK_eng}}));
        // Keycode 200 was never mapped here: the next keyboard finds it not holding ŋ and only clears.
        X11SpareKeyRecord next(*m_session);
        // clearLeftovers returns 0 here, yet it still removes both the record and the readers
        // property.
        QCOMPARE(next.clearLeftovers(), 0);
        QVERIFY(!hasProperty(display, name));
        QVERIFY(!hasProperty(display, readers));
    }
}

void TestX11SpareKeyRecord::clearsReadersOfEndedKeyboards()
{
    // A keyboard that listed readers while no keycode was recorded, then died; and one that runs so.
    Display* display = m_test.get();
    // A second session, so that one of the two keyboards lives on its own connection.
    const std::shared_ptr<X11Session> otherSession = X11Session::open();
    QVERIFY(otherSession);
    auto ended = std::make_unique<X11SpareKeyRecord>(*otherSession);
    X11SpareKeyRecord running(*m_session);
    const Atom endedReaders = readersOf(display, *ended);
    const Atom runningReaders = readersOf(display, running);
    ended->publishReaders({{0x1200001, true}});
    running.publishReaders({{0x1400001, true}});
    XSync(otherSession->display(), False);
    XSync(m_session->display(), False);
    // Ended without its destructor: only the selection goes with the connection.
    XSetSelectionOwner(display, atomOf(display, ended->name().toStdString()), None, CurrentTime);
    XSync(display, False);

    // The expected result: readers of a keyboard whose selection has no owner are removed, while
    // those of a keyboard that still owns its selection stay.
    X11SpareKeyRecord next(*m_session);
    next.clearLeftovers();
    QVERIFY(!hasProperty(display, endedReaders));
    QVERIFY(hasProperty(display, runningReaders));
    // Removes the running keyboard's readers so that later test functions start without them.
    running.publishReaders({});
}

void TestX11SpareKeyRecord::isEmptyOnServerInEveryGroup()
{
    Display* display = m_test.get();
    X11SpareKeyRecord record(*m_session);
    // The server's current keymap must contain a keycode that is empty in every group; otherwise
    // the test fails here.
    const int keycode = emptyKeycode(display);
    QVERIFY(keycode != 0);
    QVERIFY(record.isEmptyOnServer(static_cast<std::uint32_t>(keycode)));

    // A symbol only in the third group.
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    QVERIFY(xkb);
    XkbMapChangesRec changes{};
    // XkbChangeTypesOfKey with XkbAllGroupsMask takes one type for each group, so all four entries
    // are set to the one-level type.
    int types[XkbNumKbdGroups] = {XkbOneLevelIndex, XkbOneLevelIndex, XkbOneLevelIndex, XkbOneLevelIndex};
    QCOMPARE(XkbChangeTypesOfKey(xkb, keycode, 3, XkbAllGroupsMask, types, &changes), Success);
    // Three groups of one level each give three symbol slots. The first two stay NoSymbol, so
    // isEmptyOnServer must look past the first group to find the symbol in the third.
    KeySym* syms = XkbResizeKeySyms(xkb, keycode, 3);
    QVERIFY(syms);
    syms[0] = syms[1] = NoSymbol;
    syms[2] = XK_Greek_omega;
    // Only this one keycode's symbols are sent to the server.
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(keycode);
    changes.num_key_syms = 1;
    QVERIFY(XkbChangeMap(display, xkb, &changes));
    XkbFreeKeyboard(xkb, 0, True);
    XSync(display, False);
    QVERIFY(!record.isEmptyOnServer(static_cast<std::uint32_t>(keycode)));

    // A core mapping request for one keycode with two NoSymbol entries; the test expects that
    // afterwards the key is reported empty again.
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, keycode, 2, none, 1);
    XSync(display, False);
    QVERIFY(record.isEmptyOnServer(static_cast<std::uint32_t>(keycode)));
}

QTEST_GUILESS_MAIN(TestX11SpareKeyRecord)
#include "TestX11SpareKeyRecord.moc"
