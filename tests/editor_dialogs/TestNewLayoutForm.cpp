// The new-layout dialog: built-in styles, templates (list, preview, delete, load failures) and the
// generator, each as the user picks them and as they reach the main window's panel and options.
#include "DialogDriver.h"
#include "PanelRows.h"
#include "WheelOverControls.h"
#include "editor/dialogs/TNewLayoutForm.h"
#include "layout/OrvexShared.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;
using namespace PanelRows;

// Each test starts from a new empty template folder, a panel with the single row "M A I N",
// AutoFill off and MarginLeft 7, and options aligned to the top, so any change the dialog makes
// stands out against these values.
class TestNewLayoutForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_templates;
    std::unique_ptr<TLetterPanel> m_panel;
    // Reset to defaults in init, then Align is set to alTop: built-in styles and the generator
    // must leave it there, while a template brings its own.
    TOXLayoutOptionContainer m_options;

    // Writes a layout file from a throwaway panel. Its Align defaults to alBottom, unlike
    // m_options' alTop, so loading the template shows in the options. A failed QVERIFY2 here
    // returns only from the helper, and the calling test goes on.
    void writeTemplate(const QString& name, const QString& rows, TAlign align = alBottom)
    {
        TLetterPanel source;
        setRows(source, rows);
        TOXLayoutOptionContainer options;
        options.Align = align;
        QString error;
        QVERIFY2(SaveLayoutFile(m_templates->filePath(name), options, source, &error), qPrintable(error));
    }

    // Pages as the tests use them: 0 built-in styles, 1 templates, 2 generator.
    static void showPage(TNewLayoutForm& dialog, int page)
    {
        QTabBar* bar = dialog.findChild<QTabWidget*>("mainTabWidget")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // Fails unless exactly one item has this text, then clicks that item's centre in the viewport,
    // so the selection goes through the list's own mouse handling.
    static void clickEntry(QListWidget* list, const QString& text)
    {
        const auto items = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(text));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }

private slots:
    void init()
    {
        m_templates = std::make_unique<QTemporaryDir>();
        m_panel = std::make_unique<TLetterPanel>();
        setRows(*m_panel, "M A I N");
        m_panel->AutoFill = false;
        m_panel->MarginLeft = 7;
        TOXLayoutOptionContainer::Reset(&m_options);
        m_options.Align = alTop;
    }

    void styleList()
    {
        TNewLayoutForm dialog(m_templates->path());
        // The list is filled and checked without showing the dialog.
        dialog.FillInternalLayouts();
        QStringList names;
        auto* list = dialog.findChild<QListWidget*>("internalLayoutsListWidget");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        QCOMPARE(names,
                 (QStringList{"einfaches Alphabet",
                              "einfache Schreibmaschiene",
                              "nur ganze Zahlen",
                              "nur Zahlen",
                              "Standard: deutsch",
                              "Standard: UK",
                              "Standard: US",
                              "Standard: französisch"}));
        QCOMPARE(list->currentRow(), 1); // the typewriter until another is picked
    }

    void builtinStyles_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("previewStyle");
        // clang-format off
        QTest::newRow("no click gives the typewriter") << ""                     << true  << true  << int(lpsTypewriter)      << int(lpsTypewriter);
        QTest::newRow("last entry")                    << "Standard: französisch" << true  << true  << int(lpsStandardFrench) << int(lpsStandardFrench);
        // Cancel: the preview switched to UK while the dialog was open, but the panel keeps
        // lpsOwner, its style from before.
        QTest::newRow("cancel keeps the layout")       << "Standard: UK"          << false << false << int(lpsOwner)          << int(lpsStandardUK);
        // clang-format on
    }

    void builtinStyles()
    {
        QFETCH(QString, click);
        QFETCH(bool, apply);
        QFETCH(bool, answer);
        QFETCH(int, style);
        QFETCH(int, previewStyle);
        // The panel starts in lpsOwner, so an applied style shows as a change.
        m_panel->SetStyle(lpsOwner);
        setRows(*m_panel, "M A I N");
        TNewLayoutForm dialog(m_templates->path());
        int shownPreview = -1;
        whenShown(&dialog, [&] {
            if (!click.isEmpty())
                clickEntry(dialog.findChild<QListWidget*>("internalLayoutsListWidget"), click);
            // The preview's style is taken while the dialog is open, before apply or cancel.
            shownPreview = dialog.PreviewPanel()->Style();
            DialogDriver::click(dialog.findChild<TKwSpeedButton*>(apply ? "applyButton" : "cancelButton"));
        });
        QCOMPARE(dialog.Execute(&m_options, m_panel.get()), answer);
        QCOMPARE(shownPreview, previewStyle);
        QCOMPARE(int(m_panel->Style()), style);
        // Rows are checked unchanged only on cancel; an applied style may replace them.
        if (!answer)
            QCOMPARE(rowsOf(*m_panel), "M A I N");
        QCOMPARE(m_options.Align, alTop); // a built-in style leaves the options alone
    }

    // "Spalten:" is the number of keys in a row, "Zeilen:" the number of rows.
    void generator_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("typeEntry");
        QTest::addColumn<int>("type");
        // clang-format off
        QTest::newRow("2 keys, 3 rows of Zwischenraum") << 2  << 3 << 9 << int(ltNone);
        QTest::newRow("5 keys, 3 rows of simple keys")  << 5  << 3 << 0 << int(ltSimpleKey);
        QTest::newRow("one Unicode key")                << 1  << 1 << 4 << int(ltUniCodeKey);
        QTest::newRow("toggle actions")                 << 4  << 2 << 8 << int(ltToggleAction);
        // 100 by 100 makes 10000 keys, the most the generator takes; generatorRefusesTooManyKeys
        // tries 101 by 100.
        QTest::newRow("the limit exactly")              << 100 << 100 << 2 << int(ltKeyCodeOnly);
        // clang-format on
    }

    void generator()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, typeEntry);
        QFETCH(int, type);
        TNewLayoutForm dialog(m_templates->path());
        whenShown(&dialog, [&] {
            showPage(dialog, 2);
            dialog.findChild<QSpinBox*>("columnsSpinBox")->setValue(columns);
            dialog.findChild<QSpinBox*>("rowsSpinBox")->setValue(rows);
            dialog.findChild<QComboBox*>("letterTypeComboBox")->setCurrentIndex(typeEntry);
            // Here generate is pressed before apply; the spin boxes are set through setValue
            // rather than typed.
            click(dialog.findChild<TKwSpeedButton*>("generateButton"));
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
        });
        QVERIFY(dialog.Execute(&m_options, m_panel.get()));
        const TLetterLineModel& model = *m_panel->LetterLineModel();
        QCOMPARE(model.LineCount(), rows);
        // Every generated key has the chosen type and an empty caption, value and shift caption.
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(model.LetterCount(r), columns);
            for (int k = 0; k < columns; ++k) {
                const TLetterModel* key = model.GetLetter(r, k);
                QCOMPARE(int(key->LetterType), type);
                QCOMPARE(key->Caption, "");
                QCOMPARE(key->LetterValue, "");
                QCOMPARE(key->ShiftCaption, "");
            }
        }
        // The preview shows the same grid; options stay as they were.
        QCOMPARE(dialog.PreviewPanel()->LetterLineModel()->LineCount(), rows);
        QCOMPARE(m_options.Align, alTop);
        // The generator leaves AutoFill and MarginLeft as init set them.
        QCOMPARE(m_panel->AutoFill, false);
        QCOMPARE(m_panel->MarginLeft, 7);
    }

    void generatorRefusesTooManyKeys()
    {
        TNewLayoutForm dialog(m_templates->path());
        QString message;
        bool stayedOpen = false;
        whenShown(&dialog, [&] {
            showPage(dialog, 2);
            dialog.findChild<QSpinBox*>("columnsSpinBox")->setValue(101);
            dialog.findChild<QSpinBox*>("rowsSpinBox")->setValue(100);
            // The answer is arranged before apply, which brings up the message box while its click
            // is being handled.
            answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
            // Read right after apply: the refusal keeps the dialog open, and cancel then makes
            // Execute give false.
            stayedOpen = dialog.isVisible();
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(&m_options, m_panel.get()));
        QVERIFY(stayedOpen);
        QCOMPARE(message, "Es können höchstens 10000 Tasten erzeugt werden.");
        QCOMPARE(rowsOf(*m_panel), "M A I N");
        message.clear();
        answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
        // The spin boxes still hold 101 and 100 after the dialog closed, so the direct call is
        // refused in the same way and the panel keeps its row.
        QVERIFY(!dialog.GenerateLayout(*m_panel)); // the same numbers, asked directly
        QCOMPARE(message, "Es können höchstens 10000 Tasten erzeugt werden.");
        QCOMPARE(rowsOf(*m_panel), "M A I N");
    }

    void templateList()
    {
        writeTemplate("b.vxt", "B");
        writeTemplate("a.vxt", "A");
        // Only .vxt files are listed, sorted by name although b was written first; the .vxl file
        // is left out.
        writeTemplate("not-a-template.vxl", "N");
        TNewLayoutForm dialog(m_templates->path());
        dialog.RefreshTemplateList();
        auto* list = dialog.findChild<QListWidget*>("templateListWidget");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        QCOMPARE(names, (QStringList{"a.vxt", "b.vxt"}));
        // A folder that does not exist gives an empty list.
        TNewLayoutForm missing(m_templates->filePath("no such folder"));
        missing.RefreshTemplateList();
        QCOMPARE(missing.findChild<QListWidget*>("templateListWidget")->count(), 0);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("previewRows");
        QTest::addColumn<QString>("refusal"); // the message "Übernehmen" gives; empty: none
        // clang-format off
        QTest::newRow("a good template")    << "good.vxt"   << true  << "X Y|Z"   << int(alBottom) << "X Y|Z" << "";
        // With no template clicked, apply still accepts, but rows and Align stay as they were and
        // the preview shows no rows.
        QTest::newRow("nothing selected")   << ""           << true  << "M A I N" << int(alTop)    << ""      << "";
        QTest::newRow("a broken template")  << "broken.vxt" << false << "M A I N" << int(alTop)    << ""
                                            << "Die Vorlage \"broken.vxt\" kann nicht gelesen werden.";
        // clang-format on
    }

    // A template that cannot be read is refused with a message, and the dialog stays open for another
    // choice; the preview shows nothing of it (nor of the template shown before).
    void templates()
    {
        QFETCH(QString, pick);
        QFETCH(bool, answer);
        QFETCH(QString, rows);
        QFETCH(int, align);
        QFETCH(QString, previewRows);
        QFETCH(QString, refusal);
        writeTemplate("good.vxt", "X Y|Z");
        QFile broken(m_templates->filePath("broken.vxt"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Content the layout reader cannot load, so the file is listed but refused when applied.
        broken.write("object Nonsense: TLetterLineModel\r\n  Broken=\r\n");
        broken.close();
        TNewLayoutForm dialog(m_templates->path());
        QString shownPreview;
        QString message;
        bool stayedOpen = false;
        whenShown(&dialog, [&] {
            showPage(dialog, 1);
            auto* list = dialog.findChild<QListWidget*>("templateListWidget");
            if (pick == QLatin1String("broken.vxt"))
                clickEntry(list, "good.vxt"); // a good one first: the broken one must not keep its preview
            if (!pick.isEmpty())
                clickEntry(list, pick);
            shownPreview = rowsOf(*dialog.PreviewPanel());
            // The message box is answered only when a refusal is expected.
            if (!refusal.isEmpty())
                answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
            stayedOpen = dialog.isVisible();
            // Only a refusal keeps the dialog open; cancel then ends it, and Execute gives false.
            if (stayedOpen)
                click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QCOMPARE(dialog.Execute(&m_options, m_panel.get()), answer);
        QCOMPARE(rowsOf(*m_panel), rows);
        QCOMPARE(int(m_options.Align), align);
        QCOMPARE(shownPreview, previewRows);
        QCOMPARE(message, refusal);
        QCOMPARE(stayedOpen, !refusal.isEmpty());
        auto* shownMessage = dialog.findChild<QLabel*>("templateMessageLabel");
        // The refusal also stays in the page's label, hidden when there is none; isVisibleTo
        // checks it against the dialog, which is itself hidden once Execute has returned.
        QCOMPARE(shownMessage->isVisibleTo(&dialog) ? shownMessage->text() : QString(), refusal);
    }

    // Whenever the template page is shown, the preview is the highlighted template's, also after the
    // other pages previewed their own choice and after the dialog was opened again.
    void previewFollowsTheHighlightedTemplate()
    {
        writeTemplate("good.vxt", "X Y|Z");
        TNewLayoutForm dialog(m_templates->path());
        QStringList previews;
        whenShown(&dialog, [&] {
            showPage(dialog, 1);
            clickEntry(dialog.findChild<QListWidget*>("templateListWidget"), "good.vxt");
            showPage(dialog, 0);
            // Page 0 previews its own choice, the typewriter style, not the template.
            previews << (dialog.PreviewPanel()->Style() == lpsTypewriter ? "typewriter" : "other");
            showPage(dialog, 1);
            previews << rowsOf(*dialog.PreviewPanel());
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(&m_options, m_panel.get()));
        whenShown(&dialog, [&] {
            previews << rowsOf(*dialog.PreviewPanel()); // opened again on the template page
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(&m_options, m_panel.get()));
        QCOMPARE(previews, (QStringList{"typewriter", "X Y|Z", "X Y|Z"}));
    }

    void deleteTemplate_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        // Yes removes victim.vxt from disk; No keeps all three files, and other.txt stays in
        // either case.
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"keep.vxt", "other.txt"};
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{"keep.vxt", "other.txt", "victim.vxt"};
    }

    void deleteTemplate()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        writeTemplate("keep.vxt", "K");
        writeTemplate("victim.vxt", "V");
        QFile other(m_templates->filePath("other.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        TNewLayoutForm dialog(m_templates->path());
        // Shown without Execute, so DeleteSelectedTemplate can be called directly.
        dialog.show();
        showPage(dialog, 1);
        auto* list = dialog.findChild<QListWidget*>("templateListWidget");
        clickEntry(list, "victim.vxt");
        QString question;
        answerNextMessageBox(&dialog, static_cast<QMessageBox::StandardButton>(answer), &question);
        dialog.DeleteSelectedTemplate();
        QCOMPARE(
            question,
            "Wollen Sie die Vorlage \"victim.vxt\" wirklich löschen? Sie wird physisch von der Festplatte entfernt.");
        QCOMPARE(QDir(m_templates->path()).entryList(QDir::Files, QDir::Name), left);
        // The list holds only the .vxt files, one fewer than the files on disk because other.txt
        // is not listed.
        QCOMPARE(list->count(), left.size() - 1);
        if (answer == QMessageBox::Yes)
            QCOMPARE(list->selectedItems().size(), 0);
    }

    void popupMenuEntries()
    {
        TNewLayoutForm dialog(m_templates->path());
        // The popup menu is found by its object name without the dialog being shown.
        auto* menu = dialog.findChild<QMenu*>("templatesPopupMenu");
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), "Löschen");
        QVERIFY(actions[0]->isEnabled());
        QCOMPARE(actions[1]->text(), "Umbenennen...");
        QVERIFY(!actions[1]->isEnabled());
    }

    void missingArgumentsShowNothing()
    {
        TNewLayoutForm dialog(m_templates->path());
        // A null options pointer or a null panel makes Execute give false, and the dialog is never
        // shown.
        QVERIFY(!dialog.Execute(nullptr, m_panel.get()));
        QVERIFY(!dialog.Execute(&m_options, nullptr));
        QVERIFY(!dialog.isVisible());
    }

    void templateDirectory()
    {
        // The dialog offers the templates from the folder the editor saves them into.
        QVERIFY(::TemplateDirectory().endsWith("/KwOrvexFormwright/templates/"));
        // A dialog built without a folder uses the editor's template folder.
        QCOMPARE(TNewLayoutForm().TemplateDirectory(), ::TemplateDirectory());
    }

    // The generator's numbers and key type change under the wheel only once they have the focus.
    void wheelNeedsFocus()
    {
        TNewLayoutForm dialog(m_templates->path());
        dialog.show();
        // The dialog has to be the active window before the wheel is tried on its controls.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QStringList checked = wheel::checkWheelNeedsFocus(&dialog, [] {
            return QString();
        });
        // One checked entry for each spin box and combo box in the dialog, so none is left out.
        QCOMPARE(checked.size(), wheel::spinAndComboBoxes(&dialog).size());
    }
};

// Same main and .moc include as the other tests here.
QTEST_MAIN(TestNewLayoutForm)
#include "TestNewLayoutForm.moc"
