// The layout list and the layout command on a bare panel: what is listed, what a selection posts,
// what each command does (bad ones included), and that a failed load leaves the layout shown.
#include "PanelRows.h"

#include "keyboard/LayoutCommands.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "persistence/TClassSaveString.h"
#include "plugins/PlugInHookPoints.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One delivered layout command, copied out of its event so it outlives the event.
struct Posted
{
    int command;
    int argument;
    AnsiString text;
};

// Stands for the keyboard window: keeps what is posted to it.
class CommandTarget : public QObject
{
public:
    std::vector<Posted> posted;

    // Records each TLayoutCommandEvent and accepts it by returning true; every other event goes to
    // QObject's own handling.
    bool event(QEvent* event) override
    {
        if (event->type() != TLayoutCommandEvent::type())
            return QObject::event(event);
        // The cast relies on the type check above.
        const auto& c = static_cast<const TLayoutCommandEvent&>(*event);
        posted.push_back({c.Command, c.Argument, c.Text});
        return true;
    }
};

class LayoutProviders : public PlugInHookPoints
{
public:
    std::vector<ProvidedLayout> layouts;
    // Answers with whatever layouts were set on the object; init sets two.
    std::vector<ProvidedLayout> AskLayoutProviders() override
    {
        return layouts;
    }
};

} // namespace

using PanelRows::keyCount;

class TestLayoutCommands : public QObject
{
    Q_OBJECT

private:
    // Recreated in init, so each test starts with a fresh panel.
    std::unique_ptr<TLetterPanel> m_panel;
    LayoutProviders m_hooks;
    CommandTarget m_target;
    // Built from references to the three members above; declared after them, it is destroyed
    // before them.
    std::unique_ptr<LayoutCommands> m_commands;
    // Count the onLoadStarting and onLoadFailed callbacks; init sets both back to 0 after its own
    // setup.
    int m_loadsStarted = 0;
    int m_loadsFailed = 0;

    // Hands the command straight to WMLayoutCommand, so it is carried out at once, without the
    // event queue; both numbers are narrowed to the 16 bits the event holds.
    void execute(int command, int argument, const AnsiString& text = {})
    {
        m_commands->WMLayoutCommand(
            TLayoutCommandEvent(static_cast<std::uint16_t>(command), static_cast<std::uint16_t>(argument), text));
    }

    // The posted commands, delivered now.
    std::vector<Posted> posted()
    {
        // Cleared first so the result holds only what this call delivers.
        m_target.posted.clear();
        // Delivers the layout commands still queued for the target, which CommandTarget::event
        // records.
        QCoreApplication::sendPostedEvents(&m_target, TLayoutCommandEvent::type());
        return m_target.posted;
    }

private slots:
    void init()
    {
        m_panel = std::make_unique<TLetterPanel>();
        // The typewriter layout shows 37 keys; tests that expect nothing to load check for that
        // count.
        m_panel->SetStyle(lpsTypewriter);
        // A plug-in layout whose text is no layout and which has no name, then one with a name and
        // no text.
        m_hooks.layouts = {{"TLETTERLINEMODEL(Bogus", "", "plug-1"}, {"", "Leer", "plug-2"}};
        m_commands = std::make_unique<LayoutCommands>(*m_panel, m_hooks, m_target);
        m_commands->onLoadStarting = [this] {
            ++m_loadsStarted;
        };
        m_commands->onLoadFailed = [this] {
            ++m_loadsFailed;
        };
        // Built-in layouts are registered before the list is built, which puts them ahead of the
        // plug-in layouts.
        m_commands->RegisterBuiltInLayouts();
        m_commands->BuildLayoutList();
        // Loads made during setup are not counted.
        m_loadsStarted = m_loadsFailed = 0;
        // Drops anything setup posted, so each test sees only its own posts.
        posted();
    }

    void listHoldsBuiltInThenPlugInLayouts()
    {
        const TLayoutList& list = m_commands->LayoutList();
        // Three built-in entries and both plug-in layouts, the one without text included.
        QCOMPARE(list.size(), std::size_t(5));
        QCOMPARE(list[0].DisplayName, QString("Standard1"));
        QCOMPARE(list[1].DisplayName, QString("Demo1"));
        QCOMPARE(list[2].DisplayName, QString("Windows-Anmeldung"));
        QCOMPARE(list[2].UniqueId, QString::fromLatin1(BuiltInLayoutId::Logon));
        // A plug-in layout without a display name is listed under this placeholder; its text is
        // kept as given.
        QCOMPARE(list[3].DisplayName, QString("<unbekannter Layoutname>"));
        QCOMPARE(list[3].LayoutText, AnsiString("TLETTERLINEMODEL(Bogus"));
        QCOMPARE(list[4].DisplayName, QString("Leer"));
        // Nothing has been loaded from the list yet.
        QCOMPARE(m_commands->CurrentLayoutIndex(), -1);
    }

    void selectionPostsOnlyListedLayouts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("posts");
        QTest::newRow("first") << 0 << true;
        QTest::newRow("plug-in layout") << 3 << true;
        QTest::newRow("negative") << -1 << false;
        // The list holds five entries, so 5 is the first index past it.
        QTest::newRow("just past the list") << 5 << false;
        // 0x10000 does not fit the 16-bit argument; it is refused rather than wrapped to 0.
        QTest::newRow("beyond 16 bits") << 0x10000 << false;
    }

    void selectionPostsOnlyListedLayouts()
    {
        QFETCH(int, index);
        QFETCH(bool, posts);
        m_commands->PostLayoutSelection(index);
        const std::vector<Posted> p = posted();
        QCOMPARE(p.size(), std::size_t(posts ? 1 : 0));
        if (posts) {
            QCOMPARE(p[0].command, int(TLayoutCommandEvent::LoadListed));
            QCOMPARE(p[0].argument, index);
            // The posted text is the entry's layout text, so the handler needs no list lookup.
            QCOMPARE(p[0].text, m_commands->LayoutList()[std::size_t(index)].LayoutText);
        }
        // Selecting only posts; the panel keeps the typewriter layout until the command is
        // handled.
        QCOMPARE(keyCount(*m_panel), 37); // nothing loads before the command is handled
    }

    void selectionByUniqueId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("index");
        QTest::newRow("logon layout") << QString::fromLatin1(BuiltInLayoutId::Logon) << true << 2;
        // Ids match only in their exact letter case.
        QTest::newRow("lower case") << QString::fromLatin1(BuiltInLayoutId::Logon).toLower() << false << -1;
        QTest::newRow("plug-in layout") << "plug-1" << true << 3;
        // plug-2 is listed but has no layout text, so its id selects nothing.
        QTest::newRow("empty layout text") << "plug-2" << false << -1;
        QTest::newRow("unknown") << "no such id" << false << -1;
        QTest::newRow("empty id") << "" << false << -1;
    }

    void selectionByUniqueId()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        QFETCH(int, index);
        QCOMPARE(m_commands->SetLayoutByUniqueId(id), found);
        const std::vector<Posted> p = posted();
        QCOMPARE(p.size(), std::size_t(found ? 1 : 0));
        if (found)
            QCOMPARE(p[0].argument, index);
    }

    void commands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QString>("text"); // "list:n" stands for the text of list entry n
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("index");
        // Every row starts with Standard1 (62 keys) shown as list entry 0.
        // clang-format off
        QTest::newRow("built-in style")          << 1  << int(lpsIntegerNumbersOnly) << ""       << 11 << -1;
        // The row tags name what each command number does. A style number that is no style changes
        // no key, yet the list index is still cleared to -1.
        QTest::newRow("style past the styles")   << 1  << 40     << ""                             << 62 << -1;
        // A text load never sets a list index, even when the text is a listed entry's.
        QTest::newRow("text")                    << 2  << 0xFFFF << "list:1"                       << 7  << -1;
        QTest::newRow("text that is no layout")  << 2  << 0xFFFF << "garbage"                      << 62 << -1;
        QTest::newRow("listed layout")           << 3  << 2      << "list:2"                       << 56 << 2;
        QTest::newRow("listed, text fails")      << 3  << 1      << "garbage"                      << 62 << -1;
        // The argument past the list gives no index, yet the text still loads, Demo1's 7 keys.
        QTest::newRow("listed, index past list") << 3  << 77     << "list:1"                       << 7  << -1;
        // The bogus plug-in text fails to load; as with every failed load here, the keys stay and
        // the index is cleared.
        QTest::newRow("listed, plug-in garbage") << 3  << 3      << "list:3"                       << 62 << -1;
        QTest::newRow("missing file")            << 4  << 0      << "/no/such/layout.vxl"          << 62 << -1;
        // Reloads Standard1, remembered from the load at the start of commands(), but a reload
        // names no list entry.
        QTest::newRow("remembered layout")       << 5  << 0      << ""                             << 62 << -1;
        // Command 0 and an unknown number change nothing: the 62 keys and index 0 stay.
        QTest::newRow("command 0")               << 0  << 0      << "list:1"                       << 62 << 0;
        QTest::newRow("unknown command")         << 77 << 1      << "list:1"                       << 62 << 0;
        // clang-format on
    }

    void commands()
    {
        QFETCH(int, command);
        QFETCH(int, argument);
        QFETCH(QString, text);
        QFETCH(int, keys);
        QFETCH(int, index);
        // Every row starts from list entry 0, loaded now, so the checks below see a change from 62
        // keys and index 0.
        execute(TLayoutCommandEvent::LoadListed, 0, m_commands->LayoutList()[0].LayoutText);
        QCOMPARE(keyCount(*m_panel), 62);
        QCOMPARE(m_commands->CurrentLayoutIndex(), 0);
        const AnsiString layoutText =
            text.startsWith("list:") ? m_commands->LayoutList()[text.mid(5).toUInt()].LayoutText : text.toStdString();
        execute(command, argument, layoutText);
        QCOMPARE(keyCount(*m_panel), keys);
        QCOMPARE(m_commands->CurrentLayoutIndex(), index);
    }

    void failedLoadKeepsTheOptions()
    {
        // The logon layout's text brings its option block, with Align alBottom.
        execute(TLayoutCommandEvent::LoadText, 0xFFFF, m_commands->LayoutList()[2].LayoutText);
        QCOMPARE(m_commands->LayoutOptions().Align, alBottom);
        // A marked value, to see whether the failed load below resets the options.
        m_commands->LayoutOptions().AspectRatio = 3;
        QCOMPARE(m_loadsStarted, 1);
        QCOMPARE(m_loadsFailed, 0);

        TClassSaveString garbage(AnsiString("TLETTERLINEMODEL(Bogus"));
        // The bogus text fails but still starts a load, so both callbacks run once more, while the
        // options and the logon keys stay.
        QVERIFY(!m_commands->LoadLayoutFromStream(garbage, true));
        QCOMPARE(m_loadsStarted, 2);
        QCOMPARE(m_loadsFailed, 1);
        QCOMPARE(m_commands->LayoutOptions().AspectRatio, 3.0f);
        QCOMPARE(keyCount(*m_panel), 56);
    }

    void rememberedTextHasNoOptionBlock()
    {
        execute(TLayoutCommandEvent::LoadListed, 2, m_commands->LayoutList()[2].LayoutText);
        // A listed load is remembered, but as a text that differs from the listed one, without the
        // option block.
        const AnsiString remembered = m_commands->RememberedLayoutText();
        QVERIFY(!remembered.empty());
        QVERIFY(remembered != m_commands->LayoutList()[2].LayoutText);
        // A text load is not remembered; reloading brings the listed one back, without its options.
        execute(TLayoutCommandEvent::LoadText, 0xFFFF, m_commands->LayoutList()[1].LayoutText);
        QCOMPARE(m_commands->RememberedLayoutText(), remembered);
        execute(TLayoutCommandEvent::ReloadRemembered, 0);
        QCOMPARE(keyCount(*m_panel), 56);
        // The reload shows the logon keys again, but without the option block Align is alNone
        // instead of alBottom.
        QCOMPARE(m_commands->LayoutOptions().Align, alNone);
    }

    void nothingRememberedReloadsNothing()
    {
        QVERIFY(m_commands->RememberedLayoutText().empty());
        execute(TLayoutCommandEvent::ReloadRemembered, 0);
        // With nothing remembered the reload neither changes the panel nor starts a load.
        QCOMPARE(keyCount(*m_panel), 37);
        QCOMPARE(m_loadsStarted, 0);
    }

    void filesLoadAndSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("numbers.vxl");
        // The number style, 11 keys, is saved; the panel then returns to typewriter so the load
        // below has a visible effect.
        m_panel->SetStyle(lpsIntegerNumbersOnly);
        QVERIFY(m_commands->SaveLayoutFile(path));
        m_panel->SetStyle(lpsTypewriter);
        execute(TLayoutCommandEvent::LoadFile, 0, path.toStdString());
        QCOMPARE(keyCount(*m_panel), 11);
        QVERIFY(!m_commands->RememberedLayoutText().empty());
        // Neither a missing file nor a missing folder succeeds, and neither touches the panel's 11
        // keys.
        QVERIFY(!m_commands->LoadLayoutFile(dir.filePath("missing.vxl")));
        QVERIFY(!m_commands->SaveLayoutFile(dir.filePath("no/such/folder/x.vxl")));
        QCOMPARE(keyCount(*m_panel), 11);
    }

    void firstLayoutFromTheOptions_data()
    {
        QTest::addColumn<int>("letterStyle");
        QTest::addColumn<int>("postedIndex");
        QTest::addColumn<int>("keys");
        // LetterStyle 9, 10 and 11 select list entries 0, 1 and 2, and 12 selects entry 3, the
        // first plug-in layout; a selection is only posted, so the keys stay at 37.
        QTest::newRow("9: Standard1") << 9 << 0 << 37;
        QTest::newRow("12: first plug-in layout") << 12 << 3 << 37;
        // A number past the list posts nothing.
        QTest::newRow("past the list") << 40 << -1 << 37;
        // A built-in style is applied at once, without posting.
        QTest::newRow("a built-in style") << int(lpsIntegerNumbersOnly) << -1 << 11;
        QTest::newRow("0: the file, which is missing") << 0 << -1 << 37; // the keys shown stay
    }

    void firstLayoutFromTheOptions()
    {
        QFETCH(int, letterStyle);
        QFETCH(int, postedIndex);
        QFETCH(int, keys);
        // The file is missing, which only the LetterStyle 0 row tries to load.
        m_commands->SelectLayoutFromOptions("/no/such/layout.vxl", letterStyle);
        const std::vector<Posted> p = posted();
        QCOMPARE(p.size(), std::size_t(postedIndex >= 0 ? 1 : 0));
        if (postedIndex >= 0)
            QCOMPARE(p[0].argument, postedIndex);
        QCOMPARE(keyCount(*m_panel), keys);
        // Every row leaves a layout text remembered, even when nothing was posted or loaded.
        QVERIFY(!m_commands->RememberedLayoutText().empty());
    }

    void firstLayoutFromTheArgument()
    {
        // A layout id as argument posts its list entry, Demo1 at index 1.
        m_commands->SelectLayoutFromArgument(QString::fromLatin1(BuiltInLayoutId::Demo1));
        std::vector<Posted> p = posted();
        QCOMPARE(p.size(), std::size_t(1));
        QCOMPARE(p[0].argument, 1);
        m_commands->SelectLayoutFromArgument(QDir::tempPath()); // a folder: tried as an id, matches none
        QVERIFY(posted().empty());
        QCOMPARE(keyCount(*m_panel), 37);
    }
};

QTEST_MAIN(TestLayoutCommands)
#include "TestLayoutCommands.moc"
