#include "keyboard/actions/KeyboardActions.h"

#include "keyboard/delivery/LetterModelKeyboard.h"

#include "keyboard/actions/ActionKeys.h"
#include "keyboard/actions/KeyboardForActions.h"
#include "keyboard/KeyboardLog.h"
#include "keyboard/actions/MouseButtonSwap.h"
#include "keyboard/actions/SystemMonitorProgram.h"
#include "keyboard/windows/TActionForm.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "keyboard/actions/TKwExternalApplication.h"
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

KeyboardActions::KeyboardActions(KeyboardForActions& keyboard, PlugInHookPoints& hooks, PlatformServices& platform)
    : m_keyboard(keyboard)
    , m_hooks(hooks)
    , m_platform(platform)
    , m_externalApp(std::make_unique<TKwExternalApplication>(*platform.processStarter))
    , m_actionKeys(
          std::make_unique<ActionKeys>(hooks, *m_externalApp, *platform.documentOpener, *platform.processStarter))
    , m_swap(std::make_unique<MouseButtonSwap>(*platform.pointerButtons))
{
    isOnPath = IsOnPath;
    runInternalLayouts = [this] {
        return InternalLayoutsForm().Execute(m_keyboard.LayoutList());
    };
    askLayoutFile = [this] {
        return QFileDialog::getOpenFileName(nullptr,
                                            tr("Tastaturlayout laden"),
                                            {},
                                            tr("Keyboard-Layout-Dateien (*.vxl);;Alle Dateien (*)"),
                                            nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };

    m_actionKeys->greeterMode = [this] {
        return greeterMode();
    };
    // A hidden wait leaves the smallest window at its stored place: a click there brings the keyboard
    // back and ends the wait.
    m_actionKeys->hideKeyboard = [this] {
        const QRect b = m_keyboard.StoredSmallestBounds();
        m_keyboard.EnterSmallModeAt(true, b.x(), b.y(), b.width(), b.height());
    };
    m_actionKeys->showKeyboard = [this] {
        m_keyboard.NormalMode();
    };
    m_actionKeys->releaseModifiers = [this] {
        m_keyboard.ReleaseHeldKeys();
    };
    m_actionKeys->SetKeyboardWidgets(&m_keyboard.KeyboardWindow(), &m_keyboard.KeyPanel(), &m_keyboard.SmallButton());

    m_swap->onApplied = [this](bool swapped) {
        m_keyboard.UpdateSwapMouseToggles(swapped);
    };
    // The toggle keys start with the order the display has.
    m_keyboard.UpdateSwapMouseToggles(m_swap->IsSwapped());
}

KeyboardActions::~KeyboardActions() = default;

bool KeyboardActions::greeterMode() const
{
    return m_keyboard.LogonMode();
}

void KeyboardActions::ExecuteInternalAction(TLetterModel* key, bool controlButton)
{
    if (!key)
        return;
    const std::unique_ptr<TLetterModel> clicked = CopyKeyForDelivery(*key);
    ExecuteInternalAction(*clicked, key, controlButton);
}

void KeyboardActions::ExecuteInternalAction(TLetterModel& values, TLetterModel* hookKey, bool controlButton)
{
    // The edge is given back even when a plug-in keeps the keyboard open.
    if ((hookKey ? hookKey : &values)->ActionName == InternalAction::CloseKeyboard)
        m_keyboard.GiveUpApplicationBar();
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
        QMetaObject::invokeMethod(&m_keyboard.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
    } else if (action == InternalAction::HideKeyboard) {
        m_keyboard.KeyboardWindow().hide();
    } else if (action == InternalAction::MinimizeKeyboard) {
        m_keyboard.EnterSmallMode();
    } else if (action == InternalAction::MaximizeKeyboard) {
        m_keyboard.KeyboardWindow().showMaximized();
    } else if (action == InternalAction::NormalizeKeyboard) {
        m_keyboard.KeyboardWindow().showNormal();
    } else if (action == InternalAction::MoveLeft) {
        m_keyboard.MoveToEdge(alLeft);
    } else if (action == InternalAction::MoveTop) {
        m_keyboard.MoveToEdge(alTop);
    } else if (action == InternalAction::MoveRight) {
        m_keyboard.MoveToEdge(alRight);
    } else if (action == InternalAction::MoveBottom) {
        m_keyboard.MoveToEdge(alBottom);
    } else if (action == InternalAction::ChangeToSmallMode) {
        changeToSmallMode(*key);
    } else if (action == InternalAction::ChangeLayout) {
        m_keyboard.PostChangeLayout(ReadChangeLayoutAction(*key));
    } else if (action == InternalAction::ChangeLayoutDialogIntern) {
        changeLayoutDialogIntern();
    } else if (action == InternalAction::ChangeLayoutDialogExtern) {
        changeLayoutDialogExtern();
    } else if (action == InternalAction::CtrlAltDel) {
        ctrlAltDel();
    } else if (action == InternalAction::SwapMouseButtons) {
        m_swap->Set(ReadSwapMouseButtonsAction(*key));
        m_hooks.NotifyPlugInAction(handle.lock().get(), controlButton);
    } else {
        m_hooks.NotifyPlugInAction(handle.lock().get(), controlButton);
    }
}

void KeyboardActions::ExecuteToggleAction(TLetterModel* key, bool active)
{
    if (!key)
        return;
    const AnsiString clickedAction = key->ActionName;
    const std::weak_ptr<TLetterModel> handle = key->WeakReference();
    if (!m_hooks.AskBeforeAction(key, active))
        return;
    // The key may be gone after the hook (a service loaded another layout).
    key = handle.lock().get();
    if ((key ? key->ActionName : clickedAction) == InternalAction::SwapMouseButtons)
        m_swap->Set(active);
    m_hooks.NotifyPlugInAction(key, active);
}

void KeyboardActions::ExecuteActionKey(TLetterModel* key)
{
    m_actionKeys->ExecuteActionKey(key);
}

void KeyboardActions::changeToSmallMode(const TLetterModel& key)
{
    const TSmallModeFields f = ReadSmallModeAction(key);
    if (!f.HasBounds)
        m_keyboard.EnterSmallMode();
    else if (!f.Caption.empty())
        m_keyboard.EnterSmallModeWithCaption(ansiToUnicode(f.Caption), f.Smallest, f.Left, f.Top, f.Width, f.Height);
    else
        m_keyboard.EnterSmallModeAt(f.Smallest, f.Left, f.Top, f.Width, f.Height);
}

void KeyboardActions::changeLayoutDialogIntern()
{
    // After the click that asked for it: the window runs its own event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!runInternalLayouts())
                return;
            const TInternalLayoutsForm& dialog = InternalLayoutsForm();
            if (dialog.SelectedLayoutIndex < 0)
                m_keyboard.PostChangeLayout({TChangeLayoutFields::Style, dialog.SelectedStyle, {}});
            else
                m_keyboard.PostLayoutSelection(dialog.SelectedLayoutIndex);
        },
        Qt::QueuedConnection);
}

void KeyboardActions::changeLayoutDialogExtern()
{
    if (greeterMode()) {
        qCInfo(lcKeyboard) << "greeter mode: no file dialog";
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString fileName = askLayoutFile();
            if (!fileName.isEmpty())
                m_keyboard.PostChangeLayout({TChangeLayoutFields::File, 0, unicodeToAnsi(fileName)});
        },
        Qt::QueuedConnection);
}

void KeyboardActions::ctrlAltDel()
{
    if (greeterMode()) {
        qCInfo(lcKeyboard) << "greeter mode: Ctrl+Alt+Del starts nothing";
        return;
    }
    const QString program = SystemMonitorProgram(m_keyboard.SystemMonitorProgram(), isOnPath);
    if (program.isEmpty()) {
        qCInfo(lcKeyboard) << "Ctrl+Alt+Del: no system monitor found";
        return;
    }
    const PlatformResult result = m_platform.processStarter->start(program, {}, {}).result;
    if (!result.ok())
        qCWarning(lcKeyboard).noquote() << "Ctrl+Alt+Del:" << result.message;
}

TInternalLayoutsForm& KeyboardActions::InternalLayoutsForm()
{
    if (!m_internalLayoutsForm) {
        m_internalLayoutsForm = std::make_unique<TInternalLayoutsForm>();
        m_internalLayoutsForm->SetImageLists(&BuiltinImageList16(), &BuiltinImageList32());
    }
    return *m_internalLayoutsForm;
}

TActionForm& KeyboardActions::ActionForm()
{
    if (!m_actionForm) {
        m_actionForm = std::make_unique<TActionForm>();
        TActionForm& f = *m_actionForm;
        f.showAbout = [this] {
            showAbout();
        };
        f.loadLayoutFile = [this](const QString& fileName) {
            return m_keyboard.LoadLayoutFile(fileName);
        };
        f.saveLayoutFile = [this](const QString& fileName) {
            return m_keyboard.SaveLayoutFile(fileName);
        };
        f.chooseInternalLayout = [this] {
            return chooseFromActionWindow();
        };
        f.closeKeyboard = [this] {
            QMetaObject::invokeMethod(&m_keyboard.KeyboardWindow(), &QWidget::close, Qt::QueuedConnection);
        };
        f.plugInCount = [this] {
            return m_keyboard.PlugInCount();
        };
        f.SetPlugInsAvailable(true);
        connect(&f, &TActionForm::plugInsRequested, this, [this] {
            m_keyboard.ShowPlugInsDialog();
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
    const TLayoutList& list = m_keyboard.LayoutList();
    if (dialog.SelectedLayoutIndex < 0)
        m_keyboard.PostChangeLayout({TChangeLayoutFields::Style, dialog.SelectedStyle, {}});
    else if (dialog.SelectedLayoutIndex < static_cast<int>(list.size()))
        m_keyboard.PostChangeLayout(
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
    m_keyboard.KeyboardWindow().hide();
    window.exec();
    m_keyboard.KeyboardWindow().show();
}
