#include "keyboard/TMainForm.h"

#include "keyboard/FocusTracker.h"
#include "keyboard/KeyboardLog.h"
#include "keyboard/LayoutCommands.h"
#include "keyboard/MainFormPlugInHost.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/actions/KeyboardActions.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/LineEditTextMirror.h"
#include "keyboard/feedback/ClickFeedback.h"
#include "keyboard/feedback/TKwAgent.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/placement/WindowPlacement.h"
#include "keyboard/windows/DialogsOnTop.h"
#include "keyboard/windows/NoFocusWindow.h"
#include "keyboard/windows/ShowBeforeChildren.h"
#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/SmallMode.h"
#include "keyboard/windows/TSmallForm.h"
#include "keyboard/windows/TSmallestForm.h"
#include "keyboard/windows/TStartUpInfoForm.h"
#include "layout/ActionKeyFields.h"
#include "layout/BuiltinPictures.h"
#include "layout/LetterPanel.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "persistence/Windows1252.h"
#include "platform/Platform.h"
#include "plugins/PlugInHookPoints.h"
#include "plugins/TKwPlugInManager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>

#include <limits>
#include <memory>

TMainForm::TMainForm(PlatformServices& platform, QStringList arguments, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_arguments(std::move(arguments))
    , m_plugIns(std::make_unique<MainFormPlugInHost>(m_hostActions))
    , m_hooks(m_plugIns->Hooks())
{
    setWindowTitle(tr("Tastatur"));
    setObjectName(QStringLiteral("keyboardWindow"));
    setWindowRole(QStringLiteral("frmMain"));
    // Topmost, borderless and never activated by a click: the program being typed into keeps the focus.
    NoFocusWindow::prepare(*this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    createComponents();

    m_layouts->RegisterBuiltInLayouts();
    m_layouts->BuildLayoutList();

    // What the form does when it has been created.
    m_delivery->SetCurrentWindowHandle(0);
    m_delivery->SetCurrentFocusHandle(0);
    m_delivery->SetSimulateKind(VKBSK_SYSTEMSIMULATION);
    m_delivery->SetAutoActivate(false);
    setGeometry(m_placement->StoredBounds());
}

TMainForm::~TMainForm()
{
    m_focusTracker->Timer().stop();
    m_appBarMarker->Deactivate();
    m_hooks.ClearServiceHooks();
}

void TMainForm::createComponents()
{
    m_dialogs = std::make_unique<DialogsOnTop>(*m_platform.windowSystem);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_coolBar1 = new SideButtonBar(this);
    connect(m_coolBar1, &SideButtonBar::upClicked, this, [this] {
        m_placement->MoveUp();
    });
    connect(m_coolBar1, &SideButtonBar::smallClicked, this, [this] {
        m_smallMode->EnterSmallMode();
    });
    connect(m_coolBar1, &SideButtonBar::downClicked, this, [this] {
        m_placement->MoveDown();
    });
    connect(m_coolBar1, &SideButtonBar::rightButtonReleased, this, &TMainForm::sideButtonReleased);
    layout->addWidget(m_coolBar1);

    m_letterPanel = new TLetterPanel(this);
    m_letterPanel->setObjectName(QStringLiteral("letterPanel"));
    m_letterPanel->SetClickButtons(Qt::LeftButton | Qt::RightButton);
    m_letterPanel->AutoFill = true;
    m_letterPanel->Transparent = true;
    m_letterPanel->UniCode = true;
    m_letterPanel->AutoUpperCaption = false;
    m_letterPanel->SetActiveColorToggle(0xB41414);
    m_letterPanel->SetActiveColorToggleAction(0x008000);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    m_letterPanel->setFont(font);
    m_letterPanel->SetImageList16(&BuiltinImageList16());
    m_letterPanel->SetImageList32(&BuiltinImageList32());
    // A new panel holds the typewriter layout.
    m_letterPanel->Loaded();
    m_letterPanel->LetterLineModel()->SetCharacterKeyMap(m_platform.keyMap.get());
    layout->addWidget(m_letterPanel, 1);

    m_mirror = std::make_unique<LineEditTextMirror>();
    m_delivery = std::make_unique<KeyDelivery>(
        [panel = m_letterPanel] {
            return ModesOfPanel(*panel);
        },
        *m_mirror,
        *m_platform.keyMap,
        *m_platform.keyInjector,
        *m_platform.keyMessageSender,
        *m_platform.controlText,
        *m_platform.windowSystem,
        m_hooks);
    m_focusTracker = std::make_unique<FocusTracker>(*m_platform.windowSystem, *this, *m_delivery);
    connect(m_focusTracker.get(), &FocusTracker::focusControlChanged, this, [this] {
        // The mirror held the old control's text.
        if (m_delivery->StupidEdit())
            ensureMirrorEdit().clear();
    });
    m_feedback = std::make_unique<ClickFeedback>(
        ClickFeedback::Makers{m_platform.makeSoundPlayer, m_platform.makeSpeechVoice, [] {
                                  return std::make_unique<TKwAgent>();
                              }});
    m_feedback->SetAnchor(this);

    m_layouts = std::make_unique<LayoutCommands>(*m_letterPanel, m_hooks, *this);
    m_placement = std::make_unique<WindowPlacement>(*this, *m_coolBar1, m_layouts->LayoutOptions());
    m_layouts->onLoadStarting = [this] {
        m_placement->BeginLayoutLoad();
    };
    m_layouts->onLoadFailed = [this] {
        m_placement->CancelLayoutLoad();
    };
    m_layouts->onLayoutRefreshed = [this] {
        m_delivery->ReserveCharactersOf(*m_letterPanel->LetterLineModel());
    };
    m_placement->onPlaced = [this] {
        m_layouts->RefreshLayout();
    };
    m_delivery->SetHandlers({
        [this](TLetterModel& key, TLetterModel* hookKey, bool controlButton) {
            m_actions->ExecuteInternalAction(key, hookKey, controlButton);
        },
        [this](TLetterModel* key) {
            if (key)
                m_feedback->KeyDelivered(*key, m_delivery->ClickModes());
        },
        [this] {
            resumeFocusTimer();
        },
        [this](bool autoActivate) {
            m_placement->SetActivatable(autoActivate);
        },
    });

    m_appBarMarker = std::make_unique<TApplicationBarMarker>(*m_platform.applicationBar, *this);
    m_appBarMarker->setObjectName(QStringLiteral("AppBarMarker"));
    m_appBarMarker->screenRect = [this] {
        return m_placement->ScreenRect();
    };
    m_placement->SetApplicationBar(m_appBarMarker.get());
    m_smallMode = std::make_unique<SmallMode>(*this);
    m_placement->SetCompanionWindows(&m_smallMode->SmallForm(), &m_smallMode->SmallestForm());
    m_focusTracker->SetCompanionWindows(&m_smallMode->SmallForm(), &m_smallMode->SmallestForm());
    connect(m_smallMode.get(), &SmallMode::endRequested, this, &QWidget::close, Qt::QueuedConnection);

    m_letterPanel->OnBeforeLetterClickEx = [this](QObject* s, TLetterModel* k, bool c) {
        LetterPanelBeforeLetterClickEx(s, k, c);
    };
    m_letterPanel->OnLetterClickEx = [this](QObject* s, TLetterModel* k, bool c) {
        LetterPanelLetterClickEx(s, k, c);
    };
    m_letterPanel->OnToggleClick = [](QObject*, TLetterModel*, bool) {};

    m_services.Connect({*this,
                        *m_letterPanel,
                        *m_coolBar1,
                        *m_delivery,
                        m_plugIns->Manager(),
                        m_options,
                        [this] {
                            ReadOptions();
                        },
                        [this] {
                            return m_logonMode;
                        },
                        [this]() -> QLineEdit& {
                            return ensureMirrorEdit();
                        },
                        [this] {
                            return ShowPlugInsDialog();
                        },
                        [this]() -> TKwAboutDialog& {
                            return m_actions->AboutDialog();
                        }});
    bindHostActions();
    m_actions = std::make_unique<KeyboardActions>(forActions(), m_hooks, m_platform);
    m_letterPanel->OnToggleActionClick = [this](QObject*, TLetterModel* k, bool active) {
        m_actions->ExecuteToggleAction(k, active);
    };
    m_letterPanel->OnActionButtonClick = [this](QObject*, TLetterModel* k, TLetterSpeedButton*) {
        // In its turn: a mode key clicked just before holds its modifier only once it has been delivered,
        // and the action lets go of the modifiers before it starts anything.
        m_delivery->RunInTurn(
            [this, key = k ? k->WeakReference() : std::weak_ptr<TLetterModel>()] {
                if (const std::shared_ptr<TLetterModel> live = key.lock())
                    m_actions->ExecuteActionKey(live.get());
            },
            {});
    };
    m_letterPanel->OnSetInternalLayout = [this](QObject* s, TLetterPanelStyle style) {
        LetterPanelSetInternalLayout(s, style);
    };
    m_letterPanel->OnLoadExternalLayout = [this](const QString& fileName) {
        LetterPanelLoadExternalLayout(fileName);
    };
}

void TMainForm::bindHostActions()
{
    // Each operation straight to the part that does it, through the interface the part implements.
    PlacementControl* placement = m_placement.get();
    LayoutControl* layouts = m_layouts.get();
    FocusTimerControl* focus = m_focusTracker.get();
    SmallModeControl* smallMode = m_smallMode.get();
    DeliveryControl* delivery = m_delivery.get();
    m_hostActions.ArrangeSideButtons = [placement] {
        placement->ArrangeSideButtons();
    };
    m_hostActions.RefreshToggleStates = [layouts] {
        layouts->RefreshToggleStates();
    };
    m_hostActions.KeepOnTop = [focus] {
        focus->KeepOnTop();
    };
    m_hostActions.SmallMode = [smallMode] {
        smallMode->EnterSmallMode();
    };
    m_hostActions.NormalMode = [smallMode] {
        smallMode->NormalMode();
    };
    m_hostActions.LoadOptions = [this] {
        ReadOptions();
    };
    m_hostActions.LoadLayoutFile = [layouts](const QString& fileName) {
        return layouts->LoadLayoutFile(fileName);
    };
    m_hostActions.SetLayoutByUniqueId = [layouts](const QString& uniqueId) {
        return layouts->SetLayoutByUniqueId(uniqueId);
    };
    m_hostActions.Delivery = [delivery]() -> DeliveryControl& {
        return *delivery;
    };
}

KeyboardForActions TMainForm::forActions()
{
    return {m_services, *m_smallMode, *m_placement, *m_layouts};
}

KeyboardForAutomation TMainForm::ForAutomation()
{
    return {m_services, *m_delivery, *m_placement, *m_smallMode, *m_focusTracker, *m_layouts, *m_feedback};
}

bool TMainForm::ShowPlugInsDialog()
{
    // The greeter opens no file or plug-in dialogs.
    if (m_logonMode)
        return false;
    return m_plugIns->Manager().EditPlugIns();
}

QLineEdit& TMainForm::ensureMirrorEdit()
{
    if (!m_edit) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("mirrorLineEdit"));
        // A mirror that cut the target's text (or a client's) would later send it cut.
        m_edit->setMaxLength(std::numeric_limits<int>::max());
        m_edit->hide();
        m_letterPanel->SetSimpleEdit(m_edit);
        m_mirror->SetEdit(m_edit);
    }
    return *m_edit;
}

bool TMainForm::mirrorNeeded() const
{
    const DeliverySettings& settings = m_delivery->Settings();
    return settings.StupidEdit || settings.AutoActivate || settings.RepeatedSimulation
           || settings.SimulateKind <= VKBSK_SETTEXT;
}

// --- options and command line ---------------------------------------------------------------------

void TMainForm::ReadOptions()
{
    const bool haveArgument = !m_arguments.isEmpty();
    // Plug-in layouts are listed behind the built-in ones: their style numbers are valid too.
    m_options = KeyboardOptions::read(!haveArgument, m_layouts->LayoutCount());
    for (const QString& problem : m_options.Problems)
        qCWarning(lcKeyboard).noquote() << problem;
    const KeyboardOptions& o = m_options;

    m_delivery->SetStupidEdit(o.StupidEdit);
    m_delivery->SetRepeatedSimulation(o.RepeatedSimulation);
    m_letterPanel->UniCode = o.UseUniCode;
    m_delivery->SetSimulateKind(static_cast<std::uint8_t>(o.SimulateKind));
    m_delivery->SetPostMessageDelay(o.PostMessageDelay);
    m_focusTracker->Timer().setInterval(o.FocusIntervall);
    m_focusTracker->SetAutoBringToFront(o.AutoBringToFront);
    // Before the placement: a window that will dock is sized for docking (at most half the screen).
    m_placement->SetActAsApplicationBar(o.ActAsApplicationBar);
    m_placement->SetAppBarActive(o.ActAsApplicationBar);
    QStringList placementProblems;
    m_placement->ApplyOptions(o, m_delivery->AutoActivate(), &placementProblems);
    for (const QString& problem : placementProblems)
        qCWarning(lcKeyboard).noquote() << o.Source + QStringLiteral(": ") + problem;
    m_autoUpperCaption = o.AutoUpperCaption;
    m_letterPanel->AutoUpperCaption = m_autoUpperCaption;

    m_delivery->SetAutoActivate(o.AutoActivate);
    m_delivery->SetRealControls(o.RealControls);
    m_smallMode->ApplyOptions(o);
    m_coolBar1->setVisible(o.LeftMoveButtonsVisible);
    m_placement->SetTransparency(o.Transparency);
    m_placement->ApplyNoActivateStyle();
    m_feedback->SpeakOnClick = o.SpeakOnClick;
    m_feedback->SoundOnClick = o.SoundOnClick;
    m_feedback->SoundOnClickName = o.SoundOnClickName;
    m_feedback->SpeakOnClickModule = o.SpeakOnClickModule;
    m_logonMode = false;
    m_feedback->GreeterMode = false;

    if (!haveArgument) {
        m_layouts->SelectLayoutFromOptions(o.KeyboardLayoutFilename, o.LetterStyle);
        return;
    }

    m_placement->GiveUpApplicationBar();
    const QString argument = m_arguments.first();
    const QString lower = argument.toLower();
    if (lower == QLatin1String("logon")) {
        m_layouts->SetLayoutByUniqueId(QLatin1String(BuiltInLayoutId::Logon));
        m_logonMode = true;
        m_feedback->GreeterMode = true;
    } else if (lower == QLatin1String("logonbar")) {
        const bool kept = m_placement->ActAsApplicationBar();
        m_placement->SetActAsApplicationBar(true);
        m_layouts->SetLayoutByUniqueId(QLatin1String(BuiltInLayoutId::Logon));
        // The posted layout is loaded now, while the flag asks for docking.
        QCoreApplication::sendPostedEvents(this, TLayoutCommandEvent::type());
        m_placement->SetActAsApplicationBar(kept);
        m_logonMode = true;
        m_feedback->GreeterMode = true;
    } else {
        m_layouts->SelectLayoutFromArgument(argument);
    }
}

void TMainForm::ShowAtStart()
{
    m_placement->ArrangeSideButtons();
    // "StartSmall": the keyboard window is never shown, only the small-mode window. Otherwise the
    // window is mapped first, in its colour; its side buttons and panel are shown and the keys built
    // and drawn from the event loop right after, before the first paint.
    if (m_options.StartSmall)
        m_smallMode->EnterSmallMode();
    else
        ShowBeforeChildren(*this);
    m_focusTracker->StartFocusTimer();
}

void TMainForm::ShowStartUpInfo()
{
    if (!m_startUpInfo)
        m_startUpInfo = std::make_unique<TStartUpInfoForm>();
    m_startUpInfo->ShowInfo();
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == TLayoutCommandEvent::type()) {
        m_layouts->WMLayoutCommand(static_cast<const TLayoutCommandEvent&>(*event));
        return true;
    }
    return QWidget::event(event);
}

// --- side buttons ---------------------------------------------------------------------------------

void TMainForm::sideButtonReleased(TKwSpeedButton* button)
{
    if (button == m_coolBar1->SmallButton())
        close();
    else // after the release has been handled: the window runs its own event loop
        QMetaObject::invokeMethod(m_actions.get(), &KeyboardActions::RunActionWindow, Qt::QueuedConnection);
}

// --- clicks ---------------------------------------------------------------------------------------

void TMainForm::LetterPanelBeforeLetterClickEx(QObject*, TLetterModel* key, bool)
{
    // Before the panel types the key's value into the mirror.
    if (mirrorNeeded())
        ensureMirrorEdit();
    m_hooks.NotifyBeforeLetterClick(key);
    if (m_delivery->AutoActivate() && !m_delivery->StupidEdit()) {
        const bool running = m_focusTracker->Timer().isActive();
        m_focusTracker->Timer().stop();
        m_delivery->MirrorTargetText();
        if (running)
            m_focusTracker->StartFocusTimer();
    }
}

void TMainForm::LetterPanelLetterClickEx(QObject*, TLetterModel* key, bool controlButton)
{
    // The timer runs again after every click, also when a client had switched it off (SearchEnabled),
    // once the queue has delivered this click and those before it.
    m_focusTracker->Timer().stop();
    m_focusTimerHeld = true;
    // Hook 11 is the click's last step: after its delivery, whenever that ends, with the key itself.
    m_delivery->SimulateLetter(
        key,
        controlButton,
        [this, hookKey = key ? key->WeakReference() : std::weak_ptr<TLetterModel>()](bool delivered) {
            resumeFocusTimer();
            if (delivered)
                m_hooks.NotifyAfterLetterClick(hookKey.lock().get());
        });
}

void TMainForm::resumeFocusTimer()
{
    if (!m_delivery->isBusy() && std::exchange(m_focusTimerHeld, false))
        m_focusTracker->StartFocusTimer();
}

void TMainForm::LetterPanelLoadExternalLayout(const QString&)
{
    m_layouts->ForgetListedLayout();
    m_placement->SetAppBarActive(m_layouts->LayoutOptions().ActAsApplicationBar || m_placement->ActAsApplicationBar());
    m_placement->ApplyLayoutPlacement();
}

void TMainForm::LetterPanelSetInternalLayout(QObject*, int)
{
    m_layouts->ForgetListedLayout();
    const int screenAlign = m_placement->ScreenAlign();
    m_layouts->LayoutOptions().Align = static_cast<TAlign>(std::clamp(screenAlign, 0, 6));
    m_placement->SetScreenAlign(screenAlign);
    m_letterPanel->MarginLeft = m_letterPanel->MarginTop = m_letterPanel->MarginWidth = m_letterPanel->MarginHeight = 0;
    m_letterPanel->SetColor(clBtnFace);
    m_letterPanel->AutoUpperCaption = m_autoUpperCaption;
    m_placement->SetAppBarActive(m_placement->ActAsApplicationBar());
    m_placement->ApplyLayoutPlacement();
}

// --- window life ----------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TMainForm::FormShow()
{
    if (mirrorNeeded())
        ensureMirrorEdit();
    m_focusTracker->KeepOnTop();
    m_hooks.BuildServiceHooks();
    // From the event loop, after the window is on the screen.
    m_feedback->Prepare();
    m_coolBar1->SmallButton()->setToolTip(tr("Rechtsklick = ENDE"));
    m_coolBar1->UpButton()->setToolTip(tr("Rechtsklick zum Ändern des Layouts"));
    m_coolBar1->DownButton()->setToolTip(tr("Rechtsklick zum Ändern des Layouts"));
    m_placement->WindowShown();
}

void TMainForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A window that is minimised is hidden for Qt as well; it keeps its edge and its keys.
    if (isMinimized())
        return;
    FormHide();
}

void TMainForm::FormHide()
{
    m_feedback->Release();
    m_placement->WindowHidden();
    // The always-running services run while the keyboard is shown; the next show starts them again.
    m_hooks.ClearServiceHooks();
    // A hidden keyboard holds no keys: a user who works only with the mouse could not let go of them.
    // After the click that hid it has finished (it may be one of the keys being delivered), and after
    // every click and text queued before the hiding: they are delivered, not dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_delivery->WhenIdle([this] {
                if (!isVisible())
                    m_services.ReleaseHeldKeys();
            });
        },
        Qt::QueuedConnection);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_placement->ArrangeSideButtons();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every modifier the keyboard may hold goes up, so that nothing stays pressed in the target.
    m_delivery->ReleaseAllModifiers();
    m_focusTracker->Timer().stop();
    m_appBarMarker->Deactivate();
    m_smallMode->SmallForm().hide();
    m_smallMode->SmallestForm().hide();
    m_feedback->Close();
    if (m_startUpInfo)
        m_startUpInfo->hide();
    event->accept();
    QCoreApplication::quit();
}
