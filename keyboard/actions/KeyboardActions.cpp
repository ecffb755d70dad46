/*
 * Dispatches the keyboard's internal actions, toggle actions and action keys, and owns the dialogs
 * and helpers they use. The constructor creates the external-application runner, the ActionKeys
 * handler and the mouse-button swapper, and wires them to the keyboard's window, small mode and
 * layouts through callbacks. Each action asks the plug-in hooks first, then reads the key again,
 * falling back to a copy of the clicked key when a plug-in freed it. Dialogs are created on first
 * use and kept, and layout changes are posted to the layout control.
 */
#include "keyboard/actions/KeyboardActions.h"

#include "keyboard/delivery/LetterModelKeyboard.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/LayoutControl.h"
#include "keyboard/actions/ActionKeys.h"
#include "keyboard/actions/KeyboardWindowForActions.h"
#include "keyboard/actions/MouseButtonSwap.h"
#include "keyboard/actions/SystemMonitorProgram.h"
#include "keyboard/actions/TKwExternalApplication.h"
#include "keyboard/placement/PlacementControl.h"
#include "keyboard/windows/SmallModeControl.h"
#include "keyboard/windows/TActionForm.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "layout/ActionKeyFields.h"
#include "layout/BuiltinPictures.h"
#include "layout/TKwAboutDialog.h"
#include "layout/TLetterModel.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "persistence/Windows1252.h"
#include "platform/Platform.h"
#include "plugins/PlugInHookPoints.h"

#include <QFileDialog>
#include <QWidget>

KeyboardActions::KeyboardActions(const KeyboardForActions& keyboard,
                                 PlugInHookPoints& hooks,
                                 PlatformServices& platform)
    : m_keyboard(keyboard)
    , m_hooks(hooks)
    , m_platform(platform)
    , m_externalApp(std::make_unique<TKwExternalApplication>(*platform.processStarter))
    , m_actionKeys(
          std::make_unique<ActionKeys>(hooks, *m_externalApp, *platform.documentOpener, *platform.processStarter))
    , m_swap(std::make_unique<MouseButtonSwap>(*platform.pointerButtons))
{
    // Default callbacks: isOnPath is used by ctrlAltDel, and the other two by the internal and
    // external layout dialogs.
    isOnPath = IsOnPath;
    runInternalLayouts = [this] {
        // Shows the layout control's list and returns whether the dialog was accepted.
        return InternalLayoutsForm().Execute(m_keyboard.layouts.LayoutList());
    };
    askLayoutFile = [this] {
        // Uses Qt's own file dialog, with no parent window.
        return QFileDialog::getOpenFileName(nullptr,
                                            tr("Tastaturlayout laden"),
                                            {},
                                            tr("Keyboard-Layout-Dateien (*.vxl);;Alle Dateien (*)"),
                                            nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };

    // Action keys share this greeter check, which is the keyboard window's logon mode.
    m_actionKeys->greeterMode = [this] {
        return greeterMode();
    };
    // A hidden wait leaves the smallest window at its stored place: a click there brings the keyboard
    // back and ends the wait.
    m_actionKeys->hideKeyboard = [this] {
        const QRect b = m_keyboard.smallMode.StoredSmallestBounds();
        // true asks for the smallest mode, the same flag changeToSmallMode passes as Smallest.
        m_keyboard.smallMode.EnterSmallModeAt(true, b.x(), b.y(), b.width(), b.height());
    };
    m_actionKeys->showKeyboard = [this] {
        m_keyboard.smallMode.NormalMode();
    };
    m_actionKeys->releaseModifiers = [this] {
        m_keyboard.window.ReleaseHeldKeys();
    };
    // The small button is the end button of a visible wait.
    m_actionKeys->SetKeyboardWidgets(
        &m_keyboard.window.KeyboardWindow(), &m_keyboard.window.KeyPanel(), &m_keyboard.window.SmallButton());

    // Every applied swap updates the layouts' swap toggle keys.
    m_swap->onApplied = [this](bool swapped) {
        m_keyboard.layouts.UpdateSwapMouseToggles(swapped);
    };
    // The toggle keys start with the order the display has.
    m_keyboard.layouts.UpdateSwapMouseToggles(m_swap->IsSwapped());
}

KeyboardActions::~KeyboardActions() = default;

bool KeyboardActions::greeterMode() const
{
    return m_keyboard.window.LogonMode();
}

void KeyboardActions::ExecuteInternalAction(TLetterModel* key, bool controlButton)
{
    if (!key)
        return;
    const std::unique_ptr<TLetterModel> clicked = CopyKeyForDelivery(*key);
    // The copy keeps the clicked values should the hook free the key.
    ExecuteInternalAction(*clicked, key, controlButton);
}

void KeyboardActions::ExecuteInternalAction(TLetterModel& values, TLetterModel* hookKey, bool controlButton)
{
    // The edge is given back even when a plug-in keeps the keyboard open.
    if ((hookKey ? hookKey : &values)->ActionName == InternalAction::CloseKeyboard)
        m_keyboard.placement.GiveUpApplicationBar();
    // Read after the hook: a service there may change the key (its change counts) or load another
    // layout through the host, which frees the key; then the values of the click are what it asked for.
    const std::weak_ptr<TLetterModel> handle = hookKey ? hookKey->WeakReference() : std::weak_ptr<TLetterModel>();
    if (!m_hooks.AskBeforeAction(hookKey, controlButton))
        return;
    const std::shared_ptr<TLetterModel> live = handle.lock();
    TLetterModel* const key = live ? live.get() : &values;
    const AnsiString action = key->ActionName;

    if (action == InternalAction::CloseKeyboard) {
        // Posted: the click that asked for it finishes first.
        QMetaObject::invokeMethod(&m_keyboard.window.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
    } else if (action == InternalAction::HideKeyboard) {
        m_keyboard.window.KeyboardWindow().hide();
    } else if (action == InternalAction::MinimizeKeyboard) {
        m_keyboard.smallMode.EnterSmallMode();
    } else if (action == InternalAction::MaximizeKeyboard) {
        m_keyboard.window.KeyboardWindow().showMaximized();
    } else if (action == InternalAction::NormalizeKeyboard) {
        m_keyboard.window.KeyboardWindow().showNormal();
    } else if (action == InternalAction::MoveLeft) {
        m_keyboard.placement.MoveToEdge(alLeft);
    } else if (action == InternalAction::MoveTop) {
        m_keyboard.placement.MoveToEdge(alTop);
    } else if (action == InternalAction::MoveRight) {
        m_keyboard.placement.MoveToEdge(alRight);
    } else if (action == InternalAction::MoveBottom) {
        m_keyboard.placement.MoveToEdge(alBottom);
    } else if (action == InternalAction::ChangeToSmallMode) {
        changeToSmallMode(*key);
    } else if (action == InternalAction::ChangeLayout) {
        m_keyboard.layouts.PostChangeLayout(ReadChangeLayoutAction(*key));
    } else if (action == InternalAction::ChangeLayoutDialogIntern) {
        changeLayoutDialogIntern();
    } else if (action == InternalAction::ChangeLayoutDialogExtern) {
        changeLayoutDialogExtern();
    } else if (action == InternalAction::CtrlAltDel) {
        ctrlAltDel();
    } else if (action == InternalAction::SwapMouseButtons) {
        // The swap is applied and plug-ins are told, with the key if it still exists.
        m_swap->Set(ReadSwapMouseButtonsAction(*key));
        m_hooks.NotifyPlugInAction(handle.lock().get(), controlButton);
    } else {
        // Any other name is a plug-in's action, so only the plug-ins are told.
        m_hooks.NotifyPlugInAction(handle.lock().get(), controlButton);
    }
}

void KeyboardActions::ExecuteToggleAction(TLetterModel* key, bool active)
{
    if (!key)
        return;
    // The name is kept so the swap still happens if the hook frees the key.
    const AnsiString clickedAction = key->ActionName;
    const std::weak_ptr<TLetterModel> handle = key->WeakReference();
    if (!m_hooks.AskBeforeAction(key, active))
        return;
    // The key may be gone after the hook (a service loaded another layout).
    key = handle.lock().get();
    if ((key ? key->ActionName : clickedAction) == InternalAction::SwapMouseButtons)
        m_swap->Set(active);
    // Plug-ins are told even when the key is gone; they then get null.
    m_hooks.NotifyPlugInAction(key, active);
}

void KeyboardActions::ExecuteActionKey(TLetterModel* key)
{
    m_actionKeys->ExecuteActionKey(key);
}

void KeyboardActions::changeToSmallMode(const TLetterModel& key)
{
    const TSmallModeFields f = ReadSmallModeAction(key);
    // Without bounds this enters plain small mode; with a caption, the caption variant at the
    // given bounds; otherwise the bounds alone.
    if (!f.HasBounds)
        m_keyboard.smallMode.EnterSmallMode();
    else if (!f.Caption.empty())
        m_keyboard.smallMode.EnterSmallModeWithCaption(
            ansiToUnicode(f.Caption), f.Smallest, f.Left, f.Top, f.Width, f.Height);
    else
        m_keyboard.smallMode.EnterSmallModeAt(f.Smallest, f.Left, f.Top, f.Width, f.Height);
}

void KeyboardActions::changeLayoutDialogIntern()
{
    // After the click that asked for it: the window runs its own event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A cancelled dialog changes nothing.
            if (!runInternalLayouts())
                return;
            const TInternalLayoutsForm& dialog = InternalLayoutsForm();
            // A negative index means a style was chosen rather than a layout; otherwise the index
            // is posted as a layout selection.
            if (dialog.SelectedLayoutIndex < 0)
                m_keyboard.layouts.PostChangeLayout({TChangeLayoutFields::Style, dialog.SelectedStyle, {}});
            else
                m_keyboard.layouts.PostLayoutSelection(dialog.SelectedLayoutIndex);
        },
        Qt::QueuedConnection);
}

void KeyboardActions::changeLayoutDialogExtern()
{
    // Checked before queuing, so no dialog is even scheduled in greeter mode.
    if (greeterMode()) {
        qCInfo(lcKeyboard) << "greeter mode: no file dialog";
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString fileName = askLayoutFile();
            // An empty name means the dialog was cancelled; the name is converted to the layouts'
            // ANSI text before posting.
            if (!fileName.isEmpty())
                m_keyboard.layouts.PostChangeLayout({TChangeLayoutFields::File, 0, unicodeToAnsi(fileName)});
        },
        Qt::QueuedConnection);
}

void KeyboardActions::ctrlAltDel()
{
    if (greeterMode()) {
        qCInfo(lcKeyboard) << "greeter mode: Ctrl+Alt+Del starts nothing";
        return;
    }
    // An empty result means no system monitor was found, and nothing is started.
    const QString program = SystemMonitorProgram(m_keyboard.window.SystemMonitorProgram(), isOnPath);
    if (program.isEmpty()) {
        qCInfo(lcKeyboard) << "Ctrl+Alt+Del: no system monitor found";
        return;
    }
    // Started with no arguments and no working folder; a failure is only logged.
    const PlatformResult result = m_platform.processStarter->start(program, {}, {}).result;
    if (!result.ok())
        qCWarning(lcKeyboard).noquote() << "Ctrl+Alt+Del:" << result.message;
}

TInternalLayoutsForm& KeyboardActions::InternalLayoutsForm()
{
    // Created once and reused; its image lists are set only at creation.
    if (!m_internalLayoutsForm) {
        m_internalLayoutsForm = std::make_unique<TInternalLayoutsForm>();
        m_internalLayoutsForm->SetImageLists(&BuiltinImageList16(), &BuiltinImageList32());
    }
    return *m_internalLayoutsForm;
}

TActionForm& KeyboardActions::ActionForm()
{
    // The callbacks and the plug-ins connection are set once; the greeter mode is refreshed on
    // every call.
    if (!m_actionForm) {
        m_actionForm = std::make_unique<TActionForm>();
        TActionForm& f = *m_actionForm;
        f.showAbout = [this] {
            showAbout();
        };
        f.loadLayoutFile = [this](const QString& fileName) {
            return m_keyboard.layouts.LoadLayoutFile(fileName);
        };
        f.saveLayoutFile = [this](const QString& fileName) {
            return m_keyboard.layouts.SaveLayoutFile(fileName);
        };
        f.chooseInternalLayout = [this] {
            return chooseFromActionWindow();
        };
        f.closeKeyboard = [this] {
            QMetaObject::invokeMethod(&m_keyboard.window.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
        };
        f.plugInCount = [this] {
            return m_keyboard.window.PlugInCount();
        };
        f.SetPlugInsAvailable(true);
        connect(&f, &TActionForm::plugInsRequested, this, [this] {
            m_keyboard.window.ShowPlugInsDialog();
            // The count is refreshed after the plug-ins dialog closes, if the form still exists.
            if (m_actionForm)
                m_actionForm->UpdatePlugInCount();
        });
    }
    m_actionForm->SetGreeterMode(greeterMode());
    return *m_actionForm;
}

bool KeyboardActions::chooseFromActionWindow()
{
    if (!runInternalLayouts())
        return false;
    const TInternalLayoutsForm& dialog = InternalLayoutsForm();
    const TLayoutList& list = m_keyboard.layouts.LayoutList();
    // Unlike the queued internal dialog, a layout index is checked against the list and posted as
    // that layout's text; an index past the end posts nothing but still returns true.
    if (dialog.SelectedLayoutIndex < 0)
        m_keyboard.layouts.PostChangeLayout({TChangeLayoutFields::Style, dialog.SelectedStyle, {}});
    else if (dialog.SelectedLayoutIndex < static_cast<int>(list.size()))
        m_keyboard.layouts.PostChangeLayout(
            {TChangeLayoutFields::Builtin, 0, list[static_cast<std::size_t>(dialog.SelectedLayoutIndex)].LayoutText});
    return true;
}

TKwAboutDialog& KeyboardActions::AboutDialog()
{
    if (!m_about) {
        m_about = std::make_unique<TKwAboutDialog>();
        m_about->ProductName = QStringLiteral("vexpad");
        m_about->Comments = tr("Bildschirmtastatur");
    }
    return *m_about;
}

void KeyboardActions::showAbout()
{
    AboutDialog().Execute();
}

void KeyboardActions::RunActionWindow()
{
    TActionForm& window = ActionForm();
    m_keyboard.window.KeyboardWindow().hide();
    // The action window runs modally with the keyboard hidden, and the keyboard is shown again
    // whatever the result.
    window.exec();
    m_keyboard.window.KeyboardWindow().show();
}
