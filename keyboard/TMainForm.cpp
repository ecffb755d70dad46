#include "keyboard/TMainForm.h"

#include "keyboard/LetterModelKeyboard.h"
#include "keyboard/LineEditTextMirror.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "layout/BuiltinPictures.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "layout/TKwSpeedButton.h"
#include "persistence/AsciiCase.h"
#include "persistence/TClassSaveString.h"
#include "persistence/Windows1252.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcKeyboard, "orvex.keyboard")

namespace {

constexpr int kSideBarWidth = 41;

enum class Arrow
{
    Up,
    Down,
    Left,
    Right,
};

// The two pictures of a side button (normal and disabled) side by side, on white, which the button
// takes as its transparent colour.
QImage sideButtonGlyph(Arrow arrow)
{
    const int size = 16;
    QImage image(2 * size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 2; ++i) {
        p.save();
        p.translate(i * size + size / 2.0, size / 2.0);
        p.rotate(arrow == Arrow::Up ? 0 : arrow == Arrow::Right ? 90 : arrow == Arrow::Down ? 180 : 270);
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(Qt::black) : QColor(128, 128, 128));
        // A double arrow: two chevrons.
        for (double y : {-5.0, 0.0}) {
            QPolygonF chevron({QPointF(-6, y + 5),
                               QPointF(0, y - 1),
                               QPointF(6, y + 5),
                               QPointF(6, y + 7.5),
                               QPointF(0, y + 1.5),
                               QPointF(-6, y + 7.5)});
            p.drawPolygon(chevron);
        }
        p.restore();
    }
    return image;
}

} // namespace

TMainForm::TMainForm(PlatformServices& platform, QStringList arguments, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_arguments(std::move(arguments))
{
    setWindowTitle(tr("Tastatur"));
    setObjectName(QStringLiteral("keyboardWindow"));
    // Topmost, borderless and never activated by a click: the program being typed into keeps the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    createComponents();

    RegisterBuiltInLayouts();
    BuildLayoutList();

    // What the form does when it has been created.
    m_delivery->CurrentWindowHandle = 0;
    m_delivery->CurrentFocusHandle = 0;
    m_delivery->SimulateKind = VKBSK_SYSTEMSIMULATION;
    m_delivery->AutoActivate = false;
    setGeometry(0, 0, m_storedWidth, m_storedClientHeight);
}

TMainForm::~TMainForm()
{
    m_timer1.stop();
    m_hooks.ClearServiceHooks();
    m_currentLayoutIndex = -1;
    m_builtInLayouts.clear();
    m_layoutList.clear();
}

void TMainForm::createComponents()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_coolBar1 = new QWidget(this);
    m_coolBar1->setObjectName(QStringLiteral("sideButtonsWidget"));
    m_coolBar1->setFixedWidth(kSideBarWidth);
    m_speedButton1 = new TKwSpeedButton(m_coolBar1);
    m_speedButton2 = new TKwSpeedButton(m_coolBar1);
    m_speedButton3 = new TKwSpeedButton(m_coolBar1);
    m_speedButton1->setObjectName(QStringLiteral("moveUpSpeedButton"));
    m_speedButton2->setObjectName(QStringLiteral("smallModeSpeedButton"));
    m_speedButton3->setObjectName(QStringLiteral("moveDownSpeedButton"));
    for (TKwSpeedButton* b : {m_speedButton1, m_speedButton2, m_speedButton3}) {
        b->setFlat(true);
        b->setGeometry(0, 0, kSideBarWidth - 1, 20);
        connect(b,
                &TKwSpeedButton::mouseReleased,
                this,
                [this, b](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
                    sideButtonReleased(b, button);
                });
    }
    m_speedButton2->setCaption(QStringLiteral("\u25A1"));
    connect(m_speedButton1, &TKwSpeedButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(m_speedButton2, &TKwSpeedButton::clicked, this, &TMainForm::SpeedButton2Click);
    connect(m_speedButton3, &TKwSpeedButton::clicked, this, &TMainForm::SpeedButton3Click);
    layout->addWidget(m_coolBar1);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("mirrorLineEdit"));
    m_edit->hide();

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
    m_letterPanel->SetSimpleEdit(m_edit);
    m_letterPanel->SetImageList16(&BuiltinImageList16());
    m_letterPanel->SetImageList32(&BuiltinImageList32());
    m_letterPanel->SetStyle(lpsTypewriter);
    m_letterPanel->Loaded();
    layout->addWidget(m_letterPanel, 1);

    m_mirror = std::make_unique<LineEditTextMirror>(*m_edit);
    m_delivery = std::make_unique<KeyDelivery>([panel = m_letterPanel] {
        return ModesOfPanel(*panel);
    },
                                               *m_mirror,
                                               *m_platform.keyInjector,
                                               *m_platform.keyMessageSender,
                                               *m_platform.controlText,
                                               *m_platform.windowSystem,
                                               m_hooks);
    m_delivery->onInternalAction = [this](TLetterModel* key, bool controlButton) {
        ExecuteInternalAction(key, controlButton);
    };
    m_delivery->onIdle = [this] {
        if (std::exchange(m_focusTimerHeld, false))
            StartFocusTimer();
    };

    m_letterPanel->OnBeforeLetterClickEx = [this](QObject* s, TLetterModel* k, bool c) {
        LetterPanelBeforeLetterClickEx(s, k, c);
    };
    m_letterPanel->OnLetterClickEx = [this](QObject* s, TLetterModel* k, bool c) {
        LetterPanelLetterClickEx(s, k, c);
    };
    m_letterPanel->OnToggleClick = [](QObject*, TLetterModel*, bool) {};
    m_letterPanel->OnSetInternalLayout = [this](QObject* s, TLetterPanelStyle style) {
        LetterPanelSetInternalLayout(s, style);
    };
    m_letterPanel->OnLoadExternalLayout = [this](const QString& fileName) {
        LetterPanelLoadExternalLayout(fileName);
    };

    m_timer1.setObjectName(QStringLiteral("focusTimer"));
    connect(&m_timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
}

// --- options and command line ---------------------------------------------------------------------

void TMainForm::ReadOptions()
{
    const bool haveArgument = !m_arguments.isEmpty();
    m_options = KeyboardOptions::read(!haveArgument);
    for (const QString& problem : m_options.Problems)
        qCWarning(lcKeyboard).noquote() << problem;
    const KeyboardOptions& o = m_options;

    m_delivery->StupidEdit = o.StupidEdit;
    m_delivery->RepeatedSimulation = o.RepeatedSimulation;
    m_letterPanel->UniCode = o.UseUniCode;
    m_delivery->SimulateKind = static_cast<std::uint8_t>(o.SimulateKind);
    m_delivery->PostMessageDelay = o.PostMessageDelay;
    m_timer1.setInterval(o.FocusIntervall);
    m_autoBringToFront = o.AutoBringToFront;
    applyBorderStyle();
    m_storedLeft = o.Left;
    m_storedTop = o.Top;
    m_storedWidth = o.Width;
    m_storedClientHeight = o.ClientHeight;
    m_screenAlign = o.ScreenAlign;
    m_autoUpperCaption = o.AutoUpperCaption;

    SetScreenAlign(m_screenAlign);
    m_letterPanel->AutoUpperCaption = m_autoUpperCaption;

    SetAutoActivate(o.AutoActivate);
    m_delivery->RealControls = o.RealControls;
    m_coolBar1->setVisible(o.LeftMoveButtonsVisible);
    m_actAsApplicationBar = o.ActAsApplicationBar;
    m_appBarActive = o.ActAsApplicationBar;
    m_transparency = o.Transparency;
    applyTransparency();
    ApplyNoActivateStyle();
    m_logonMode = false;

    if (!haveArgument) {
        m_letterPanel->SetKeyboardLayoutFilename(o.KeyboardLayoutFilename);
        const int n = o.LetterStyle;
        if (n > lpsStandardFrench) {
            PostLayoutSelection(n - (lpsStandardFrench + 1));
        } else {
            m_letterPanel->SetStyle(static_cast<TLetterPanelStyle>(n));
            if (n == lpsOwner && QFileInfo(o.KeyboardLayoutFilename).isFile())
                LoadLayoutFile(o.KeyboardLayoutFilename);
            else if (n == lpsOwner)
                qCWarning(lcKeyboard).noquote()
                    << tr("Die Layoutdatei \"%1\" gibt es nicht.").arg(o.KeyboardLayoutFilename);
            RefreshLayout();
        }
        RememberLayoutText();
        return;
    }

    const QString argument = m_arguments.first();
    const QString lower = argument.toLower();
    if (lower == QLatin1String("logon")) {
        SetLayoutByUniqueId(QLatin1String(BuiltInLayoutId::Logon));
        m_logonMode = true;
    } else if (lower == QLatin1String("logonbar")) {
        const bool kept = m_actAsApplicationBar;
        m_actAsApplicationBar = true;
        SetLayoutByUniqueId(QLatin1String(BuiltInLayoutId::Logon));
        // The posted layout is loaded now, while the flag asks for docking.
        QCoreApplication::sendPostedEvents(this, TLayoutCommandEvent::type());
        m_actAsApplicationBar = kept;
        m_logonMode = true;
    } else if (QFileInfo(argument).isFile()) {
        LoadLayoutFile(argument);
    } else if (!SetLayoutByUniqueId(argument)) {
        qCWarning(lcKeyboard).noquote()
            << tr("\"%1\" ist weder eine Layoutdatei noch die Kennung eines Layouts.").arg(argument);
    }
}

void TMainForm::applyBorderStyle()
{
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    if (!m_delivery->AutoActivate)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (!m_options.KeyboardMoveAble)
        flags |= Qt::FramelessWindowHint;
    const bool visible = isVisible();
    const QRect bounds = geometry();
    setWindowFlags(flags);
    // A window that may be moved but not resized keeps the size the keyboard gives it.
    m_fixedSize = m_options.KeyboardMoveAble && !m_options.KeyboardResizeAble;
    if (!m_fixedSize) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    setBounds(bounds);
    if (visible)
        show();
}

void TMainForm::applyTransparency()
{
    setWindowOpacity(m_transparency >= 255 ? 1.0 : m_transparency / 255.0);
}

void TMainForm::ApplyNoActivateStyle()
{
    if (m_delivery->AutoActivate)
        return;
    setAttribute(Qt::WA_X11DoNotAcceptFocus, true);
    if (QWindow* w = windowHandle())
        w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    applyTransparency();
}

void TMainForm::SetAutoActivate(bool value)
{
    m_delivery->AutoActivate = value;
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !value);
    // Changing the widget's flags would recreate (and hide) a shown window: a live window gets the
    // flag on its native window.
    if (QWindow* w = windowHandle())
        w->setFlag(Qt::WindowDoesNotAcceptFocus, !value);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !value);
}

// --- layout list and layout command ---------------------------------------------------------------

void TMainForm::RegisterBuiltInLayouts()
{
    m_builtInLayouts.clear();
    const struct
    {
        const char* resource;
        const char* name;
        const char* id;
    } builtIn[] = {
        {"intern_standard1VXL", QT_TR_NOOP("Standard1"), BuiltInLayoutId::Standard1},
        {"intern_demo1VXL", QT_TR_NOOP("Demo1"), BuiltInLayoutId::Demo1},
        {"intern_logonVXL", QT_TR_NOOP("Windows-Anmeldung"), BuiltInLayoutId::Logon},
    };
    for (const auto& b : builtIn) {
        m_builtInLayouts.push_back({tr(b.name), ReadBuiltInLayoutText(QLatin1String(b.resource)), QLatin1String(b.id)});
    }
}

void TMainForm::BuildLayoutList()
{
    m_layoutList = m_builtInLayouts;
    for (const PlugInHookPoints::ProvidedLayout& p : m_hooks.AskLayoutProviders()) {
        const QString name = p.DisplayName.isEmpty() ? tr("<unbekannter Layoutname>") : p.DisplayName;
        m_layoutList.push_back({name, unicodeToAnsi(p.LayoutText), p.UniqueId});
    }
}

void TMainForm::PostLayoutSelection(int index)
{
    if (index < 0 || index >= static_cast<int>(m_layoutList.size()) || index > 0xFFFF)
        return;
    QCoreApplication::postEvent(this,
                                new TLayoutCommandEvent(TLayoutCommandEvent::LoadListed,
                                                        static_cast<std::uint16_t>(index),
                                                        m_layoutList[static_cast<std::size_t>(index)].LayoutText));
}

bool TMainForm::SetLayoutByUniqueId(const QString& uniqueId)
{
    for (std::size_t i = 0; i < m_layoutList.size(); ++i) {
        if (m_layoutList[i].UniqueId == uniqueId) {
            if (m_layoutList[i].LayoutText.empty())
                return false;
            PostLayoutSelection(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == TLayoutCommandEvent::type()) {
        WMLayoutCommand(static_cast<const TLayoutCommandEvent&>(*event));
        return true;
    }
    return QWidget::event(event);
}

void TMainForm::WMLayoutCommand(const TLayoutCommandEvent& command)
{
    try {
        switch (command.Command) {
        case TLayoutCommandEvent::SetStyle:
            m_currentLayoutIndex = -1;
            if (command.Argument <= lpsStandardFrench)
                m_letterPanel->SetStyle(static_cast<TLetterPanelStyle>(command.Argument));
            RefreshLayout();
            break;
        case TLayoutCommandEvent::LoadText:
            m_currentLayoutIndex = -1;
            loadLayoutText(command.Text, false);
            break;
        case TLayoutCommandEvent::LoadListed:
            // The index names the layout shown: a text that fails to load leaves the old one shown.
            if (loadLayoutText(command.Text, true))
                m_currentLayoutIndex = command.Argument;
            break;
        case TLayoutCommandEvent::LoadFile: {
            m_currentLayoutIndex = -1;
            const QString fileName = ansiToUnicode(command.Text);
            if (QFileInfo(fileName).isFile())
                LoadLayoutFile(fileName);
            break;
        }
        case TLayoutCommandEvent::ReloadRemembered:
            if (!m_rememberedLayoutText.empty()) {
                m_currentLayoutIndex = -1;
                const AnsiString text = m_rememberedLayoutText;
                loadLayoutText(text, true);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcKeyboard) << "layout command failed:" << e.what();
    }
}

bool TMainForm::loadLayoutText(const AnsiString& text, bool remember)
{
    TClassSaveString stream(text);
    if (LoadLayoutFromStream(stream, remember))
        return true;
    qCWarning(lcKeyboard) << "the layout text could not be loaded";
    return false;
}

bool TMainForm::LoadLayoutFromStream(TClassSaveStream& stream, bool remember)
{
    m_currentLayoutIndex = -1;
    const int previousAlign = m_currentAlign;
    m_currentAlign = m_screenAlign;
    const float previousRatio = m_layoutOptions.AspectRatio;
    m_layoutOptions.AspectRatio = 0;
    if (!LoadLayoutWithOptions(stream, m_layoutOptions, *m_letterPanel)) {
        m_currentAlign = previousAlign;
        m_layoutOptions.AspectRatio = previousRatio;
        return false;
    }
    if (remember)
        RememberLayoutText();
    return true;
}

bool TMainForm::LoadLayoutFile(const QString& fileName)
{
    QString why;
    try {
        TClassSaveStream stream(fileName, fmOpenRead);
        if (LoadLayoutFromStream(stream, true))
            return true;
        // A file that opens but holds no layout: say so, with the reader's first complaints.
        why = stream.Errors.isEmpty() ? tr("Die Datei enthält kein gültiges Layout.")
                                      : stream.Errors.mid(0, 5).join(QStringLiteral("; "));
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    qCWarning(lcKeyboard).noquote() << tr("Das Layout \"%1\" konnte nicht geladen werden: %2").arg(fileName, why);
    return false;
}

bool TMainForm::SaveLayoutFile(const QString& fileName)
{
    return m_letterPanel->SaveLayoutToFile(fileName);
}

void TMainForm::RememberLayoutText()
{
    TClassSaveString stream;
    m_rememberedLayoutText = m_letterPanel->SaveLayoutToStream(stream) ? stream.Text : AnsiString();
}

void TMainForm::RefreshLayout()
{
    m_letterPanel->RebuildLetterButtons();
    RefreshToggleStates();
    // The swap toggles show whether the mouse buttons are swapped; reading that comes with the
    // mouse-button action.
    UpdateSwapMouseToggles(false);
}

void TMainForm::UpdateSwapMouseToggles(bool active)
{
    for (QWidget* control : m_letterPanel->LetterButtons()) {
        auto* button = qobject_cast<TLetterSpeedButton*>(control);
        if (button && button->LetterModel() && button->LetterModel()->LetterType == ltToggleAction
            && lowerAscii(button->LetterModel()->ActionName) == InternalAction::SwapMouseButtons)
            button->SetActive(active);
    }
    m_letterPanel->update();
}

void TMainForm::RefreshToggleStates()
{
    try {
        for (QWidget* control : m_letterPanel->LetterButtons()) {
            auto* button = qobject_cast<TLetterSpeedButton*>(control);
            if (!button || !button->LetterModel())
                continue;
            bool active = button->Active();
            const bool changed = m_hooks.QueryToggleState(button->LetterModel(), active);
            button->ApplyModelLook();
            if (changed)
                button->SetActive(active);
        }
    } catch (const std::exception& e) {
        qCWarning(lcKeyboard) << "refreshing the toggle states stopped:" << e.what();
    }
    m_letterPanel->update();
}

// --- placement ------------------------------------------------------------------------------------

QRect TMainForm::availableScreen() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TMainForm::setBounds(const QRect& bounds)
{
    if (m_fixedSize)
        setFixedSize(bounds.size());
    setGeometry(bounds);
}

void TMainForm::SetScreenAlign(int align)
{
    m_currentAlign = align;
    const QRect screen = availableScreen();
    switch (align) {
    case alTop:
        setBounds({screen.left(), screen.top(), screen.width(), m_storedClientHeight});
        break;
    case alBottom:
        setBounds({screen.left(), screen.bottom() + 1 - m_storedClientHeight, screen.width(), m_storedClientHeight});
        break;
    case alLeft:
        setBounds({screen.left(), screen.top(), m_storedWidth, screen.height()});
        break;
    case alRight:
        setBounds({screen.right() + 1 - m_storedWidth, screen.top(), m_storedWidth, screen.height()});
        break;
    default:
        setBounds({m_storedLeft, m_storedTop, m_storedWidth, m_storedClientHeight});
        break;
    }
}

void TMainForm::ApplyLayoutPlacement()
{
    const int align = m_layoutOptions.Align;
    if (align != alNone) {
        SetScreenAlign(align);
        const double r = m_layoutOptions.AspectRatio;
        if (r > 0) {
            const QRect screen = availableScreen();
            // A ratio far from 1 would give sizes beyond any screen (and beyond int).
            const auto size = [](double v) {
                return static_cast<int>(std::clamp(std::nearbyint(v), 1.0, 100000.0));
            };
            switch (m_currentAlign) {
            case alLeft:
                setBounds({x(), y(), size(height() * r), height()});
                break;
            case alRight: {
                const int w = size(height() * r);
                setBounds({screen.right() + 1 - w, y(), w, height()});
                break;
            }
            case alBottom: {
                const int h = size(width() / r);
                setBounds({x(), screen.bottom() + 1 - h, width(), h});
                break;
            }
            default:
                setBounds({x(), y(), width(), size(width() / r)});
                break;
            }
        }
    } else {
        setBounds({m_storedLeft, m_storedTop, m_storedWidth, m_storedClientHeight});
    }
    ArrangeSideButtons();
    // Docking as an application bar (m_appBarActive) is done by the application-bar marker, which
    // this keyboard does not have yet.
    RefreshLayout();
}

void TMainForm::ArrangeSideButtons()
{
    const int h = height() / 3;
    m_speedButton1->setGeometry(0, 0, kSideBarWidth - 1, h);
    m_speedButton2->setGeometry(0, h, kSideBarWidth - 1, h);
    m_speedButton3->setGeometry(0, 2 * h, kSideBarWidth - 1, h);
    const bool vertical =
        m_currentAlign == alNone || m_currentAlign == alTop || m_currentAlign == alBottom || m_currentAlign == alCustom;
    m_speedButton1->setGlyph(sideButtonGlyph(vertical ? Arrow::Up : Arrow::Left));
    m_speedButton3->setGlyph(sideButtonGlyph(vertical ? Arrow::Down : Arrow::Right));
}

void TMainForm::SpeedButton1Click()
{
    const QRect screen = availableScreen();
    if (m_currentAlign == alNone || m_currentAlign == alTop || m_currentAlign == alBottom || m_currentAlign == alCustom)
        move(x(), screen.top());
    else
        move(screen.left(), y());
}

void TMainForm::SpeedButton2Click()
{
    // Small mode (the small and smallest windows) is not part of this keyboard yet.
}

void TMainForm::SpeedButton3Click()
{
    const QRect screen = availableScreen();
    if (m_currentAlign == alNone || m_currentAlign == alTop || m_currentAlign == alBottom || m_currentAlign == alCustom)
        move(x(), screen.bottom() + 1 - height() - 1);
    else
        move(screen.right() + 1 - width() - 1, y());
}

void TMainForm::sideButtonReleased(TKwSpeedButton* button, Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::RightButton)
        return;
    if (button == m_speedButton2)
        close();
    // The right button on the other two opens the action window, which this keyboard does not have yet.
}

void TMainForm::KeepOnTop()
{
    if (isVisible())
        raise();
}

WindowHandle TMainForm::ProbeFocusWindow()
{
    return m_platform.windowSystem->focusWindow();
}

void TMainForm::Timer1Timer()
{
    m_timer1.stop();
    const WindowHandle own = static_cast<WindowHandle>(winId());
    if (m_delivery->AutoActivate) {
        const WindowHandle foreground = m_platform.windowSystem->foregroundWindow();
        if (foreground != 0 && foreground != own) {
            m_delivery->CurrentWindowHandle = foreground;
            const WindowHandle c = ProbeFocusWindow();
            // A click on the keyboard gives it the input focus a moment before the window manager
            // names it the active window: the keyboard's own window is never the target's focus.
            if (c != 0 && c != own && c != m_delivery->CurrentFocusHandle) {
                m_delivery->CurrentFocusHandle = c;
                if (m_delivery->StupidEdit)
                    m_edit->clear();
            }
        }
    }
    if (m_autoBringToFront)
        KeepOnTop();
    StartFocusTimer();
}

void TMainForm::StartFocusTimer()
{
    if (m_timer1.interval() > 0)
        m_timer1.start();
}

// --- clicks ---------------------------------------------------------------------------------------

void TMainForm::LetterPanelBeforeLetterClickEx(QObject*, TLetterModel* key, bool)
{
    m_hooks.NotifyBeforeLetterClick(key);
    if (m_delivery->AutoActivate && !m_delivery->StupidEdit) {
        const bool running = m_timer1.isActive();
        m_timer1.stop();
        m_delivery->MirrorTargetText();
        if (running)
            StartFocusTimer();
    }
}

void TMainForm::LetterPanelLetterClickEx(QObject*, TLetterModel* key, bool controlButton)
{
    const bool running = m_timer1.isActive() || m_focusTimerHeld;
    m_timer1.stop();
    m_delivery->SimulateLetter(key, controlButton);
    if (running && m_delivery->isBusy())
        m_focusTimerHeld = true;
    else if (running)
        StartFocusTimer();
    m_hooks.NotifyAfterLetterClick(key);
}

void TMainForm::ExecuteInternalAction(TLetterModel* key, bool controlButton)
{
    // Giving up the application bar before hook 15 comes with the application-bar marker.
    if (!m_hooks.AskBeforeAction(key, controlButton))
        return;
    const AnsiString& action = key->ActionName;
    const QRect screen = availableScreen();
    if (action == InternalAction::CloseKeyboard) {
        // Posted: the click that asked for it finishes first.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (action == InternalAction::HideKeyboard) {
        hide();
    } else if (action == InternalAction::MinimizeKeyboard) {
        showMinimized();
    } else if (action == InternalAction::MaximizeKeyboard) {
        showMaximized();
    } else if (action == InternalAction::NormalizeKeyboard) {
        showNormal();
    } else if (action == InternalAction::MoveLeft) {
        move(screen.left(), y());
    } else if (action == InternalAction::MoveTop) {
        move(x(), screen.top());
    } else if (action == InternalAction::MoveRight) {
        move(screen.right() + 1 - width(), y());
    } else if (action == InternalAction::MoveBottom) {
        move(x(), screen.bottom() + 1 - height());
    } else if (action == InternalAction::ChangeLayout) {
        const TChangeLayoutFields f = ReadChangeLayoutAction(*key);
        auto post = [this](std::uint16_t command, std::uint16_t argument, AnsiString text) {
            QCoreApplication::postEvent(this, new TLayoutCommandEvent(command, argument, std::move(text)));
        };
        switch (f.What) {
        case TChangeLayoutFields::Style:
            if (f.StyleNumber >= 0 && f.StyleNumber <= 0xFFFF)
                post(TLayoutCommandEvent::SetStyle, static_cast<std::uint16_t>(f.StyleNumber), {});
            break;
        case TChangeLayoutFields::File:
            post(TLayoutCommandEvent::LoadFile, 0, f.Text);
            break;
        case TChangeLayoutFields::Builtin:
            post(TLayoutCommandEvent::LoadText, 0xFFFF, f.Text);
            break;
        case TChangeLayoutFields::Self:
            post(TLayoutCommandEvent::ReloadRemembered, 0, {});
            break;
        case TChangeLayoutFields::Nothing:
            break;
        }
    } else {
        // Small mode, the layout dialogs, Ctrl+Alt+Del and the mouse buttons come with the windows
        // and desktop facilities they need; until then plug-ins are told, as for any other name.
        m_hooks.NotifyPlugInAction(key, controlButton);
    }
}

void TMainForm::LetterPanelLoadExternalLayout(const QString&)
{
    m_currentLayoutIndex = -1;
    m_appBarActive = m_layoutOptions.ActAsApplicationBar || m_actAsApplicationBar;
    ApplyLayoutPlacement();
}

void TMainForm::LetterPanelSetInternalLayout(QObject*, int)
{
    m_currentLayoutIndex = -1;
    m_layoutOptions.Align = static_cast<TAlign>(std::clamp(m_screenAlign, 0, 6));
    SetScreenAlign(m_screenAlign);
    m_letterPanel->MarginLeft = m_letterPanel->MarginTop = m_letterPanel->MarginWidth = m_letterPanel->MarginHeight = 0;
    m_letterPanel->SetColor(clBtnFace);
    m_letterPanel->AutoUpperCaption = m_autoUpperCaption;
    m_appBarActive = m_actAsApplicationBar;
    ApplyLayoutPlacement();
}

// --- window life ----------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    KeepOnTop();
    m_speedButton2->setToolTip(tr("Rechtsklick = ENDE"));
    // The hint "Rechtsklick zum Ändern des Layouts" of the other two buttons comes with the action
    // window that their right click opens.
    m_hooks.BuildServiceHooks();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeSideButtons();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every modifier the keyboard may hold goes up, so that nothing stays pressed in the target.
    m_delivery->ReleaseAllModifiers();
    m_timer1.stop();
    event->accept();
    QCoreApplication::quit();
}
