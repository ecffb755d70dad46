// Actions as a user meets them on the desktop (openbox, real pointer clicks): the action window opened
// by a right click on a side button and a built-in style chosen through it, an action key that hides
// the keyboard while its program runs, and keys that swap the pointer buttons and set them back.
//
// Where a control of the keyboard's windows lies is asked of a twin of that window in this process,
// never put on the screen and laid out at the size of the program's window: the same code, style and
// fonts on the same display place the control alike.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "PlacedWindow.h"

#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/TActionForm.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "layout/BuiltinPictures.h"
#include "layout/OrvexShared.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterPanel.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// One row: "hide" starts `sleep 2` hidden behind the smallest window, "swap" and "normal" set the
// pointer buttons.
class ActionLayout
{
public:
    ActionLayout()
    {
        TLetterLineModel* model = m_panel.LetterLineModel();
        model->SetRowCount(0);
        model->SetColCount(0);
        const int line = model->AddLine();
        add(line, "hide", ltAction, "cpwaithide", "sleep", "2");
        add(line, "swap", ltInternalAction, "swap", "swapmousebuttonsaction", "");
        add(line, "normal", ltInternalAction, "normal", "swapmousebuttonsaction", "");
        add(line, "Strg", ltControl, "", "", "");
        add(line, "wait", ltAction, "cpwait", "sleep", "2");
    }
    bool save(const QString& fileName)
    {
        TOXLayoutOptionContainer options;
        return SaveLayoutFile(fileName, options, m_panel);
    }
    const TLetterLineModel& model() const
    {
        return *m_panel.LetterLineModel();
    }
    TLetterModel* key(const char* caption) const
    {
        return findKeyByCaption(model(), caption);
    }

private:
    void add(int line, const char* caption, TLetterType type, const char* value, const char* action, const char* shift)
    {
        auto key = std::make_unique<TLetterModel>();
        key->LetterType = type;
        key->LetterValue = value;
        key->ActionName = action;
        key->ShiftValue = shift;
        key->Caption = key->ShiftCaption = key->AltLCaption = key->AltRCaption = key->ControlCaption = caption;
        key->Lines = m_panel.LetterLineModel();
        m_panel.LetterLineModel()->AddLetter(line, std::move(key));
    }

    TLetterPanel m_panel;
};

// Where the control lies in its window (its middle unless local is given) when the window is as large
// as the program's: the control's twin window takes that size (unless its size is fixed) and lays
// itself out.
QPoint twinPlace(const QWidget& control, QSize programWindow, QPoint local = {})
{
    QWidget* twin = control.window();
    twin->setAttribute(Qt::WA_DontShowOnScreen);
    twin->resize(programWindow);
    twin->show();
    return control.mapTo(twin, local.isNull() ? control.rect().center() : local);
}

} // namespace

class TestVexpadActions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KeyboardSession> m_session;
    QTemporaryDir m_dir;
    ActionLayout m_layout;

    bool start()
    {
        const QString file = m_dir.filePath(QStringLiteral("actions.vxl"));
        if (!m_layout.save(file))
            return false;
        m_session = std::make_unique<KeyboardSession>(kVexpad);
        if (!m_session->start({file})) {
            qWarning().noquote() << m_session->errorString();
            return false;
        }
        return true;
    }
    const XConnection& x() const
    {
        return m_session->x();
    }
    XWindow window(const char* role) const
    {
        return x().findWindowByRole(m_session->vexpad().processId(), role);
    }
    // A real click at a point of a window's client area, handled before this returns.
    void clickIn(XWindow w, QPoint offset, int button = 1)
    {
        // The window manager places a new window after it is mapped, and the keyboard may place it again
        // once its frame is known: a click before lands where the window no longer is.
        const QRect last = placedGeometry(x(), w, kTimeoutMs);
        QVERIFY(last.isValid());
        x().click(last.topLeft() + offset, button);
        QVERIFY(x().waitUntilPointerFree());
        QVERIFY(x().ping(w));
    }

private slots:
    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    void actionWindowChoosesABuiltInStyle()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start());
        const XWindow keyboard = m_session->vexpad().window();
        const QByteArray before = x().pixelHash(keyboard);
        const QRect g = x().geometry(keyboard);
        // A right click on the down button of the side bar, which stands at the window's left edge.
        SideButtonBar twinBar;
        twinBar.Arrange(g.height(), true);
        x().click(g.topLeft() + twinBar.DownButton()->geometry().center(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(window("frmActions") != 0, kTimeoutMs);
        const XWindow actions = window("frmActions");
        QCOMPARE(x().title(actions), QStringLiteral("Aktionen"));
        QTRY_VERIFY_WITH_TIMEOUT(!x().isViewable(keyboard), kTimeoutMs);
        QVERIFY(x().ping(actions));

        // "internes Layout wählen..."
        // On a loaded server openbox now and then swallows the first click on a freshly mapped dialog; a
        // user clicks again, and so does the test.
        TActionForm twinActions;
        const QPoint internalLayout =
            twinPlace(*twinActions.button("internalLayoutPushButton"), x().geometry(actions).size());
        for (int attempt = 0; attempt < 3 && window("frmInternalLayouts") == 0; ++attempt) {
            clickIn(actions, internalLayout);
            (void)QTest::qWaitFor(
                [this] {
                    return window("frmInternalLayouts") != 0;
                },
                4000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(window("frmInternalLayouts") != 0, kTimeoutMs);
        const XWindow layouts = window("frmInternalLayouts");
        QCOMPARE(x().title(layouts), QStringLiteral("Internes Tastaturlayout wählen"));
        QVERIFY(x().ping(layouts));
        // The fourth line (the number pad with a decimal point), then "Übernehmen". The built-in styles
        // head the list whatever else it holds.
        TInternalLayoutsForm twinLayouts;
        twinLayouts.SetImageLists(&BuiltinImageList16(), &BuiltinImageList32());
        twinLayouts.Fill({});
        QVERIFY(twinLayouts.LayoutsListBox()->count() >= TInternalLayoutsForm::StyleCount);
        const QPoint accept = twinPlace(*twinLayouts.OKButton(), x().geometry(layouts).size());
        const QListWidget& twinList = *twinLayouts.LayoutsListBox();
        const QPoint fourthLine =
            twinList.viewport()->mapTo(&twinLayouts, twinList.visualItemRect(twinList.item(3)).center());
        // As with the action window: clicked again while it stays open (a click openbox swallowed). The
        // window closes on "Übernehmen": nothing left to ping. It never takes the focus.
        QCOMPARE(x().activeWindow(), XWindow(m_session->target().window()));
        for (int attempt = 0; attempt < 3 && window("frmInternalLayouts") != 0; ++attempt) {
            clickIn(layouts, fourthLine);
            x().click(x().geometry(layouts).topLeft() + accept);
            (void)QTest::qWaitFor(
                [this] {
                    return window("frmInternalLayouts") == 0;
                },
                4000);
        }

        QTRY_VERIFY_WITH_TIMEOUT(x().isViewable(keyboard), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window("frmActions") == 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!x().pixelHash(keyboard).isEmpty() && x().pixelHash(keyboard) != before, kTimeoutMs);
    }

    void hiddenWhileItsProgramRuns()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start());
        const XWindow keyboard = m_session->vexpad().window();
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("hide")));
        QTRY_VERIFY_WITH_TIMEOUT(!x().isViewable(keyboard), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window("frmSmallest") != 0, kTimeoutMs);
        // Back when `sleep 2` has ended.
        QTRY_VERIFY_WITH_TIMEOUT(x().isViewable(keyboard), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window("frmSmallest") == 0, kTimeoutMs);
        QVERIFY(m_session->focusProblem().isEmpty());
    }

    // A held Ctrl (the "Strg" mode) is let go before an action key starts its program: the program gets
    // the user's keys without it, and the mode key works as before once the wait is over.
    void anActionKeyLetsGoOfTheModifiersFirst()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start());
        const auto controlHeld = [this] {
            return x().keyNames(x().keysDown()).join(QLatin1Char(' ')).contains(QStringLiteral("Control_L("));
        };
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("Strg")));
        QTRY_VERIFY_WITH_TIMEOUT(controlHeld(), kTimeoutMs);
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("wait")));
        const qint64 pid = m_session->vexpad().processId();
        QTRY_VERIFY_WITH_TIMEOUT(childProcessNamed(pid, "sleep") != 0, kTimeoutMs);
        // While the program runs.
        QVERIFY2(!controlHeld(), qPrintable(x().keyNames(x().keysDown()).join(' ')));
        QTRY_VERIFY_WITH_TIMEOUT(childProcessNamed(pid, "sleep") == 0, kTimeoutMs);
        QVERIFY(m_session->waitUntilKeyboardIdle());
        // The wait is over: Strg holds Ctrl again, and lets it go.
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("Strg")));
        QTRY_VERIFY_WITH_TIMEOUT(controlHeld(), kTimeoutMs);
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("Strg")));
        QTRY_VERIFY_WITH_TIMEOUT(!controlHeld(), kTimeoutMs);
    }

    void swapKeysChangeThePointerMapping()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start());
        const QList<int> normal = x().pointerMapping();
        QVERIFY(normal.size() >= 3);
        QCOMPARE(normal.mid(0, 3), (QList<int>{1, 2, 3}));
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("swap")));
        QTRY_COMPARE_WITH_TIMEOUT(x().pointerMapping().mid(0, 3), (QList<int>{3, 2, 1}), kTimeoutMs);
        // The first button now clicks as the right one, which the keys take as well.
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("normal")));
        QTRY_COMPARE_WITH_TIMEOUT(x().pointerMapping(), normal, kTimeoutMs);
    }
};

QTEST_MAIN(TestVexpadActions)
#include "TestVexpadActions.moc"
