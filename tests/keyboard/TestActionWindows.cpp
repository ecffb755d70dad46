// The action window's commands (with the file dialogs and messages answered by the test) and the
// built-in-layouts window: its list, row clicks with the preview and the unique id, the copy of the id,
// and a run that is accepted without a click.
#include "PanelRows.h"

#include "keyboard/LayoutList.h"
#include "keyboard/windows/TActionForm.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterControl.h"
#include "layout/TLetterPanelStyleInfo.h"
#include "layout/TLetterSpeedButton.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/TClassSaveString.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds the two-entry list that the layouts window is filled with in these tests. Each entry
// holds a caption, the layout text read through ReadBuiltInLayoutText, an id, and an empty fourth
// field. The tests expect the captions at list rows 8 and 9, after the eight style rows, and the
// ids "ID-1" and "ID-2" in the id label.
TLayoutList twoLayouts()
{
    TLayoutList list;
    list.push_back({"Erstes", ReadBuiltInLayoutText("intern_standard1VXL"), "ID-1", {}});
    list.push_back({"Zweites", ReadBuiltInLayoutText("intern_demo1VXL"), "ID-2", {}});
    return list;
}

// Whether the panel's controls show the keys of its layout (and nothing else): a panel whose model
// changed without a rebuild still shows the old keys.
bool showsItsLayout(const TLetterPanel& panel)
{
    // Collects the letter models behind the panel's controls, in the order LetterButtons lists
    // them. A control that is neither a speed button nor a letter control adds nothing.
    std::vector<const TLetterModel*> shown;
    for (const QWidget* control : panel.LetterButtons()) {
        if (const auto* button = qobject_cast<const TLetterSpeedButton*>(control))
            shown.push_back(button->LetterModel());
        else if (const auto* cell = qobject_cast<const TLetterControl*>(control))
            shown.push_back(cell->LetterModel());
    }
    // Gathers the model's keys row by row and key by key. The two vectors compare equal only if
    // LetterButtons lists its controls in this same order. For example, rows of 3, 2 and 2 keys
    // give seven pointers in reading order.
    std::vector<const TLetterModel*> keys;
    const TLetterLineModel& model = *panel.LetterLineModel();
    for (int r = 0; r < model.LineCount(); ++r)
        for (int i = 0; i < model.LetterCount(r); ++i)
            keys.push_back(model.GetLetter(r, i));
    // A model without keys counts as not shown. That way QTRY_VERIFY and qWaitFor keep polling
    // instead of passing on a panel that has nothing built yet.
    return !keys.empty() && shown == keys;
}

// The row the built-in-layouts window highlights.
int highlightedRow(const TInternalLayoutsForm& form)
{
    // The list box's current row is what the window shows as highlighted. It is -1 while no row is
    // current.
    return form.LayoutsListBox()->currentRow();
}

} // namespace

using PanelRows::keyCount;

// Each slot with a matching _data slot runs once per data row, and every run starts from a freshly
// built window.
class TestActionWindows : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the button to click, the name the stubbed file dialog returns, what the
    // stubbed load, save or choose hook returns, the hook calls and messages expected in that
    // order, and whether the window hides afterwards.
    void actionWindowCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // the file name the dialog gives
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("closes");

        // clang-format off
        QTest::newRow("about")          << "aboutPushButton" << "" << true << QStringList{"about"} << false;
        // A load that succeeds hides the window and shows no message.
        QTest::newRow("load")           << "loadPushButton"  << "/l/a.vxl" << true  << QStringList{"load /l/a.vxl"} << true;
        // A load that fails shows the error text and leaves the window open.
        QTest::newRow("load fails")     << "loadPushButton"  << "/l/a.vxl" << false
            << QStringList{"load /l/a.vxl", "error Fehler beim Laden des Tastatur-Layouts !"} << false;
        // An empty answer stands for a cancelled dialog. The load hook is never called, no message
        // is shown, and the window stays open even though the succeeds column is true.
        QTest::newRow("load cancelled") << "loadPushButton"  << ""         << true  << QStringList{} << false;
        // A save that succeeds reports with an info message and, unlike load, keeps the window
        // open.
        QTest::newRow("save")           << "savePushButton"  << "/s/b.vxl" << true
            << QStringList{"save /s/b.vxl", "info Das Tastatur-Layout wurde gespeichert."} << false;
        QTest::newRow("save fails")     << "savePushButton"  << "/s/b.vxl" << false
            << QStringList{"save /s/b.vxl", "error Fehler beim Speichern des Tastatur-Layouts !"} << false;
        // The return value of chooseInternalLayout alone decides whether the window closes.
        QTest::newRow("layout chosen")  << "internalLayoutPushButton" << "" << true  << QStringList{"choose"} << true;
        QTest::newRow("layout not chosen") << "internalLayoutPushButton" << "" << false << QStringList{"choose"} << false;
        // Ending calls closeKeyboard and hides the window.
        QTest::newRow("end")            << "endPushButton"   << "" << true << QStringList{"close keyboard"} << true;
        // clang-format on
    }

    // Replaces every hook of the window with a lambda that records into seen. The recorded calls
    // and messages are then compared with the row's log.
    void actionWindowCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, log);
        QFETCH(bool, closes);
        // A fresh window per row, so hooks and visibility left over from another row cannot leak
        // in.
        TActionForm window;
        QStringList seen;
        window.showAbout = [&] {
            seen << "about";
        };
        window.loadLayoutFile = [&](const QString& f) {
            seen << "load " + f;
            return succeeds;
        };
        window.saveLayoutFile = [&](const QString& f) {
            seen << "save " + f;
            return succeeds;
        };
        window.chooseInternalLayout = [&] {
            seen << "choose";
            return succeeds;
        };
        window.closeKeyboard = [&] {
            seen << "close keyboard";
        };
        // One stub serves both file-name questions, so the row's answer column drives load and
        // save alike.
        window.askLoadFileName = window.askSaveFileName = [&] {
            return answer;
        };
        // The error flag picks the prefix, so a row's log can tell an error message from an info
        // message with the same text.
        window.showMessage = [&](const QString& text, bool error) {
            seen << QString(error ? "error " : "info ") + text;
        };
        window.show();
        // Waits until the window is exposed, so the click reaches a mapped, visible button.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The button is looked up by its object name, which button() takes as a Latin-1 C string.
        QTest::mouseClick(window.button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(seen, log);
        // A command that closes the window leaves it hidden; every other command leaves it shown.
        QCOMPARE(window.isVisible(), !closes);
    }

    // Checks the title, each button's caption by object name, and when the plug-in button is
    // enabled.
    void actionWindowLooks()
    {
        TActionForm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Aktionen"));
        const QStringList captions{"Informationen",
                                   "Tastatur- Layout laden",
                                   "Tastatur- Layout speichern",
                                   "internes Layout wählen...",
                                   "PlugIns Bearbeiten...",
                                   "Tastatur beenden"};
        const QStringList names{"aboutPushButton",
                                "loadPushButton",
                                "savePushButton",
                                "internalLayoutPushButton",
                                "plugInsPushButton",
                                "endPushButton"};
        // Captions and names are paired by index, so the two lists must stay in the same order.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(window.button(names[i].toLatin1().constData())->text(), captions[i]);

        // The plug-in list waits for the plug-in host.
        QSignalSpy requested(&window, &TActionForm::plugInsRequested);
        // The plug-in button starts disabled and is enabled only by SetPlugInsAvailable(true).
        QVERIFY(!window.button("plugInsPushButton")->isEnabled());
        window.SetPlugInsAvailable(true);
        QVERIFY(window.button("plugInsPushButton")->isEnabled());
        // The count stub is set before show(). The label is expected to read it when the window is
        // shown, giving "Anzahl PlugIns: 3".
        window.plugInCount = [] {
            return 3;
        };
        window.show();
        QCOMPARE(window.PlugInCountLabel()->text(), QStringLiteral("Anzahl PlugIns: 3"));
        QTest::mouseClick(window.button("plugInsPushButton"), Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
        // Greeter mode disables both plug-ins and loading, even though plug-ins were made
        // available just before.
        window.SetGreeterMode(true);
        QVERIFY(!window.button("plugInsPushButton")->isEnabled());
        QVERIFY(!window.button("loadPushButton")->isEnabled());
    }

    // Each row gives the name typed into the dialog, whether "old.vxl" already exists, the answer
    // to the overwrite question, and the expected file name inside the temporary folder. An empty
    // result means no name is returned.
    void saveDialogAddsTheExtensionAndAsksBeforeOverwriting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("new name gets .vxl")      << "mine"     << false << false << "mine.vxl";
        // A name that already ends in ".vxl" does not get the extension twice.
        QTest::newRow("name with .vxl kept")     << "mine.vxl" << false << false << "mine.vxl";
        QTest::newRow("existing: overwrite")     << "old"      << true  << true  << "old.vxl";
        // Declining to overwrite leaves the dialog open. The poll then rejects it, so the result
        // is empty.
        QTest::newRow("existing: not overwritten") << "old"    << true  << false << "";
        // clang-format on
    }

    // askSaveFileName blocks in the dialog's own event loop, so a polling timer types the name,
    // accepts, and answers the overwrite question from inside that loop.
    void saveDialogAddsTheExtensionAndAsksBeforeOverwriting()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(bool, overwrite);
        QFETCH(QString, result);
        // The temporary folder and everything in it is removed when the test ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Creates an empty "old.vxl" so that the dialog finds an existing file when it checks
        // before overwriting.
        if (exists) {
            QFile old(dir.filePath("old.vxl"));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        TActionForm window;
        bool asked = false;
        bool typedIn = false;
        // Polls every 10 ms while the blocking call runs.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = window.findChild<QMessageBox*>();
            auto* dialog = window.findChild<QFileDialog*>();
            // The question box is checked first, so that while it is shown it is answered rather
            // than the dialog behind it being handled again.
            if (box && box->isVisible()) {
                asked = true;
                box->button(overwrite ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (dialog && dialog->isVisible()) {
                // Finding the dialog still visible after the name was typed means "No" was given.
                // Rejecting it ends the call with an empty name.
                if (typedIn) {
                    // Still open (after "No"): give up.
                    dialog->reject();
                    return;
                }
                typedIn = true;
                // Sets the folder before the name, so that the typed name resolves inside the
                // temporary folder.
                dialog->setDirectory(dir.path());
                // Typed as a user types it: selectFile() with a bare name depends on whether the dialog
                // has read the folder yet.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
                // Queued: the overwrite question runs its own loop, in which this poll must answer it.
                QMetaObject::invokeMethod(
                    dialog,
                    [dialog] {
                        // The cast reaches accept() through the public QDialog interface. Because
                        // the call is virtual, it still runs the file dialog's own accept, which
                        // adds the extension and asks before overwriting.
                        static_cast<QDialog*>(dialog)->accept();
                    },
                    Qt::QueuedConnection);
            }
        });
        // Started before the blocking call; otherwise nothing would answer the dialog.
        poll.start();
        const QString chosen = window.askSaveFileName();
        // A null QString is expected when no name is returned; otherwise the full path inside the
        // temporary folder, for example "<folder>/mine.vxl".
        QCOMPARE(chosen, result.isEmpty() ? QString() : QDir(dir.path()).filePath(result));
        // The overwrite question must appear exactly when the file already existed.
        QCOMPARE(asked, exists);
    }

    // The rows are the style names in enum order, followed by the filled layouts' captions in list
    // order.
    void layoutsList()
    {
        TInternalLayoutsForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Internes Tastaturlayout wählen"));
        form.Fill(twoLayouts());
        QStringList rows;
        for (int i = 0; i < form.LayoutsListBox()->count(); ++i)
            rows << form.LayoutsListBox()->item(i)->text();
        TLetterPanelStyleInfo styles;
        QStringList expected;
        // Relies on the styles from lpsSimple to lpsStandardFrench being consecutive enum values.
        // These are the eight style rows, 0 to 7.
        for (int s = lpsSimple; s <= lpsStandardFrench; ++s)
            expected << styles.GetStyleName(TLetterPanelStyle(s));
        expected << "Erstes"
                 << "Zweites";
        QCOMPARE(rows, expected);
    }

    // Rows 0 to 7 are styles, with no layout index and no id. Rows 8 and 9 are the two listed
    // layouts, for which SelectedStyle is expected to read 0.
    void rowClicks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        // clang-format off
        QTest::newRow("first style")            << 0 << int(lpsSimple)            << -1 << "";
        QTest::newRow("fourth line: float pad") << 3 << int(lpsFloatNumbersOnly)  << -1 << "";
        QTest::newRow("last style")             << 7 << int(lpsStandardFrench)    << -1 << "";
        QTest::newRow("first listed layout")    << 8 << 0                         << 0  << "ID-1";
        QTest::newRow("second listed layout")   << 9 << 0                         << 1  << "ID-2";
        // clang-format on
    }

    // Clicks a row as a user would and checks the chosen style or layout, the id label, the
    // highlight and the preview.
    void rowClicks()
    {
        QFETCH(int, row);
        QFETCH(int, style);
        QFETCH(int, index);
        QFETCH(QString, id);
        TInternalLayoutsForm form;
        form.Fill(twoLayouts());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QListWidget* list = form.LayoutsListBox();
        // Clicks the viewport at the centre of the row's rectangle, so the list's own mouse
        // handling selects it rather than a direct call to LayoutsListBoxClick.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(int(form.SelectedStyle), style);
        QCOMPARE(form.SelectedLayoutIndex, index);
        QCOMPARE(form.UniqueLayoutIDLabel()->text(), id);
        TLetterPanel* preview = form.SimuLetterPanel();
        QCOMPARE(highlightedRow(form), row);
        // The preview may be rebuilt through the event loop, so this retries until the controls
        // show the panel's current model.
        QTRY_VERIFY(showsItsLayout(*preview));
        // For a style row, the preview takes that style and has as many keys as a fresh panel set
        // to the same style.
        if (index < 0) {
            QCOMPARE(int(preview->Style()), style);
            TLetterPanel expected;
            expected.SetStyle(TLetterPanelStyle(style));
            QCOMPARE(keyCount(*preview), keyCount(expected));
        } else {
            // The preview shows the listed layout itself.
            TLetterPanel expected;
            // For a listed layout, the entry's text is loaded through a save-string stream into a
            // separate panel, and the key counts are compared. The preview's style is expected to
            // be lpsOwner.
            TClassSaveString stream(form.Layouts[std::size_t(index)].LayoutText);
            TOXLayoutOptionContainer options;
            QVERIFY(LoadLayoutWithOptions(stream, options, expected));
            QCOMPARE(keyCount(*preview), keyCount(expected));
            QCOMPARE(int(preview->Style()), int(lpsOwner));
        }
    }

    // Works without showing the window. Row 9 is chosen directly, and a double click on the id
    // label copies "ID-2".
    void uniqueIdIsCopied()
    {
        TInternalLayoutsForm form;
        form.Fill(twoLayouts());
        form.LayoutsListBoxClick(9);
        // Cleared first, so the comparison cannot pass on text left over from earlier.
        QGuiApplication::clipboard()->clear();
        QTest::mouseDClick(form.UniqueLayoutIDLabel(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ID-2"));
        // The label also carries exactly one action, the copy command, under its German caption.
        QCOMPARE(form.UniqueLayoutIDLabel()->actions().size(), 1);
        QCOMPARE(form.UniqueLayoutIDLabel()->actions().first()->text(), QStringLiteral("in Zwischenablage kopieren"));
    }

    // Choosing with the arrow keys is choosing: the highlighted row is what the preview shows and what
    // "Übernehmen" takes.
    void arrowKeysChoose_data()
    {
        // Each row gives the start row, the key pressed, and the row, style, layout index and id
        // expected afterwards.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        // clang-format off
        QTest::newRow("down from a style to a style")   << 2 << int(Qt::Key_Down) << 3 << int(lpsFloatNumbersOnly) << -1 << "";
        // Down from the last style crosses from the style rows into the listed layouts.
        QTest::newRow("down from the last style")       << 7 << int(Qt::Key_Down) << 8 << 0 << 0 << "ID-1";
        QTest::newRow("up from a listed layout")        << 9 << int(Qt::Key_Up)   << 8 << 0 << 0 << "ID-1";
        // Up from the first listed layout crosses back to the last style.
        QTest::newRow("up from the first listed layout") << 8 << int(Qt::Key_Up)  << 7 << int(lpsStandardFrench) << -1 << "";
        // Home jumps to row 0 from any row.
        QTest::newRow("home")                           << 9 << int(Qt::Key_Home) << 0 << int(lpsSimple) << -1 << "";
        // clang-format on
    }

    // The key is pressed while Execute runs. The results are captured in locals, and OK is clicked
    // to end the run, so they can be checked after Execute returns.
    void arrowKeysChoose()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, style);
        QFETCH(int, index);
        QFETCH(QString, id);
        TInternalLayoutsForm form;
        form.Fill(twoLayouts());
        // Sets the start row before opening, since Execute opens at the kept choice.
        form.LayoutsListBoxClick(from);
        int highlighted = -1;
        QString shownId;
        bool shown = false;
        // Answered from the window's own loop; a check that failed in there would leave it open.
        QTimer::singleShot(0, &form, [&] {
            // The key goes to the list box itself, and the highlight and id are read right after
            // it is handled.
            QTest::keyClick(form.LayoutsListBox(), Qt::Key(key));
            highlighted = highlightedRow(form);
            shownId = form.UniqueLayoutIDLabel()->text();
            // A bounded wait; if it times out, shown stays false and the check after Execute
            // fails.
            shown = QTest::qWaitFor([&] {
                return showsItsLayout(*form.SimuLetterPanel());
            });
            // Clicking OK ends the modal run, so Execute returns true.
            form.OKButton()->click();
        });
        QVERIFY(form.Execute(twoLayouts()));
        QCOMPARE(highlighted, row);
        QCOMPARE(shownId, id);
        QVERIFY(shown);
        QCOMPARE(form.SelectedLayoutIndex, index);
        // The style is checked only for style rows; for listed layouts the index decides.
        if (index < 0)
            QCOMPARE(int(form.SelectedStyle), style);
    }

    // The window opens at the kept choice: highlighted, shown and with its id, the first time at the
    // first listed layout. Opening changes nothing of the choice.
    void opensAtTheChoice_data()
    {
        // -1 means the form was neither filled nor clicked before Execute.
        QTest::addColumn<int>("chosenRow"); // -1: the first opening
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        // clang-format off
        QTest::newRow("first opening")   << -1 << 8 << "ID-1";
        QTest::newRow("a style")         << 5  << 5 << "";
        QTest::newRow("a listed layout") << 9  << 9 << "ID-2";
        // clang-format on
    }

    // Records the choice before opening, then checks from inside the run that the window opens at
    // that choice and that closing with OK leaves it unchanged.
    void opensAtTheChoice()
    {
        QFETCH(int, chosenRow);
        QFETCH(int, row);
        QFETCH(QString, id);
        TInternalLayoutsForm form;
        // Only a kept choice needs the form filled and a row clicked before Execute.
        if (chosenRow >= 0) {
            form.Fill(twoLayouts());
            form.LayoutsListBoxClick(chosenRow);
        }
        const int style = form.SelectedStyle;
        const int index = form.SelectedLayoutIndex;
        int highlighted = -1;
        QString shownId;
        bool shown = false;
        bool idWhole = false;
        QTimer::singleShot(0, &form, [&] {
            // qWaitFor runs only if the window was exposed, because the && short-circuits.
            shown = QTest::qWaitForWindowExposed(&form) && QTest::qWaitFor([&] {
                        return showsItsLayout(*form.SimuLetterPanel());
                    });
            highlighted = highlightedRow(form);
            shownId = form.UniqueLayoutIDLabel()->text();
            // The id is shown whole: its label is as high as its text needs.
            idWhole = form.UniqueLayoutIDLabel()->height() >= form.UniqueLayoutIDLabel()->sizeHint().height();
            form.OKButton()->click();
        });
        // Execute is given the list again; the choice made on the earlier fill is expected to
        // survive this.
        QVERIFY(form.Execute(twoLayouts()));
        QCOMPARE(highlighted, row);
        QCOMPARE(shownId, id);
        QVERIFY(shown);
        QVERIFY(idWhole);
        QCOMPARE(int(form.SelectedStyle), style);
        QCOMPARE(form.SelectedLayoutIndex, index);
    }

    // The row names are the captions of the OK and Cancel buttons.
    void firstRunAcceptedWithoutAClick_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Übernehmen") << true;
        QTest::newRow("Abbrechen") << false;
    }

    // The first run takes the first listed layout whether it ends with OK or Cancel. A later run
    // keeps a row chosen in between.
    void firstRunAcceptedWithoutAClick()
    {
        QFETCH(bool, accept);
        TInternalLayoutsForm form;
        QTimer::singleShot(0, &form, [&] {
            (accept ? form.OKButton() : form.CancelButton())->click();
        });
        // Execute's return value and the Accepted field both follow the button that was clicked.
        QCOMPARE(form.Execute(twoLayouts()), accept);
        QCOMPARE(form.Accepted, accept);
        // The first listed layout.
        QCOMPARE(form.SelectedLayoutIndex, 0);
        // A later run keeps the last choice.
        form.LayoutsListBoxClick(3);
        QTimer::singleShot(0, &form, [&] {
            form.OKButton()->click();
        });
        QVERIFY(form.Execute(twoLayouts()));
        // Row 3 is the floating number pad style, so the layout index reads -1.
        QCOMPARE(int(form.SelectedStyle), int(lpsFloatNumbersOnly));
        QCOMPARE(form.SelectedLayoutIndex, -1);
    }
};

// QTEST_MAIN provides main(), which creates the application and runs every private slot. The moc
// include is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestActionWindows)
#include "TestActionWindows.moc"
