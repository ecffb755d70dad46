/*
 * Carries out a clicked action key between plug-in hooks 17 and 18. A shell key opens its target
 * or starts it with parameters, while a program key is started through the runner and may begin a
 * wait. A wait installs an application-wide event filter that drops clicks on the key panel and
 * watches for the wait's end: the runner's callback, the end button, or the keyboard window
 * appearing again. waitOver removes the filter, may show the keyboard, and sends the postponed
 * hook 18.
 */
#include "keyboard/actions/ActionKeys.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/actions/TKwExternalApplication.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "layout/ActionKeyFields.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/DocumentOpener.h"
#include "platform/ParameterText.h"
#include "platform/ProcessStarter.h"
#include "plugins/PlugInHookPoints.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

ActionKeys::ActionKeys(PlugInHookPoints& hooks,
                       TKwExternalApplication& runner,
                       DocumentOpener& opener,
                       ProcessStarter& starter,
                       QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_runner(runner)
    , m_opener(opener)
    , m_starter(starter)
{}

ActionKeys::~ActionKeys()
{
    // A wait still in progress is cancelled and its application-wide filter removed.
    if (m_wait != Wait::None) {
        m_runner.CancelWait();
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void ActionKeys::SetKeyboardWidgets(QWidget* keyboardWindow, QWidget* keyPanel, QWidget* endButton)
{
    m_keyboardWindow = keyboardWindow;
    m_keyPanel = keyPanel;
    m_endButton = endButton;
}

void ActionKeys::ExecuteActionKey(TLetterModel* key)
{
    if (!key)
        return;
    // A service at hook 17 may change the key (its change counts) or load another layout through the
    // host, which frees the key: then the values of the click are what it asked for.
    const std::weak_ptr<TLetterModel> handle = key->WeakReference();
    const std::unique_ptr<TLetterModel> clicked = CopyKeyForDelivery(*key);
    if (!m_hooks.AskBeforeActionKey(key))
        return;
    const std::shared_ptr<TLetterModel> live = handle.lock();
    const TLetterModel& values = live ? *live : *clicked;
    const TActionKeyKind kind = ActionKeyKindOf(values);
    // Hook 18 still follows in greeter mode, so plug-ins see the key finish.
    if (kind != TActionKeyKind::None && greeterMode && greeterMode()) {
        qCInfo(lcKeyboard) << "greeter mode: the action key starts nothing";
        m_hooks.NotifyAfterActionKey(handle.lock().get());
        return;
    }
    if (kind != TActionKeyKind::None && releaseModifiers)
        releaseModifiers();
    // Shell keys never wait. A program that started and waits leaves hook 18 to waitOver; a failed
    // start or a kind that does not wait sends it at once.
    if (kind == TActionKeyKind::Shell) {
        shell(values);
    } else if (kind != TActionKeyKind::None && startProgram(values) && ActionKeyWaits(kind)) {
        // Hook 18 follows when the wait is over.
        m_waitingKey = handle;
        // m_waiting records that hook 18 is owed, which m_waitingKey cannot show once it has
        // expired.
        m_waiting = true;
        return;
    }
    m_hooks.NotifyAfterActionKey(handle.lock().get());
}

void ActionKeys::shell(const TLetterModel& key)
{
    const TShellActionFields f = ReadShellAction(key);
    // The verb is compared in lower case and never passed on, so an empty verb, open, explore and
    // find all do the same.
    const QString verb = ansiToUnicode(f.Verb).toLower();
    const QString target = ansiToUnicode(f.Target);
    const QString folder = ansiToUnicode(f.WorkingFolder);
    if (!verb.isEmpty() && verb != QLatin1String("open") && verb != QLatin1String("explore")
        && verb != QLatin1String("find")) {
        qCWarning(lcKeyboard).noquote() << "the verb" << verb << "is not supported; nothing opened:" << target;
        return;
    }
    // Parameters mean the target is a program: it is started with them. Otherwise the desktop's
    // program for the document (or the executable itself) opens it.
    const QString parameters = ansiToUnicode(f.Parameters);
    PlatformResult result;
    // Parameters made only of whitespace count as none.
    if (parameters.trimmed().isEmpty())
        result = m_opener.open(target, folder);
    else
        result = m_starter.start(target, splitParameterText(parameters), folder).result;
    if (!result.ok())
        qCWarning(lcKeyboard).noquote() << "could not open" << target << ":" << result.message;
}

bool ActionKeys::startProgram(const TLetterModel& key)
{
    const TProgramActionFields f = ReadProgramAction(key);
    const bool hides = ActionKeyHidesKeyboard(f.Kind);
    const bool waits = ActionKeyWaits(f.Kind);
    m_runner.ExecuteFileName = ansiToUnicode(f.Program);
    m_runner.ExecuteParams = ansiToUnicode(f.Parameters);
    m_runner.DesktopName = ansiToUnicode(f.Desktop);
    // Hidden before the start, as the program's window may come up at once.
    if (hides && hideKeyboard)
        hideKeyboard();
    // On a failed start, a keyboard hidden for it is shown again and no wait begins.
    if (!m_runner.Execute()) {
        qCWarning(lcKeyboard).noquote() << "program" << m_runner.ExecuteFileName
                                        << "not started:" << m_runner.LastError();
        if (hides && showKeyboard)
            showKeyboard();
        return false;
    }
    if (!waits)
        return true;
    // The wait begins only after a successful start; the runner calls over when the wait ends, and
    // for a limited kind when the time runs out.
    beginWait(hides ? Wait::Hidden : Wait::Visible);
    const auto over = [this] {
        waitOver(true);
    };
    if (ActionKeyWaitsLimited(f.Kind))
        m_runner.WaitForTime(std::max(0, f.WaitMilliseconds), over);
    else
        m_runner.WaitFor(over);
    return true;
}

void ActionKeys::beginWait(Wait wait)
{
    // The filter is installed only on the first beginWait of a wait; a repeated call only changes
    // the kind.
    if (m_wait == Wait::None)
        QCoreApplication::instance()->installEventFilter(this);
    m_wait = wait;
    emit waitChanged(m_wait);
}

bool ActionKeys::EndWait()
{
    if (m_wait == Wait::None)
        return false;
    // The runner stops waiting first, then waitOver ends the wait as if the program had ended and
    // shows a hidden keyboard.
    m_runner.CancelWait();
    waitOver(true);
    return true;
}

void ActionKeys::waitOver(bool showAgain)
{
    if (m_wait == Wait::None)
        return;
    const bool wasHidden = m_wait == Wait::Hidden;
    m_wait = Wait::None;
    QCoreApplication::instance()->removeEventFilter(this);
    // A false showAgain, as in the Show path, or a keyboard already visible, leaves it as it is.
    if (wasHidden && showAgain && showKeyboard && !(m_keyboardWindow && m_keyboardWindow->isVisible()))
        showKeyboard();
    emit waitChanged(m_wait);
    // Both fields are cleared before the hook runs, so a hook that starts a new waiting key keeps
    // that key's fresh state.
    if (std::exchange(m_waiting, false))
        m_hooks.NotifyAfterActionKey(std::exchange(m_waitingKey, {}).lock().get());
}

bool ActionKeys::isInside(const QObject* object, const QWidget* ancestor) const
{
    if (!ancestor)
        return false;
    // Walks the QObject parent chain, so an event on any descendant of ancestor counts as inside.
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

bool ActionKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The user brought the keyboard back from its smallest window: the hidden wait is over.
        if (m_wait == Wait::Hidden && watched == m_keyboardWindow) {
            // waitOver(false) is used because the keyboard is already back, so it is not shown a
            // second time.
            m_runner.CancelWait();
            // After the show has been handled.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    waitOver(false);
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Mouse events also reach non-widget objects such as a QWindow; only widget events are
        // judged.
        if (!watched->isWidgetType())
            break;
        if (m_wait == Wait::Visible && watched == m_endButton) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons on the end button pass through unfiltered.
            if (mouse->button() != Qt::LeftButton)
                break;
            // Press, release and double-click on the end button are all swallowed, and only the
            // release ends the wait, queued so the event finishes first.
            if (event->type() == QEvent::MouseButtonRelease)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        EndWait();
                    },
                    Qt::QueuedConnection);
            return true;
        }
        // The filter exists only during a wait, so every mouse event on the key panel or its
        // children is dropped then.
        if (isInside(watched, m_keyPanel))
            return true;
        break;
    default:
        break;
    }
    return false;
}
