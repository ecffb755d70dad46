/*
 * Drives the running editor over X and an in-process twin of its windows with the same input, so
 * both should end in the same state. Each input helper acts on the program first and waits on a
 * ping until the program has handled it. Only then does it repeat the input on the twin through
 * QTest, so a failure on the program's side returns before the twin is touched. Click places come
 * from the twin's layout, which is why the twin's window is sized like the program's first.
 */
#include "EditorTwin.h"

#include "editor/TMainForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "layout/TLetterPanel.h"
#include "persistence/IniFile.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace vexedit;

namespace e2e {

bool clickBoth(const XConnection& x, XWindow program, XWindow window, QWidget* control, QPoint local)
{
    if (!control || !control->isVisible()) {
        qWarning("clickBoth: the twin's control is not shown");
        return false;
    }
    const QRect bounds = x.geometry(window);
    QWidget* twinWindow = control->window();
    // The window's size limits can refuse or clamp a resize, so the size is checked again below
    // rather than assumed.
    if (twinWindow->size() != bounds.size())
        twinWindow->resize(bounds.size());
    if (twinWindow->size() != bounds.size()) {
        qWarning() << "clickBoth: the twin" << twinWindow->metaObject()->className() << "cannot take the size"
                   << bounds.size();
        return false;
    }
    // A null point means the middle; QPoint(0, 0) is null too, so the control's exact top-left
    // corner cannot be asked for.
    if (local.isNull())
        local = control->rect().center();
    const QPoint inWindow = control->mapTo(twinWindow, local);
    // Nothing covers the place, and no parent cuts it off: the click reaches this control.
    QWidget* hit = twinWindow->childAt(inWindow);
    if (hit != control && !control->isAncestorOf(hit)) {
        qWarning() << "clickBoth: the place of" << control << "shows" << hit;
        return false;
    }
    // A window in front (the splash picture of the first seconds, a stay-on-top tool window) would
    // take the click: a user waits until the place shows.
    const QPoint screenPos = bounds.topLeft() + inWindow;
    const XWindow frame = x.topLevelOf(window);
    // Waits up to 10 s for the program's frame to be the top-level window at that screen point.
    if (!QTest::qWaitFor(
            [&] {
                return x.topLevelAt(screenPos) == frame;
            },
            10000)) {
        qWarning() << "clickBoth: another window covers" << screenPos;
        return false;
    }
    // As a hand does: the pointer arrives, the program sees it there, then the button goes down and
    // up. openbox holds each press in its click-to-focus grab until it lets it through: only then can
    // the program's answer to a ping tell that it has handled the click.
    x.movePointer(screenPos);
    if (!x.ping(program))
        return false;
    x.button(1, true);
    x.button(1, false);
    if (!x.waitUntilPointerFree() || !x.ping(program))
        return false;
    // The twin gets the click only after the program has handled it, so a click that fails on the
    // program's side leaves the twin unchanged.
    QTest::mouseClick(control, Qt::LeftButton, {}, local);
    return true;
}

bool keyBoth(const XConnection& x, XWindow program, QWidget* twinWindow, const KeyStroke& stroke)
{
    QWidget* focus = twinWindow->focusWidget();
    if (!focus) {
        qWarning("keyBoth: no control of the twin has the focus");
        return false;
    }
    // With Shift the keysym is tapped while Shift_L is held; the twin gets the matching modifier
    // below.
    const bool sent = stroke.shift ? x.tapKeysymWith(XK_Shift_L, stroke.keysym) : x.tapKeysym(stroke.keysym);
    if (!sent || !x.ping(program))
        return false;
    QTest::keyClick(focus, stroke.key, stroke.shift ? Qt::ShiftModifier : Qt::NoModifier);
    return true;
}

bool replaceBoth(const XConnection& x, XWindow program, QWidget* twinWindow, const QByteArray& text)
{
    if (!keyBoth(x, program, twinWindow, kHome) || !keyBoth(x, program, twinWindow, kSelectToEnd))
        return false;
    QWidget* focus = twinWindow->focusWidget();
    if (!x.typeText(text) || !x.ping(program))
        return false;
    // fromLatin1 maps each byte to one character, so the twin gets one key click per byte typed
    // into the program.
    QTest::keyClicks(focus, QString::fromLatin1(text));
    return true;
}

void keepOffScreen(TMainForm& form)
{
    form.setAttribute(Qt::WA_DontShowOnScreen);
    // Only windows that exist at this moment are marked; one created later is not covered by this
    // call.
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (child->isWindow())
            child->setAttribute(Qt::WA_DontShowOnScreen);
    }
}

QWidget* inspectorControl(const TKeyInspectorForm& inspector, const QString& property)
{
    const TPropertyGrid* grid = inspector.KeyInspector();
    // Rows are searched in order and the first row with that property name wins; column 1 holds
    // the row's editor control.
    for (int row = 0; row < grid->RowCount(); ++row) {
        const TKwProperty* p = grid->GetRowProperty(row);
        if (p && p->GetPropertyName() == property)
            return grid->GetCellControl(1, row);
    }
    return nullptr;
}

QWidget* keyButton(const TMainForm& form, int row, int index)
{
    // Neither row nor index is checked here: the letter found there is passed straight to the
    // panel's button search.
    return form.LetterPanel1()->FindLetterButton(form.LetterPanel1()->LetterLineModel()->GetLetter(row, index));
}

bool writeSideBySideSettings()
{
    // The inspector spans x 5 to 425, left of the main window at 440, and the main window ends at
    // y 650 (10 + 640), above the key structure window at 720.
    const QByteArray text = "[MainApplication]\r\n"
                            "MainWindowLeft=440\r\nMainWindowTop=10\r\nMainWindowWidth=680\r\nMainWindowHeight=640\r\n"
                            "[KeyInspector]\r\n"
                            "KeyInspectorFormLeft=5\r\nKeyInspectorFormTop=5\r\nKeyInspectorFormWidth=420\r\n"
                            "KeyInspectorFormHeight=760\r\n"
                            "[KeyStructure]\r\n"
                            "KeyStructureFormLeft=440\r\nKeyStructureFormTop=720\r\nKeyStructureFormWidth=277\r\n"
                            "KeyStructureFormHeight=263\r\n";
    const QString file = IniFile::userFile(QStringLiteral("KwOrvexFormwright"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // True only when the file opened and every byte was written; the folder is made first because
    // the settings file's folder may not exist yet.
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

void resizeLike(const XConnection& x, XWindow program, QWidget* twinWindow)
{
    twinWindow->resize(x.geometry(program).size());
    // Three rounds let layout requests that were posted while handling the resize be handled in
    // turn.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool runBoth(QDialog* twinDialog, QAction* twinCommand, const std::function<void()>& steps)
{
    bool ran = false;
    QTimer opened;
    opened.setSingleShot(true);
    // The zero timer fires only once trigger has entered the dialog's modal loop, so the steps run
    // while the twin dialog is open. With twinDialog as context, the connection is dropped if the
    // dialog is destroyed.
    QObject::connect(&opened, &QTimer::timeout, twinDialog, [&] {
        ran = true;
        steps();
        if (twinDialog->isVisible())
            twinDialog->reject();
    });
    opened.start(0);
    twinCommand->trigger();
    // ran stays false when the command returned without running an event loop, because the timer
    // then never fired.
    return ran && !QTest::currentTestFailed();
}

void saveAs(VexeditSession& editor, const XConnection& x, const QByteArray& name)
{
    const XWindow mainWindow = editor.mainWindow();
    const QString saved = QDir(editor.process().workingDirectory()).filePath(QString::fromLatin1(name));
    // QVERIFY and its kin return from this function on failure, which is why callers must check
    // QTest::currentTestFailed().
    QVERIFY2(editor.chooseFromMenu('d', 'u'), qPrintable(editor.errorString()));
    // The file dialog has the focus in its name field.
    XWindow dialog = 0;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = x.activeWindow()) != mainWindow && dialog != 0, 10000);
    QVERIFY(x.ping(dialog));
    QVERIFY(x.typeText(name));
    QVERIFY(x.tapKeysym(XK_Return));
    // Success is judged by the file appearing in the working folder, then by the main window being
    // active and answering again.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
    QVERIFY(x.ping(mainWindow));
}

} // namespace e2e
