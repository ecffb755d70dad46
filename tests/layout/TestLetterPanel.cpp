// The keyboard panel: key layout geometry, modifier modes and captions, click events and their order.
#include "layout/LetterPanel.h"
#include "layout/PanelKeyControls.h"
#include "persistence/TClassSaveString.h"
#include "persistence/UniCodeTools.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>

Q_DECLARE_METATYPE(TLetterType)

namespace {

// Builds a panel whose layout has the given rows of (caption, type, width) keys.
struct KeySpec
{
    const char* caption;
    TLetterType type = ltSimpleKey;
    int width = 1;
};

// Shows the panel at its size, so that no resize event is still pending that would rebuild the key
// controls behind a test's back.
void showAt(TLetterPanel& panel, int w, int h)
{
    panel.resize(w, h);
    panel.show();
    QCoreApplication::processEvents();
}

void setRows(TLetterPanel& panel, const std::vector<std::vector<KeySpec>>& rows)
{
    TLetterLineModel& m = *panel.LetterLineModel();
    panel.ClearLetterButtons();
    m.Clear();
    for (const auto& row : rows) {
        const int r = m.AddLine();
        for (const KeySpec& k : row) {
            auto key = panel.CreateCaptionLetter(k.caption, k.caption, k.type);
            key->WidthScale = k.width;
            m.AddLetter(r, std::move(key));
        }
    }
    panel.RebuildLetterButtons();
}

TLetterSpeedButton* buttonAt(TLetterPanel& panel, int index)
{
    return qobject_cast<TLetterSpeedButton*>(panel.LetterButtons().at(static_cast<std::size_t>(index)));
}

// Records every event of a panel as a short text, in the order raised.
struct EventLog
{
    QStringList events;
    void attach(TLetterPanel& p)
    {
        auto flag = [](bool b) {
            return b ? QStringLiteral("(True)") : QStringLiteral("(False)");
        };
        p.OnLetterClick = [this](QObject*) {
            events << "OnLetterClick";
        };
        p.OnLetterNoneClick = [=, this](QObject*, TLetterModel*, bool f) {
            events << "OnLetterNoneClick" + flag(f);
        };
        p.OnLetterClickEx = [=, this](QObject*, TLetterModel*, bool f) {
            events << "OnLetterClickEx" + flag(f);
        };
        p.OnBeforeLetterClickEx = [=, this](QObject*, TLetterModel*, bool f) {
            events << "OnBeforeLetterClickEx" + flag(f);
        };
        p.OnToggleClick = [=, this](QObject*, TLetterModel*, bool on) {
            events << "OnToggleClick" + flag(on);
        };
        p.OnToggleActionClick = [=, this](QObject*, TLetterModel*, bool on) {
            events << "OnToggleActionClick" + flag(on);
        };
        p.OnModeChanged = [this](QObject*) {
            events << "OnModeChanged";
        };
        p.OnEnterClick = [this](QObject*) {
            events << "OnEnterClick";
        };
        p.OnBackSpaceClick = [this](QObject*) {
            events << "OnBackSpaceClick";
        };
        p.OnTabClick = [this](QObject*) {
            events << "OnTabClick";
        };
        p.OnActionButtonClick = [this](QObject*, TLetterModel*, TLetterSpeedButton*) {
            events << "OnActionButtonClick";
        };
        p.OnLetterDoubleClickEx = [this](QObject*, TLetterModel*, bool) {
            events << "OnLetterDoubleClickEx";
        };
    }
};

} // namespace

class TestLetterPanel : public QObject
{
    Q_OBJECT

private slots:
    void newPanel()
    {
        TLetterPanel panel;
        QCOMPARE(panel.Style(), lpsTypewriter);
        QCOMPARE(panel.LetterLineModel()->LineCount(), 4);
        QVERIFY(panel.LetterButtons().empty());
        QCOMPARE(panel.ActiveColorToggle(), 11801620);
        QCOMPARE(panel.ClickButtons(), Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
    }

    void workedGeometryExample()
    {
        TLetterPanel panel;
        showAt(panel, 600, 200);
        panel.MarginLeft = 2;
        panel.MarginTop = 3;
        panel.MarginWidth = 4;
        panel.MarginHeight = 5;
        setRows(panel, {{{"1"}, {"2"}, {"3", ltSimpleKey, 2}}, {{"x"}}, {{"y"}}, {{"z1"}, {"z2"}}});
        QCOMPARE(buttonAt(panel, 0)->geometry(), QRect(2, 3, 144, 42));
        QCOMPARE(buttonAt(panel, 1)->geometry(), QRect(152, 3, 144, 42));
        QCOMPARE(buttonAt(panel, 2)->geometry(), QRect(302, 3, 294, 42));
        QCOMPARE(buttonAt(panel, 5)->geometry().top(), 153);
        QCOMPARE(buttonAt(panel, 5)->height(), 42);
        QCOMPARE(buttonAt(panel, 6)->geometry().right() + 1, 600 - 4);
        for (QWidget* w : panel.LetterButtons())
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    void layoutRules()
    {
        TLetterPanel panel;
        showAt(panel, 600, 100);
        setRows(panel, {{{"a"}, {"b", ltSimpleKey, 4}, {"c"}}, {}, {{"d"}}});
        // 100 / 3 rows: 33 each, the last row takes the rest.
        QCOMPARE(buttonAt(panel, 0)->height(), 33);
        QCOMPARE(buttonAt(panel, 3)->geometry().top(), 66);
        QCOMPARE(buttonAt(panel, 3)->height(), 34);
        QCOMPARE(buttonAt(panel, 1)->width(), 400); // four units of 100
        QCOMPARE(buttonAt(panel, 2)->geometry().right() + 1, 600);
        QCOMPARE(panel.LetterButtons().size(), std::size_t(4)); // the empty row builds nothing

        // Halves round to even: 602 / 4 = 150.5 -> 150, 606 / 4 = 151.5 -> 152.
        showAt(panel, 602, 100);
        setRows(panel, {{{"a"}, {"b"}, {"c"}, {"d"}}});
        QCOMPARE(buttonAt(panel, 1)->x(), 150);
        showAt(panel, 606, 100);
        QCOMPARE(buttonAt(panel, 1)->x(), 152);

        // A layout without rows keeps the controls it had.
        const std::size_t before = panel.LetterButtons().size();
        panel.ClearLetterButtons();
        panel.RebuildLetterButtons();
        setRows(panel, {{{"a"}}});
        panel.LetterLineModel()->SetColCount(0);
        panel.RebuildLetterButtons();
        QCOMPARE(panel.LetterButtons().size(), std::size_t(1));
        Q_UNUSED(before);
    }

    void noneCellAndToggleColours()
    {
        TLetterPanel panel;
        showAt(panel, 300, 50);
        QList<QPair<QObject*, TLetterSpeedButton*>> created;
        panel.OnCreateLetterButton = [&](QObject* sender, TLetterSpeedButton* b) {
            created.append({sender, b});
        };
        panel.SetActiveColorToggle(clNone);
        setRows(panel, {{{"gap", ltNone}, {"t", ltToggle}, {"ta", ltToggleAction}}});
        QVERIFY(qobject_cast<TLetterControl*>(panel.LetterButtons()[0]));
        QCOMPARE(created[0].first, panel.LetterButtons()[0]);
        QCOMPARE(created[0].second, nullptr);
        QCOMPARE(created[1].first, &panel);
        QCOMPARE(buttonAt(panel, 1)->ActiveColor(), clBtnFace);
        QCOMPARE(buttonAt(panel, 2)->ActiveColor(), 0x008000);
    }

    void eventOrder_data()
    {
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QStringList>("expected");
        const QStringList simple = {"OnBeforeLetterClickEx(False)", "OnLetterClickEx(False)", "OnLetterClick"};
        const QStringList control = {"OnBeforeLetterClickEx(True)", "OnLetterClickEx(True)", "OnLetterClick"};
        const QStringList mode = {
            "OnBeforeLetterClickEx(True)", "OnModeChanged", "OnLetterClickEx(True)", "OnLetterClick"};
        auto with = [&](const char* event) {
            return QStringList{"OnBeforeLetterClickEx(True)", event, "OnLetterClickEx(True)", "OnLetterClick"};
        };
        // clang-format off
        QTest::newRow("ltSimpleKey")          << ltSimpleKey << simple;
        QTest::newRow("ltSpace")              << ltSpace << simple;
        QTest::newRow("ltNone")               << ltNone << QStringList{"OnLetterNoneClick(False)", "OnLetterClick"};
        QTest::newRow("ltShift")              << ltShift << mode;
        QTest::newRow("ltAltL")               << ltAltL << mode;
        QTest::newRow("ltAltR")               << ltAltR << mode;
        QTest::newRow("ltControl")            << ltControl << mode;
        QTest::newRow("ltTab")                << ltTab << with("OnTabClick");
        QTest::newRow("ltEnter")              << ltEnter << with("OnEnterClick");
        QTest::newRow("ltBackSpace")          << ltBackSpace << with("OnBackSpaceClick");
        QTest::newRow("ltMultipleSimpleKeys") << ltMultipleSimpleKeys << control;
        QTest::newRow("ltUniCodeKey")         << ltUniCodeKey << control;
        QTest::newRow("ltMultipleUniCodeKeys")<< ltMultipleUniCodeKeys << control;
        QTest::newRow("ltESC")                << ltESC << control;
        QTest::newRow("ltKeyCodeOnly")        << ltKeyCodeOnly << control;
        QTest::newRow("ltMultipleKeyCodes")   << ltMultipleKeyCodes << control;
        QTest::newRow("ltInternalAction")     << ltInternalAction << control;
        QTest::newRow("ltToggle")             << ltToggle << QStringList{"OnToggleClick(True)"};
        QTest::newRow("ltToggleAction")       << ltToggleAction << QStringList{"OnToggleActionClick(True)"};
        QTest::newRow("ltAction")             << ltAction << QStringList{"OnActionButtonClick"};
        // clang-format on
    }

    // A real mouse click on each kind of key raises the panel's events in their fixed order.
    void eventOrder()
    {
        QFETCH(TLetterType, type);
        QFETCH(QStringList, expected);
        TLetterPanel panel;
        showAt(panel, 200, 60);
        setRows(panel, {{{"k", type}}});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        EventLog log;
        log.attach(panel);
        QTest::mouseClick(panel.LetterButtons()[0], Qt::LeftButton);
        QCOMPARE(log.events, expected);
    }

    // A hidden panel builds its key controls once, when it is shown, however often its layout and size
    // changed before; until the event loop runs they are not there yet.
    void keysBuiltOnceWhenShown()
    {
        TLetterPanel panel;
        int created = 0;
        panel.OnCreateLetterButton = [&](QObject*, TLetterSpeedButton*) {
            ++created;
        };
        panel.resize(300, 60);
        setRows(panel, {{{"a"}, {"b"}, {"c"}}});
        panel.SetStyle(lpsStandardGerman);
        panel.RebuildLetterButtons();
        setRows(panel, {{{"a"}, {"b"}, {"c"}}});
        panel.resize(330, 60);
        QVERIFY(panel.LetterButtonsOutOfDate());
        QCOMPARE(created, 0);

        panel.show();
        QVERIFY(panel.findChildren<TLetterSpeedButton*>().isEmpty());
        QTRY_VERIFY(!panel.LetterButtonsOutOfDate());
        QCOMPARE(created, 3);
        QCOMPARE(panel.LetterButtons()[2]->geometry(), QRect(220, 0, 110, 60));
    }

    // A click that reaches the panel before its keys are built is not lost: it goes to the key under
    // it, once, with the mouse button it was made with.
    void clickBeforeKeysAreBuilt_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("typed");
        QTest::newRow("first key") << QPoint(10, 30) << Qt::LeftButton << "a";
        QTest::newRow("last key") << QPoint(290, 50) << Qt::LeftButton << "c";
        QTest::newRow("right button") << QPoint(150, 30) << Qt::RightButton << "b";
    }
    void clickBeforeKeysAreBuilt()
    {
        QFETCH(QPoint, position);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, typed);
        TLetterPanel panel;
        panel.SetClickButtons(Qt::LeftButton | Qt::RightButton);
        panel.resize(300, 60);
        setRows(panel, {{{"a"}, {"b"}, {"c"}}});
        EventLog log;
        log.attach(panel);
        panel.show();
        QVERIFY(panel.LetterButtonsOutOfDate());
        QTest::mouseClick(&panel, button, {}, position);
        QCOMPARE(panel.CurrentText(), AnsiString(typed.toStdString()));
        QCOMPARE(log.events.count(QStringLiteral("OnLetterClick")), 1);
        QCoreApplication::processEvents();
        QCOMPARE(panel.LetterButtons().size(), std::size_t(3));
        QCOMPARE(panel.CurrentText(), AnsiString(typed.toStdString()));
    }

    void clickButtonsAreHonoured()
    {
        TLetterPanel panel;
        showAt(panel, 200, 60);
        setRows(panel, {{{"a"}}});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(panel.LetterButtons()[0], Qt::RightButton);
        QCOMPARE(panel.CurrentText(), AnsiString());

        panel.SetClickButtons(Qt::LeftButton | Qt::RightButton);
        panel.RebuildLetterButtons();
        QTest::mouseClick(panel.LetterButtons()[0], Qt::RightButton);
        QCOMPARE(panel.CurrentText(), AnsiString("a"));
    }

    void modesAndCaptions()
    {
        TLetterPanel panel;
        showAt(panel, 400, 100);
        setRows(panel, {{{"Shift", ltShift}, {"Shift2", ltShift}, {"AltGr", ltAltR}, {"Strg", ltControl}}, {}});
        auto q = panel.CreateLetter("q", "Q", "@", "");
        q->AltLCaption = "L";
        q->AltLValue = "l";
        q->ControlCaption = "";
        panel.LetterLineModel()->AddLetter(1, std::move(q));
        panel.RebuildLetterButtons();
        TLetterSpeedButton* shift1 = buttonAt(panel, 0);
        TLetterSpeedButton* shift2 = buttonAt(panel, 1);
        TLetterSpeedButton* altGr = buttonAt(panel, 2);
        TLetterSpeedButton* key = buttonAt(panel, 4);
        QCOMPARE(key->caption(), QString("q"));

        shift1->click();
        QVERIFY(panel.Shift());
        QVERIFY(shift1->Active() && !shift2->Active());
        QCOMPARE(key->caption(), QString("Q"));
        shift2->click();
        QVERIFY(panel.Shift() && shift1->Active() && shift2->Active());
        altGr->click();
        QCOMPARE(key->caption(), QString("@")); // AltR wins over Shift for captions
        key->click();
        QCOMPARE(panel.CurrentText(), AnsiString("Q@")); // but every mode on adds its value
        shift1->click();                                 // turns Shift off and releases both Shift keys
        QVERIFY(!panel.Shift() && !shift1->Active() && !shift2->Active());

        panel.SetAltL(true);
        panel.SetControl(true);
        panel.RefreshCaptions();
        QCOMPARE(key->caption(), QString()); // Control wins, also when empty

        panel.SetShift(true); // from code: no frame changes
        QVERIFY(!shift1->Active());
        shift1->click();
        shift2->click();
        panel.SetShift(false);
        QVERIFY(!shift1->Active() && !shift2->Active());
    }

    void unicodeCaptions()
    {
        TLetterPanel panel;
        showAt(panel, 400, 50);
        setRows(panel,
                {{{"$0041;$00E4", ltShift},
                  {"Umschalt", ltShift},
                  {"65", ltShift},
                  {"$20AC", ltUniCodeKey},
                  {"$12345", ltUniCodeKey},
                  {"x", ltSimpleKey}}});
        panel.UniCode = true;
        panel.RefreshCaptions();
        QVERIFY(buttonAt(panel, 0)->uniCode());
        QCOMPARE(buttonAt(panel, 0)->uniCodeCaption(), QString::fromUtf8("Aä"));
        QVERIFY(!buttonAt(panel, 1)->uniCode());
        QCOMPARE(buttonAt(panel, 1)->caption(), QString("Umschalt"));
        QCOMPARE(buttonAt(panel, 2)->uniCodeCaption(), QString("A"));
        QCOMPARE(buttonAt(panel, 3)->uniCodeCaption(), QString::fromUtf8("€"));
        // An invalid notation on a Unicode key shows the raw caption and the keys after it still
        // get theirs.
        QVERIFY(!buttonAt(panel, 4)->uniCode());
        QCOMPARE(buttonAt(panel, 4)->caption(), QString("$12345"));
        QCOMPARE(buttonAt(panel, 5)->caption(), QString("x"));
        buttonAt(panel, 4)->click(); // and clicking it is harmless
    }

    // A caption longer than a key can draw: the key shows its beginning with an ellipsis, follows the
    // modes like any other, and keeps no more of the caption than it draws (the whole of a caption of
    // megabytes would be copied and converted for every key on every click of a mode key).
    void longCaptionsFollowTheModes_data()
    {
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QChar>("shown"); // the character the shown caption repeats
        // clang-format off
        QTest::newRow("simple key")           << ltSimpleKey    << ""        << QChar('c');
        QTest::newRow("simple key, Shift")    << ltSimpleKey    << "Shift"   << QChar('s');
        QTest::newRow("simple key, AltGr")    << ltSimpleKey    << "AltR"    << QChar('r');
        QTest::newRow("simple key, Control")  << ltSimpleKey    << "Control" << QChar('t');
        QTest::newRow("Unicode key")          << ltUniCodeKey   << ""        << QChar(0x20AC);
        QTest::newRow("Unicode key, Shift")   << ltUniCodeKey   << "Shift"   << QChar(0x00E4);
        QTest::newRow("Unicode key, AltL")    << ltUniCodeKey   << "AltL"    << QChar('l');
        QTest::newRow("key code key")         << ltKeyCodeOnly  << "Shift"   << QChar('c');
        // clang-format on
    }

    void longCaptionsFollowTheModes()
    {
        QFETCH(TLetterType, type);
        QFETCH(QString, mode);
        QFETCH(QChar, shown);
        constexpr std::size_t kLength = 1 << 20;
        const bool notation = type == ltUniCodeKey;
        const auto caption = [&](char16_t c) {
            if (!notation)
                return AnsiString(kLength, static_cast<char>(c));
            AnsiString text;
            for (std::size_t i = 0; i < kLength / 6; ++i)
                text += WideStringToUnicodeNotation(QString(QChar(c))) + ';';
            return text;
        };
        TLetterPanel panel;
        showAt(panel, 400, 50);
        setRows(panel, {{{"x", type}, {"y", ltSimpleKey}}});
        TLetterModel* key = panel.LetterLineModel()->GetLetter(0, 0);
        key->Caption = caption(notation ? 0x20AC : 'c');
        key->ShiftCaption = caption(notation ? 0x00E4 : 's');
        key->AltLCaption = caption('l');
        key->AltRCaption = caption('r');
        key->ControlCaption = caption('t');
        panel.SetShift(mode == "Shift");
        panel.SetAltL(mode == "AltL");
        panel.SetAltR(mode == "AltR");
        panel.SetControl(mode == "Control");
        panel.RefreshCaptions();

        TLetterSpeedButton* button = buttonAt(panel, 0);
        const QString expected = QString(TKwSpeedButton::MaxDrawnCaption, shown) + QChar(0x2026);
        QCOMPARE(button->drawnCaption(), expected);
        QVERIFY(std::max(button->caption().size(), button->uniCodeCaption().size())
                <= TKwSpeedButton::MaxDrawnCaption + 1);
        QCOMPARE(buttonAt(panel, 1)->drawnCaption(), QString("y"));

        // Back to no mode: the plain caption again.
        panel.SetShift(false);
        panel.SetAltL(false);
        panel.SetAltR(false);
        panel.SetControl(false);
        panel.RefreshCaptions();
        const QChar plain = notation ? QChar(0x20AC) : QChar('c');
        QCOMPARE(button->drawnCaption(), QString(TKwSpeedButton::MaxDrawnCaption, plain) + QChar(0x2026));
        QCOMPARE(buttonAt(panel, 1)->drawnCaption(), QString("y"));
    }

    // A gap (ltNone) never draws its caption; it keeps no more of a caption of megabytes than a key.
    void gapKeepsNoMoreOfALongCaptionThanAKey()
    {
        TLetterPanel panel;
        showAt(panel, 400, 50);
        setRows(panel, {{{"x", ltNone}, {"y", ltSimpleKey}}});
        panel.LetterLineModel()->GetLetter(0, 0)->Caption = AnsiString(1 << 20, 'g');
        panel.RebuildLetterButtons();
        auto* cell = qobject_cast<TLetterControl*>(panel.LetterButtons().at(0));
        QVERIFY(cell);
        QCOMPARE(cell->Caption(), QString(TKwSpeedButton::MaxDrawnCaption + 1, QLatin1Char('g')));
    }

    void textCollection()
    {
        TLetterPanel panel;
        showAt(panel, 400, 50);
        QLineEdit edit;
        panel.SetSimpleEdit(&edit);
        setRows(panel, {{{"a"}, {"b"}, {"c"}, {"<-", ltBackSpace}, {"mu", ltMultipleSimpleKeys}}});
        for (int i : {0, 1, 2})
            buttonAt(panel, i)->click();
        QCOMPARE(panel.CurrentText(), AnsiString("abc"));
        QCOMPARE(edit.text(), QString("abc"));
        edit.setCursorPosition(2);
        buttonAt(panel, 3)->click();
        QCOMPARE(edit.text(), QString("ac"));
        QCOMPARE(panel.CurrentText(), AnsiString("ab"));
        edit.setText("abc");
        edit.setSelection(1, 2);
        buttonAt(panel, 3)->click();
        QCOMPARE(edit.text(), QString("a"));
        buttonAt(panel, 4)->click(); // not a character key: nothing collected
        QCOMPARE(panel.CurrentText(), AnsiString("a"));

        panel.SetCurrentText({});
        int backspaces = 0;
        panel.OnBackSpaceClick = [&](QObject*) {
            ++backspaces;
        };
        buttonAt(panel, 3)->click();
        QCOMPARE(panel.CurrentText(), AnsiString());
        QCOMPARE(backspaces, 1);
    }

    void togglesFormOneGroup()
    {
        TLetterPanel panel;
        showAt(panel, 300, 50);
        setRows(panel, {{{"t1", ltToggle}, {"t2", ltToggle}, {"ta", ltToggleAction}}});
        QList<bool> states;
        panel.OnToggleClick = [&](QObject* sender, TLetterModel*, bool on) {
            QCOMPARE(sender, panel.LetterButtons()[0] == sender ? panel.LetterButtons()[0] : panel.LetterButtons()[1]);
            states << on;
        };
        buttonAt(panel, 0)->click();
        QVERIFY(buttonAt(panel, 0)->Active());
        buttonAt(panel, 1)->click();
        QVERIFY(!buttonAt(panel, 0)->Active() && buttonAt(panel, 1)->Active());
        buttonAt(panel, 1)->click();
        QVERIFY(!buttonAt(panel, 0)->Active() && !buttonAt(panel, 1)->Active());
        QCOMPARE(states, (QList<bool>{true, true, false}));

        bool actionState = false;
        panel.OnToggleActionClick = [&](QObject*, TLetterModel*, bool on) {
            actionState = on;
        };
        buttonAt(panel, 2)->click();
        QVERIFY(actionState && buttonAt(panel, 2)->Active());
        buttonAt(panel, 2)->click();
        QVERIFY(!actionState);
    }

    // A handler that rebuilds the controls (a key that switches the layout) does not cut the click
    // short: the clicked key lives until control returns to the event loop.
    void clickThatRebuildsCompletes()
    {
        TLetterPanel panel;
        showAt(panel, 300, 50);
        setRows(panel, {{{"a"}, {"b"}}});
        QStringList events;
        panel.OnBeforeLetterClickEx = [&](QObject*, TLetterModel*, bool) {
            panel.SetStyle(lpsSimple);
            panel.RebuildLetterButtons();
        };
        panel.OnLetterClickEx = [&](QObject*, TLetterModel* k, bool) {
            events << QString::fromStdString(k->Caption);
        };
        panel.OnLetterClick = [&](QObject*) {
            events << "OnLetterClick";
        };
        buttonAt(panel, 0)->click();
        QCOMPARE(events, (QStringList{"a", "OnLetterClick"}));
        QCOMPARE(panel.CurrentText(), AnsiString("a"));
        QCOMPARE(panel.LetterLineModel()->LineCount(), 4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cellDoubleClick()
    {
        TLetterPanel panel;
        showAt(panel, 200, 50);
        setRows(panel, {{{"gap", ltNone}, {"a"}}});
        int clicks = 0;
        TLetterModel* reported = nullptr;
        panel.OnLetterClick = [&](QObject*) {
            ++clicks;
        };
        panel.OnLetterDoubleClickEx = [&](QObject*, TLetterModel* k, bool) {
            reported = k;
        };
        // What a real double click delivers: press, release, double click, release.
        QWidget* cell = panel.LetterButtons()[0];
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::mouseDClick(cell, Qt::LeftButton);
        QTest::mouseRelease(cell, Qt::LeftButton);
        QCOMPARE(reported, panel.LetterLineModel()->GetLetter(0, 0));
        QCOMPARE(clicks, 1); // the double click takes the place of the second click
    }

    // The layout object stays the one the panel was made with; keys the controls still show stay
    // alive and report no row; keys the layout frees on its own take their controls' keys away first.
    void keysOutliveNothingTheyAreShownBy()
    {
        TLetterPanel panel;
        showAt(panel, 300, 50);
        TLetterLineModel* model = panel.LetterLineModel();
        setRows(panel, {{{"a"}, {"b"}}});
        TLetterSpeedButton* a = buttonAt(panel, 0);
        TLetterModel* oldKey = a->LetterModel();

        TClassSaveString empty("TLETTERLINEMODEL(MarginTop=INTEGER(3););");
        QVERIFY(panel.LoadLayoutFromStream(empty));
        QCOMPARE(panel.LetterLineModel(), model);
        QCOMPARE(model->LineCount(), 0);
        QCOMPARE(panel.MarginTop, 3);
        QCOMPARE(a->LetterModel(), oldKey); // the old controls stay, with live keys
        QCOMPARE(oldKey->Line(), -1);
        panel.DeleteLetter(oldKey); // not in the layout: nothing happens
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        setRows(panel, {{{"x"}, {"y"}}, {{"z"}}});
        TLetterSpeedButton* x = buttonAt(panel, 0);
        model->DeleteColumn(0); // freed by the layout itself
        QCOMPARE(x->LetterModel(), nullptr);
        panel.RefreshCaptions();
        x->click(); // a control without key does nothing
        QCOMPARE(panel.CurrentText(), AnsiString());
    }

    void hugeWidthsStayInRange()
    {
        TLetterPanel panel;
        showAt(panel, 300, 50);
        setRows(panel, {{{"a", ltSimpleKey, 2147483647}, {"b", ltSimpleKey, 2147483647}}});
        QCOMPARE(panel.LetterButtons().size(), std::size_t(2));
        QCOMPARE(buttonAt(panel, 1)->geometry().right() + 1, 300);
    }

    // A caption of megabytes is shown, but only as much of it as a key can hold goes to text layout,
    // in every mode and in Unicode notation too: clicks and repaints stay as fast as with short ones.
    void hugeCaptionsAreCutForDrawing_data()
    {
        QTest::addColumn<bool>("uniCode");
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QByteArray>("unit");
        QTest::newRow("plain") << false << ltSimpleKey << QByteArray("W");
        QTest::newRow("Unicode notation") << true << ltUniCodeKey << QByteArray("$0057;");
    }

    void hugeCaptionsAreCutForDrawing()
    {
        QFETCH(bool, uniCode);
        QFETCH(TLetterType, type);
        QFETCH(QByteArray, unit);
        constexpr std::size_t huge = 30u << 20;
        TLetterPanel panel;
        showAt(panel, 400, 60);
        setRows(panel, {{{"Shift", ltShift}, {"k", type}}});
        TLetterModel* key = panel.LetterLineModel()->GetLetter(0, 1);
        AnsiString caption;
        caption.reserve(huge);
        while (caption.size() + static_cast<std::size_t>(unit.size()) <= huge)
            caption += unit.toStdString();
        key->Caption = caption;
        key->ShiftCaption = caption;
        panel.UniCode = uniCode;
        panel.RebuildLetterButtons();
        TLetterSpeedButton* shift = buttonAt(panel, 0);
        TLetterSpeedButton* button = buttonAt(panel, 1);
        QCOMPARE(button->uniCode(), uniCode);
        for (int click = 0; click < 2; ++click) {
            const QString drawn = button->drawnCaption();
            QVERIFY2(drawn.size() <= TKwSpeedButton::MaxDrawnCaption + 1, qPrintable(QString::number(drawn.size())));
            QVERIFY(drawn.startsWith(QStringLiteral("WWWW")));
            QVERIFY(drawn.endsWith(QChar(0x2026)));
            QVERIFY(!button->grab().isNull());
            shift->click();
        }
        // Short captions are drawn as they are.
        QCOMPARE(shift->drawnCaption(), QStringLiteral("Shift"));
    }

    // A rebuild after one key or row changed gives only that key or row new work: the controls of the
    // other keys stay (a layout of thousands of keys is not built anew for one edit), and every control
    // shows what a panel built afresh would show for its key.
    void rebuildKeepsTheControlsOfKeysThatStay_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("created"); // controls made by the rebuild
        QTest::newRow("a key added to row 1") << "add key" << 1;
        QTest::newRow("a row added") << "add row" << 1;
        QTest::newRow("a key deleted") << "delete key" << 0;
        QTest::newRow("a key's colour and font") << "restyle key" << 0;
        QTest::newRow("a key becomes a gap") << "key to gap" << 1;
        QTest::newRow("a key becomes a toggle") << "key to toggle" << 1;
        QTest::newRow("keys swapped across rows") << "swap" << 0;
        QTest::newRow("the panel resized") << "resize" << 0;
    }

    void rebuildKeepsTheControlsOfKeysThatStay()
    {
        QFETCH(QString, edit);
        QFETCH(int, created);
        TLetterPanel panel;
        showAt(panel, 400, 120);
        setRows(panel, {{{"a"}, {"b"}, {"c"}}, {{"d"}, {"e", ltShift}}, {{"f"}, {"g"}}});
        TLetterLineModel& m = *panel.LetterLineModel();
        QMap<const TLetterModel*, QPointer<QWidget>> before;
        for (QWidget* w : panel.LetterButtons())
            before.insert(qobject_cast<TLetterSpeedButton*>(w)->LetterModel(), w);
        buttonAt(panel, 4)->click(); // Shift is on: a kept control shows as a new one, inactive
        int made = 0;
        panel.OnCreateLetterButton = [&](QObject*, TLetterSpeedButton*) {
            ++made;
        };
        TLetterModel* changed = m.GetLetter(0, 1);
        if (edit == QLatin1String("add key")) {
            m.AddLetter(1, panel.CreateCaptionLetter("h", "h", ltSimpleKey));
        } else if (edit == QLatin1String("add row")) {
            m.AddLetter(m.AddLine(), panel.CreateCaptionLetter("h", "h", ltSimpleKey));
        } else if (edit == QLatin1String("delete key")) {
            panel.DeleteLetter(changed);
            changed = nullptr;
        } else if (edit == QLatin1String("restyle key")) {
            changed->Color = 0x00FF00;
            changed->LetterFontSize = 20;
        } else if (edit == QLatin1String("key to gap")) {
            changed->LetterType = ltNone;
        } else if (edit == QLatin1String("key to toggle")) {
            changed->LetterType = ltToggle;
        } else if (edit == QLatin1String("swap")) {
            panel.SwapLetters(m.GetLetter(0, 0), m.GetLetter(2, 1));
        } else {
            panel.resize(500, 150);
        }
        panel.RebuildLetterButtons();
        QCOMPARE(made, created);
        // The other keys keep their controls; each control is its key's, in the layout's order.
        std::size_t n = 0;
        for (int r = 0; r < m.LineCount(); ++r) {
            for (int i = 0; i < m.LetterCount(r); ++i, ++n) {
                TLetterModel* key = m.GetLetter(r, i);
                QWidget* control = panel.LetterButtons().at(n);
                auto* button = qobject_cast<TLetterSpeedButton*>(control);
                QCOMPARE(button ? button->LetterModel() : qobject_cast<TLetterControl*>(control)->LetterModel(), key);
                if (key != changed && before.contains(key))
                    QCOMPARE(control, before.value(key).data());
                if (button)
                    QVERIFY(!button->Active());
            }
        }
        QCOMPARE(panel.LetterButtons().size(), n);
        // What a panel built afresh shows.
        const auto looks = [&] {
            QStringList list;
            for (QWidget* w : panel.LetterButtons()) {
                auto* b = qobject_cast<TLetterSpeedButton*>(w);
                list << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(w->metaObject()->className(),
                                 QVariant(w->geometry()).toString(),
                                 w->font().toString(),
                                 b ? QString::number(b->color()) : QString(),
                                 b ? QString::number(b->ActiveColor()) : QString());
                if (b)
                    list.last() += b->caption() + QString::number(w->geometry().x()) + QString::number(w->width());
                else
                    list.last() += QString::number(w->geometry().x()) + QString::number(w->width());
            }
            return list;
        };
        const QStringList kept = looks();
        panel.ClearLetterButtons();
        panel.RebuildLetterButtons();
        QCOMPARE(kept, looks());
        // Controls of keys that left go when control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(panel.findChildren<QWidget*>().size() - 1, panel.LetterButtons().size()); // less the key area
    }

    // A rebuild between the press and the release of a click (the window manager resizing the window,
    // the editor applying the options it has just read) does not lose the click: the key pressed is
    // still there, and its click is handled.
    void clickSurvivesARebuildWhileTheButtonIsDown_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::newRow("panel resized") << true;
        QTest::newRow("controls rebuilt") << false;
    }

    void clickSurvivesARebuildWhileTheButtonIsDown()
    {
        QFETCH(bool, resize);
        TLetterPanel panel;
        showAt(panel, 300, 60);
        setRows(panel, {{{"a"}, {"b"}}});
        EventLog log;
        log.attach(panel);
        TLetterSpeedButton* a = buttonAt(panel, 0);
        const QPoint inside = a->rect().center();
        QTest::mousePress(a, Qt::LeftButton, {}, inside);
        if (resize)
            panel.resize(320, 70);
        else
            panel.RebuildLetterButtons();
        QTest::mouseRelease(a, Qt::LeftButton, {}, inside);
        QCOMPARE(panel.CurrentText(), AnsiString("a"));
        QCOMPARE(log.events.count(QStringLiteral("OnLetterClickEx(False)")), 1);
    }

    void activeFrameIsDrawn()
    {
        TLetterPanel panel;
        showAt(panel, 100, 60);
        setRows(panel, {{{"Shift", ltShift}}, {{"gap", ltNone}}});
        TLetterSpeedButton* shift = buttonAt(panel, 0);
        const QColor blue(0, 0, 255);
        QVERIFY(shift->grab().toImage().pixelColor(1, 1) != blue);
        shift->click();
        QCOMPARE(shift->grab().toImage().pixelColor(1, 1), blue);
        shift->click();
        QVERIFY(shift->grab().toImage().pixelColor(1, 1) != blue);

        auto* cell = qobject_cast<TLetterControl*>(panel.LetterButtons()[1]);
        cell->SetActive(true);
        const QImage img = cell->grab().toImage();
        QCOMPARE(img.pixelColor(1, 1), blue);
        QVERIFY(img.pixelColor(img.width() / 2, img.height() / 2) != blue);
    }

    // The editor marks its selected key, a button or a cell, on the control that shows it: found by the
    // key it shows also while the controls do not match the layout yet; a key without a control is
    // marked nowhere.
    void markingAKey()
    {
        TLetterPanel panel;
        showAt(panel, 300, 60);
        setRows(panel, {{{"a"}, {"b"}}, {{"gap", ltNone}}});
        TLetterLineModel& m = *panel.LetterLineModel();
        const auto marked = [&] {
            QStringList captions;
            for (QWidget* control : panel.LetterButtons()) {
                if (KeyControl::of(control)->Active())
                    captions << QString::fromLatin1(KeyControl::of(control)->LetterModel()->Caption.c_str());
            }
            return captions;
        };
        PanelKeyControls& controls = panel.KeyControls();
        controls.MarkLetter(m.GetLetter(1, 0), true);
        QCOMPARE(marked(), QStringList{"gap"});
        controls.MarkLetter(m.GetLetter(1, 0), false);
        controls.MarkLetter(m.GetLetter(0, 1), true);
        QCOMPARE(marked(), QStringList{"b"});

        m.ExchangeLetters(0, 0, 0, 1); // no rebuild: "b" is still shown by the second control
        controls.MarkLetter(m.GetLetter(0, 0), false);
        QCOMPARE(marked(), QStringList());
        controls.MarkLetter(m.GetLetter(0, 1), true);
        QCOMPARE(marked(), QStringList{"a"});

        const TLetterModel stranger;
        controls.MarkLetter(&stranger, true);
        controls.MarkLetter(nullptr, true);
        QCOMPARE(marked(), QStringList{"a"});
        // A rebuild shows every key as a new control would: unmarked.
        panel.RebuildLetterButtons();
        QCOMPARE(marked(), QStringList());
    }
};

QTEST_MAIN(TestLetterPanel)
#include "TestLetterPanel.moc"
