// The editor's main window with its real tool windows, options page and dialogs: each command opens
// the class that does the work, and the views follow the active key and the page shown.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/StatusLabel.h"
#include "editor/ToolBarRows.h"
#include "editor/dialogs/TKeyStructureForm.h"
#include "editor/dialogs/TLetterTreeWidget.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/OrvexShared.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

class TestEditorWiring : public QObject
{
    Q_OBJECT

private slots:
    void commandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("modal");
        QTest::newRow("F3") << "SetKeyTypeAction"
                            << "vexedit::TSelectKeyTypeForm" << true;
        QTest::newRow("F7") << "SetInternalPictureAction"
                            << "vexedit::TSelectInternalPictureForm" << true;
        QTest::newRow("UniCode") << "GetUniCodeKeyAction"
                                 << "vexedit::TSelectUniCodeKeyForm" << true;
        QTest::newRow("Neu") << "NewLayoutAction"
                             << "vexedit::TNewLayoutForm" << true;
        QTest::newRow("Informationen") << "AboutAction"
                                       << "TAboutBox" << true;
        QTest::newRow("F11") << "ShowKeyInspectorAction"
                             << "vexedit::TKeyInspectorForm" << false;
        QTest::newRow("F12") << "ShowKeyStructureAction"
                             << "vexedit::TKeyStructureForm" << false;
    }

    void commandOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, className);
        QFETCH(bool, modal);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        form.SetActiveLetter(findKey(editor.lines(), "b"));
        auto* command = form.findChild<QAction*>(action);
        QVERIFY(command);
        QVERIFY(command->isEnabled());

        QString shown;
        if (modal) {
            // The dialog runs its own event loop: look at it from there, then cancel it. Like every dialog
            // it stays on top, as the tool windows do, so that it comes up above them.
            bool onTop = false;
            QTimer probe;
            QObject::connect(&probe, &QTimer::timeout, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    shown = QString::fromLatin1(dialog->metaObject()->className());
                    onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                            && dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
                    dialog->close();
                }
            });
            probe.start(10);
            command->trigger();
            QVERIFY(!form.Document().Modified());
            QVERIFY(onTop);
        } else {
            command->setChecked(false);
            const auto visibleWindow = [&] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->isVisible() && window->metaObject()->className() == className)
                        return className;
                }
                return QString();
            };
            QVERIFY(visibleWindow().isEmpty());
            command->trigger();
            QVERIFY(command->isChecked());
            shown = visibleWindow();
        }
        QCOMPARE(shown, className);
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b|c"));
    }

    // The inspector and the tree show the active key; the options page takes the layout into the
    // inspector, and a change there marks the document.
    void viewsFollowKeyAndPage()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b|c");
        form.RebuildKeyStructure();
        TLetterModel* c = findKey(editor.lines(), "c");
        form.SetActiveLetter(c);
        QCOMPARE(form.KeyInspectorForm()->ActiveLetter(), c);
        QCOMPARE(form.KeyStructureForm()->GetSelectedLetter(), c);

        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
        pages->setCurrentIndex(1);
        QCOMPARE(pages->currentWidget()->findChild<TLayoutOptionsPage*>(), form.LayoutOptionsPage());
        QCOMPARE(form.GetActiveLetter(), nullptr);
        QCOMPARE(form.KeyInspectorForm()->ActiveLetter(), nullptr);
        QVERIFY(!form.Document().Modified());
        form.LayoutOptionsPage()->ApplyLayoutOptions();
        QVERIFY(form.Document().Modified());

        // A key deleted from the tree's side goes through the main window's command.
        pages->setCurrentIndex(0);
        emit form.KeyStructureForm()->deleteLetterRequested(findKey(editor.lines(), "a"));
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("b|c"));
        QCOMPARE(form.KeyStructureForm()->Tree()->topLevelItemCount(), 2);
    }

    // Input the inspector refuses is reported in the status bar as well, until an edit goes through.
    void refusalLeavesTheStatusBarAtTheNextEdit()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b|c");
        form.SetActiveLetter(findKey(editor.lines(), "a"));
        TPropertyGrid& grid = *form.KeyInspectorForm()->KeyInspector();
        TPropertyEdit* caption = nullptr;
        for (int r = 0; r < grid.RowCount() && !caption; ++r) {
            if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->GetPropertyName() == QLatin1String("Caption"))
                caption = qobject_cast<TPropertyEdit*>(grid.GetCellControl(1, r));
        }
        QVERIFY(caption);
        const auto type = [&](const QString& text) {
            caption->setText(text);
            QTest::keyClick(caption, Qt::Key_Return);
        };
        type(QStringLiteral("Pfeil→Ω"));
        QVERIFY2(mainStatusText(form).contains(QStringLiteral("→Ω")), qPrintable(mainStatusText(form)));
        type(QStringLiteral("a2"));
        QCOMPARE(mainStatusText(form), QString());
        QCOMPARE(findKey(editor.lines(), "a2"), form.GetActiveLetter());
    }

    // Only a layout that really replaces the one shown lets go of the active key: a cancelled "Neu..."
    // or "Öffnen..." and a file that does not load keep it, in the inspector too.
    void activeKeyStaysUnlessTheLayoutIsReplaced_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Neu... cancelled") << "new, cancel" << false;
        QTest::newRow("Öffnen... cancelled") << "open, cancel" << false;
        QTest::newRow("Öffnen... of a file that is no layout") << "open, broken" << false;
        QTest::newRow("Öffnen... of a layout") << "open, layout" << true;
    }

    void activeKeyStaysUnlessTheLayoutIsReplaced()
    {
        QFETCH(QString, command);
        QFETCH(bool, replaced);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* key = findKey(editor.lines(), "b");
        form.SetActiveLetter(key);
        if (command == QLatin1String("new, cancel")) {
            QTimer probe;
            QObject::connect(&probe, &QTimer::timeout, [] {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    dialog->close();
            });
            probe.start(10);
            form.Actions().NewLayoutAction->trigger();
        } else {
            const QString file = editor.path(QStringLiteral("other.vxl"));
            if (command == QLatin1String("open, broken")) {
                QFile broken(file);
                QVERIFY(broken.open(QIODevice::WriteOnly));
                broken.write("kein Layout\r\n");
            } else {
                TLetterPanel source;
                TOXLayoutOptionContainer options;
                QVERIFY(SaveLayoutFile(file, options, source));
            }
            if (command != QLatin1String("open, cancel"))
                editor.dialogs.openAnswers.push_back(file);
            form.Actions().OpenDocumentAction->trigger();
        }
        TLetterModel* active = replaced ? nullptr : key;
        QCOMPARE(form.GetActiveLetter(), active);
        QCOMPARE(form.KeyInspectorForm()->ActiveLetter(), active);
        if (!replaced)
            QCOMPARE(describeLayout(editor.lines()), "a b|c");
    }

    // At the width the window takes at its first start where the screen has room, every command of its
    // tool bars shows, each bar in a row. A window narrower than its tool bars (at the first start on a
    // small screen) shows them in more rows: every command shows, in its order, and no bar is cut short
    // behind its extension button.
    void toolBarsShowEveryCommand_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("as wide as the tool bars") << 0;
        QTest::newRow("first start at 1024 x 768") << 638;
        QTest::newRow("first start at 800 x 600") << 489;
        QTest::newRow("narrowest arranged") << 400;
    }

    void toolBarsShowEveryCommand()
    {
        QFETCH(int, width);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        const int wide = form.ToolBarsWidth();
        if (width == 0)
            width = wide;
        // Started as wide as the bars need; then made as narrow as a small screen makes it.
        QFile settings(form.SettingsFile);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[MainApplication]\nMainWindowWidth=" + QByteArray::number(wide) + "\n");
        settings.close();
        const EditorActions& a = form.Actions();
        QList<QAction*> commands;
        for (const QToolBar* bar : {a.ActionToolBar1, a.ActionToolBar2, a.ActionToolBar3})
            commands += bar->actions();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        FitToolBars(form, {a.ActionToolBar1, a.ActionToolBar2, a.ActionToolBar3}, width);
        form.resize(width, 500);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QList<QToolBar*> rows = form.findChildren<QToolBar*>();
        // More rows only where the window is narrower than the bars.
        QCOMPARE(rows.size() == 3, width >= wide);
        std::sort(rows.begin(), rows.end(), [](const QToolBar* one, const QToolBar* other) {
            return one->y() < other->y();
        });
        QList<QAction*> shown;
        for (QToolBar* bar : rows) {
            for (QAction* action : bar->actions()) {
                QWidget* button = bar->widgetForAction(action);
                QVERIFY2(button && button->isVisible(),
                         qPrintable(QStringLiteral("%1: bar %2 of %3, window %4")
                                        .arg(action->text())
                                        .arg(bar->width())
                                        .arg(bar->sizeHint().width())
                                        .arg(form.width())));
                shown << action;
            }
        }
        QCOMPARE(shown, commands);
    }

    // The notes on a layout just read (a ratio, a margin and a key width) are longer than the status
    // line at the window's usual width: the line shows their beginning and "…", and the whole text comes
    // up as its tool tip, when the mouse rests on it and when it is clicked.
    void statusNotesCanBeRead()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        const QString file = editor.path(QStringLiteral("odd.vxl"));
        {
            TLetterLineModel lines;
            auto key = std::make_unique<TLetterModel>();
            key->Caption = key->LetterValue = "a";
            key->WidthScale = 0;
            key->Lines = &lines;
            lines.AddLetter(lines.AddLine(), std::move(key));
            lines.MarginLeft = 20000;
            TOXLayoutOptionContainer options;
            options.AspectRatio = -1;
            QVERIFY(SaveLayoutFile(file, options, lines));
        }
        form.resize(680, 530);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(680, 530);
        editor.dialogs.openAnswers.push_back(file);
        form.Actions().OpenDocumentAction->trigger();
        auto* line = form.findChild<StatusLabel*>(QStringLiteral("MainStatusLabel"));
        QVERIFY(line);
        const QString whole = line->text();
        QVERIFY2(whole.endsWith(QStringLiteral("Die Breitenskalierung von \"Taste0 (a)\" in Zeile0 fehlt oder ist 0 "
                                               "und wurde auf 1 gesetzt.")),
                 qPrintable(whole));
        QVERIFY(line->IsCut());
        QVERIFY(line->ShownText().endsWith(QChar(0x2026)));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->ShownText()) <= line->contentsRect().width());

        const auto tipText = [] {
            return QToolTip::isVisible() ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText() : QString();
        };
        const QPoint middle = line->rect().center();
        QHelpEvent rest(QEvent::ToolTip, middle, line->mapToGlobal(middle));
        QCoreApplication::sendEvent(line, &rest);
        QTRY_COMPARE(tipText(), whole);
        // Wrapped into lines, not one line as wide as the text.
        const QWidget* tip = nullptr;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == QLatin1String("qtooltip_label"))
                tip = window;
        }
        QVERIFY(tip);
        QVERIFY2(tip->width() < line->fontMetrics().horizontalAdvance(whole) / 2,
                 qPrintable(QString::number(tip->width())));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QTest::mouseClick(line, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(tipText(), whole);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // A text that fits has no tool tip.
        line->setText(QStringLiteral("kurz"));
        QVERIFY(!line->IsCut());
        QCOMPARE(line->ShownText(), QStringLiteral("kurz"));
        QCoreApplication::sendEvent(line, &rest);
        QVERIFY(!QToolTip::isVisible());
    }

    // Loading a layout shows the busy cursor until the editor is back in its event loop.
    void busyCursorWhileALayoutLoads()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        const QString file = editor.path(QStringLiteral("small.vxl"));
        {
            TLetterPanel source;
            TOXLayoutOptionContainer options;
            QVERIFY(SaveLayoutFile(file, options, source));
        }
        editor.dialogs.openAnswers.push_back(file);
        form.Actions().OpenDocumentAction->trigger();
        QCOMPARE(mainStatusText(form), QStringLiteral("\"small.vxl\" geladen."));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
    }

    // What appears in the window (the ratio's complaint on the options page, a long file name in the
    // status lines) never makes it grow: the window keeps the size the user gave it.
    void windowKeepsItsSize_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("invalid ratio on the options page") << "ratio";
        QTest::newRow("long text in the main status line") << "status";
        QTest::newRow("long file name in the file status line") << "file";
    }

    void windowKeepsItsSize()
    {
        QFETCH(QString, shown);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
        pages->setCurrentIndex(1);
        // As small as the window goes: whatever needs more room shows at once.
        form.resize(400, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        settle();
        const QSize before = form.size();
        const QString longName = QStringLiteral("ein-sehr-langer-name-der-breiter-ist-als-das-fenster-").repeated(4);
        if (shown == QLatin1String("ratio")) {
            auto* ratio = form.findChild<QLineEdit*>(QStringLiteral("AspectRationEdit"));
            QVERIFY(ratio);
            ratio->setText(QStringLiteral("x"));
            QVERIFY(form.findChild<QLabel*>(QStringLiteral("AspectRatioMessageLabel"))->isVisibleTo(&form));
        } else if (shown == QLatin1String("status")) {
            // "Öffnen...": the status names the file opened.
            const QString file = editor.path(longName + QStringLiteral(".vxl"));
            {
                TLetterPanel source;
                TOXLayoutOptionContainer options;
                QVERIFY(SaveLayoutFile(file, options, source));
            }
            editor.dialogs.openAnswers.push_back(file);
            form.Actions().OpenDocumentAction->trigger();
            QVERIFY(mainStatusText(form).contains(longName));
        } else {
            form.Document().SetDocumentFileName(editor.path(longName + QStringLiteral(".vxl")));
        }
        settle();
        QCOMPARE(form.size(), before);
    }
};

QTEST_MAIN(TestEditorWiring)
#include "TestEditorWiring.moc"
