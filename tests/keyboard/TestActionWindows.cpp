// The action window's commands (with the file dialogs and messages answered by the test) and the
// built-in-layouts window: its list, row clicks with the preview and the unique id, the copy of the id,
// and a run that is accepted without a click.
#include "PanelRows.h"

#include "keyboard/LayoutList.h"
#include "keyboard/TActionForm.h"
#include "keyboard/TInternalLayoutsForm.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanelStyleInfo.h"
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

TLayoutList twoLayouts()
{
    TLayoutList list;
    list.push_back({"Erstes", ReadBuiltInLayoutText("intern_standard1VXL"), "ID-1", {}});
    list.push_back({"Zweites", ReadBuiltInLayoutText("intern_demo1VXL"), "ID-2", {}});
    return list;
}

} // namespace

using PanelRows::keyCount;

class TestActionWindows : public QObject
{
    Q_OBJECT

private slots:
    void actionWindowCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // the file name the dialog gives
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("closes");

        // clang-format off
        QTest::newRow("about")          << "aboutPushButton" << "" << true << QStringList{"about"} << false;
        QTest::newRow("load")           << "loadPushButton"  << "/l/a.vxl" << true  << QStringList{"load /l/a.vxl"} << true;
        QTest::newRow("load fails")     << "loadPushButton"  << "/l/a.vxl" << false
            << QStringList{"load /l/a.vxl", "error Fehler beim Laden des Tastatur-Layouts !"} << false;
        QTest::newRow("load cancelled") << "loadPushButton"  << ""         << true  << QStringList{} << false;
        QTest::newRow("save")           << "savePushButton"  << "/s/b.vxl" << true
            << QStringList{"save /s/b.vxl", "info Das Tastatur-Layout wurde gespeichert."} << false;
        QTest::newRow("save fails")     << "savePushButton"  << "/s/b.vxl" << false
            << QStringList{"save /s/b.vxl", "error Fehler beim Speichern des Tastatur-Layouts !"} << false;
        QTest::newRow("layout chosen")  << "internalLayoutPushButton" << "" << true  << QStringList{"choose"} << true;
        QTest::newRow("layout not chosen") << "internalLayoutPushButton" << "" << false << QStringList{"choose"} << false;
        QTest::newRow("end")            << "endPushButton"   << "" << true << QStringList{"close keyboard"} << true;
        // clang-format on
    }

    void actionWindowCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, log);
        QFETCH(bool, closes);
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
        window.askLoadFileName = window.askSaveFileName = [&] {
            return answer;
        };
        window.showMessage = [&](const QString& text, bool error) {
            seen << QString(error ? "error " : "info ") + text;
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(seen, log);
        QCOMPARE(window.isVisible(), !closes);
    }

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
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(window.button(names[i].toLatin1().constData())->text(), captions[i]);

        // The plug-in list waits for the plug-in host.
        QSignalSpy requested(&window, &TActionForm::plugInsRequested);
        QVERIFY(!window.button("plugInsPushButton")->isEnabled());
        window.SetPlugInsAvailable(true);
        QVERIFY(window.button("plugInsPushButton")->isEnabled());
        window.plugInCount = [] {
            return 3;
        };
        window.show();
        QCOMPARE(window.PlugInCountLabel()->text(), QStringLiteral("Anzahl PlugIns: 3"));
        QTest::mouseClick(window.button("plugInsPushButton"), Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
        window.SetGreeterMode(true);
        QVERIFY(!window.button("plugInsPushButton")->isEnabled());
        QVERIFY(!window.button("loadPushButton")->isEnabled());
    }

    void saveDialogAddsTheExtensionAndAsksBeforeOverwriting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("new name gets .vxl")      << "mine"     << false << false << "mine.vxl";
        QTest::newRow("name with .vxl kept")     << "mine.vxl" << false << false << "mine.vxl";
        QTest::newRow("existing: overwrite")     << "old"      << true  << true  << "old.vxl";
        QTest::newRow("existing: not overwritten") << "old"    << true  << false << "";
        // clang-format on
    }

    void saveDialogAddsTheExtensionAndAsksBeforeOverwriting()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(bool, overwrite);
        QFETCH(QString, result);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (exists) {
            QFile old(dir.filePath("old.vxl"));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        TActionForm window;
        bool asked = false;
        bool typedIn = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = window.findChild<QMessageBox*>();
            auto* dialog = window.findChild<QFileDialog*>();
            if (box && box->isVisible()) {
                asked = true;
                box->button(overwrite ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (dialog && dialog->isVisible()) {
                if (typedIn) {
                    // Still open (after "No"): give up.
                    dialog->reject();
                    return;
                }
                typedIn = true;
                dialog->setDirectory(dir.path());
                // Typed as a user types it: selectFile() with a bare name depends on whether the dialog
                // has read the folder yet.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
                // Queued: the overwrite question runs its own loop, in which this poll must answer it.
                QMetaObject::invokeMethod(
                    dialog,
                    [dialog] {
                        static_cast<QDialog*>(dialog)->accept();
                    },
                    Qt::QueuedConnection);
            }
        });
        poll.start();
        const QString chosen = window.askSaveFileName();
        QCOMPARE(chosen, result.isEmpty() ? QString() : QDir(dir.path()).filePath(result));
        QCOMPARE(asked, exists);
    }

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
        for (int s = lpsSimple; s <= lpsStandardFrench; ++s)
            expected << styles.GetStyleName(TLetterPanelStyle(s));
        expected << "Erstes"
                 << "Zweites";
        QCOMPARE(rows, expected);
    }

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
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(int(form.SelectedStyle), style);
        QCOMPARE(form.SelectedLayoutIndex, index);
        QCOMPARE(form.UniqueLayoutIDLabel()->text(), id);
        TLetterPanel* preview = form.SimuLetterPanel();
        if (index < 0) {
            QCOMPARE(int(preview->Style()), style);
        } else {
            // The preview shows the listed layout itself.
            TLetterPanel expected;
            TClassSaveString stream(form.Layouts[std::size_t(index)].LayoutText);
            TOXLayoutOptionContainer options;
            QVERIFY(LoadLayoutWithOptions(stream, options, expected));
            QCOMPARE(keyCount(*preview), keyCount(expected));
            QCOMPARE(int(preview->Style()), int(lpsOwner));
        }
    }

    void uniqueIdIsCopied()
    {
        TInternalLayoutsForm form;
        form.Fill(twoLayouts());
        form.LayoutsListBoxClick(9);
        QGuiApplication::clipboard()->clear();
        QTest::mouseDClick(form.UniqueLayoutIDLabel(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ID-2"));
        QCOMPARE(form.UniqueLayoutIDLabel()->actions().size(), 1);
        QCOMPARE(form.UniqueLayoutIDLabel()->actions().first()->text(), QStringLiteral("in Zwischenablage kopieren"));
    }

    void firstRunAcceptedWithoutAClick_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Übernehmen") << true;
        QTest::newRow("Abbrechen") << false;
    }

    void firstRunAcceptedWithoutAClick()
    {
        QFETCH(bool, accept);
        TInternalLayoutsForm form;
        QTimer::singleShot(0, &form, [&] {
            (accept ? form.OKButton() : form.CancelButton())->click();
        });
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
        QCOMPARE(int(form.SelectedStyle), int(lpsFloatNumbersOnly));
        QCOMPARE(form.SelectedLayoutIndex, -1);
    }
};

QTEST_MAIN(TestActionWindows)
#include "TestActionWindows.moc"
