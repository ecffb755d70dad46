// Layout options, the internal-action table, integer lists, style names and the meaning of action
// keys' fields, which the editor writes and the keyboard reads.
#include "layout/ActionKeyFields.h"
#include "layout/StrToIntegerArray.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanelStyleInfo.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/TClassSaveString.h"

#include <QTest>

// Needed so that QTest::addColumn and QFETCH can carry a vector of integers as test data.
Q_DECLARE_METATYPE(std::vector<std::int32_t>)

class TestOrvexShared : public QObject
{
    Q_OBJECT

private slots:
    // Defaults write as an upper-case class block, one TYPE(value); entry per property, indented
    // by three spaces with CRLF line ends. Reading back takes header, properties and footer in
    // that order, and && stops at the first step that fails.
    void optionContainerBlock()
    {
        TOXLayoutOptionContainer options;
        TClassSaveString s;
        s.WriteObject(options);
        QCOMPARE(QByteArray::fromStdString(s.Text),
                 QByteArray("TOXLAYOUTOPTIONCONTAINER(\r\n   ActAsApplicationBar=BOOLEAN(False);\r\n"
                            "   Align=TALIGN(alNone);\r\n   AspectRatio=SINGLE(0);\r\n   \r\n );"));

        options.ActAsApplicationBar = true;
        options.Align = alRight;
        options.AspectRatio = 2.5f;
        TClassSaveString w;
        w.WriteObject(options);
        TClassSaveString r(w.Text);
        TOXLayoutOptionContainer back;
        QVERIFY(r.ReadClassHeader(back) && r.ReadProperties(&back) && r.ReadClassFooter());
        QVERIFY(back.ActAsApplicationBar);
        QCOMPARE(back.Align, alRight);
        QCOMPARE(back.AspectRatio, 2.5f);

        // Reset puts every field back to its default; passing null must simply do nothing.
        TOXLayoutOptionContainer::Reset(&back);
        QVERIFY(!back.ActAsApplicationBar);
        QCOMPARE(back.Align, alNone);
        QCOMPARE(back.AspectRatio, 0.0f);
        TOXLayoutOptionContainer::Reset(nullptr);
    }

    void internalActions()
    {
        // clang-format off
        const QList<QPair<QByteArray, QString>> expected = {
            {"closekeyboardaction", "Tastatur beenden"},
            {"hidekeyboardaction", "Tastatur verstecken"},
            {"minimizekeyboardaction", "Tastatur minimieren"},
            {"maximizekeyboardaction", "Tastatur maximieren"},
            {"normalizekeyboardaction", "Tastatur normalisieren"},
            {"moveleftkeyboardaction", "Tastatur nach links verschieben"},
            {"moverightkeyboardaction", "Tastatur nach rechts verschieben"},
            {"movetopkeyboardaction", "Tastatur nach oben verschieben"},
            {"movebottomkeyboardaction", "Tastatur nach unten verschieben"},
            {"changelayoutaction", "Tastaturlayout wechseln"},
            {"changelayoutdialoginternaction", "internes Tastaturlayout per Dialog wechseln"},
            {"changelayoutdialogexternaction", "externes Tastaturlayout per Dialog wechseln"},
            {"changetosmallmodeaction", "zur Kleindarstellung wechseln"},
            {"ctrlaltdelaction", "Strg+Alt+Entf"},
            {"swapmousebuttonsaction", "Maustasten vertauschen"},
        };
        // clang-format on
        TOXInternalActionUserInfo info;
        // The table has a fixed order and NameAt/CaptionAt index into it, so adding an action
        // means extending expected in the same position.
        QCOMPARE(info.Count(), 15);
        for (int i = 0; i < info.Count(); ++i) {
            QCOMPARE(QByteArray::fromStdString(info.NameAt(i)), expected[i].first);
            QCOMPARE(info.CaptionAt(i), expected[i].second);
        }
        // CaptionOf matches names case-sensitively: the mixed-case spelling finds nothing and
        // gives an empty caption. Out-of-range indices give empty values instead of throwing.
        QCOMPARE(info.CaptionOf("changelayoutaction"), QString("Tastaturlayout wechseln"));
        QCOMPARE(info.CaptionOf("ChangeLayoutAction"), QString());
        QCOMPARE(info.NameAt(15), AnsiString());
        QCOMPARE(info.CaptionAt(-1), QString());
    }

    void integerArrays_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<std::vector<std::int32_t>>("values");
        // clang-format off
        QTest::newRow("four")          << QByteArray("10;20;300;40") << true  << std::vector<std::int32_t>{10, 20, 300, 40};
        // Parsing stops at the first bad token and returns false, but values parsed before it stay
        // in the output, so "10;x" leaves {10}.
        QTest::newRow("bad token")     << QByteArray("10;x")         << false << std::vector<std::int32_t>{10};
        QTest::newRow("empty")         << QByteArray("")             << true  << std::vector<std::int32_t>{};
        // A trailing separator is accepted, but an empty token in the middle or a lone ";" fails.
        QTest::newRow("empty token")   << QByteArray("1;;2")         << false << std::vector<std::int32_t>{1};
        QTest::newRow("trailing ;")    << QByteArray("1;2;")         << true  << std::vector<std::int32_t>{1, 2};
        QTest::newRow("only ;")        << QByteArray(";")            << false << std::vector<std::int32_t>{};
        // A "$" prefix reads hexadecimal, so $10 is 16, and a leading minus is allowed.
        QTest::newRow("hex and sign")  << QByteArray("$10;-5")       << true  << std::vector<std::int32_t>{16, -5};
        // clang-format on
    }

    void integerArrays()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(std::vector<std::int32_t>, values);
        // Seeded with 99 so that every row also proves the output is emptied before parsing.
        std::vector<std::int32_t> got{99};
        QCOMPARE(StrToIntegerArray(text.toStdString(), got), ok);
        QCOMPARE(got, values);
    }

    void styleNames()
    {
        TLetterPanelStyleInfo info;
        QCOMPARE(info.GetStyleName(lpsOwner), QString("Nutzerdefiniert"));
        QCOMPARE(info.GetStyleName(lpsTypewriter), QString("einfache Schreibmaschiene"));
        QCOMPARE(info.GetStyleName(lpsStandardFrench), QString::fromUtf8("Standard: französisch"));
    }

    // Every kind of action key written as the editor writes it reads back with the same meaning,
    // also after a trip through layout text.
    void actionFieldsRoundTrip()
    {
        // Five program kinds share one field layout. Only kinds for which ActionKeyWaitsLimited
        // holds keep the 1500 ms wait; the others read back 0.
        const TActionKeyKind programKinds[] = {TActionKeyKind::StartProgram,
                                               TActionKeyKind::StartAndWait,
                                               TActionKeyKind::StartAndWaitTime,
                                               TActionKeyKind::StartWaitHidden,
                                               TActionKeyKind::StartWaitTimeHidden};
        for (TActionKeyKind kind : programKinds) {
            TLetterModel key;
            TProgramActionFields f;
            f.Kind = kind;
            f.Program = "/usr/bin/gedit";
            f.Parameters = "--new-window 'a b'";
            f.Desktop = "Default";
            f.WaitMilliseconds = 1500;
            WriteProgramAction(key, f);
            // Reading through layout text means the checks cover the written key block, not just
            // the fields in memory.
            const TLetterModel& back = *throughText(key);
            QCOMPARE(back.LetterType, ltAction);
            QCOMPARE(ActionKeyKindOf(back), kind);
            const TProgramActionFields r = ReadProgramAction(back);
            QCOMPARE(r.Program, f.Program);
            QCOMPARE(r.Parameters, f.Parameters);
            QCOMPARE(r.Desktop, f.Desktop);
            QCOMPARE(r.WaitMilliseconds, ActionKeyWaitsLimited(kind) ? 1500 : 0);
        }

        TLetterModel shell;
        TShellActionFields s;
        s.Target = "https://example.org/";
        s.Verb = "";
        s.Parameters = "x";
        s.WorkingFolder = "/tmp";
        WriteShellAction(shell, s);
        // Only target and working folder are compared. The verb is written empty and ShowCommand
        // is never set, so its read default is what gets checked.
        const TShellActionFields rs = ReadShellAction(*throughText(shell));
        QCOMPARE(rs.Target, s.Target);
        QCOMPARE(rs.WorkingFolder, s.WorkingFolder);
        QCOMPARE(rs.ShowCommand, 5); // written empty, read as 5

        TLetterModel small;
        TSmallModeFields sm;
        sm.Smallest = true;
        sm.HasBounds = true;
        sm.Left = 10;
        sm.Top = 20;
        sm.Width = 300;
        sm.Height = 40;
        sm.Caption = "Tastatur";
        WriteSmallModeAction(small, sm);
        const TSmallModeFields rsm = ReadSmallModeAction(*throughText(small));
        QVERIFY(rsm.HasBounds && rsm.Smallest);
        QCOMPARE(rsm.Width, 300);
        QCOMPARE(rsm.Caption, AnsiString("Tastatur"));

        // Style carries only a number. File and Builtin carry text, and the Builtin text is itself
        // a block with CRLF and parentheses, so it must survive nesting inside the key's own
        // block. Self carries nothing.
        const TChangeLayoutFields layouts[] = {{TChangeLayoutFields::Style, 2, {}},
                                               {TChangeLayoutFields::File, 0, "/home/u/layouts/a b.vxl"},
                                               {TChangeLayoutFields::Builtin, 0, "TLETTERLINEMODEL(\r\n);"},
                                               {TChangeLayoutFields::Self, 0, {}}};
        for (const TChangeLayoutFields& f : layouts) {
            TLetterModel key;
            WriteChangeLayoutAction(key, f);
            const TChangeLayoutFields r = ReadChangeLayoutAction(*throughText(key));
            QCOMPARE(r.What, f.What);
            QCOMPARE(r.StyleNumber, f.StyleNumber);
            // Text is compared only for the two kinds that carry it.
            if (f.What == TChangeLayoutFields::File || f.What == TChangeLayoutFields::Builtin)
                QCOMPARE(r.Text, f.Text);
        }

        for (bool swap : {true, false}) {
            TLetterModel key;
            WriteSwapMouseButtonsAction(key, swap, false);
            QCOMPARE(ReadSwapMouseButtonsAction(*throughText(key)), swap);
        }
    }

    // Fields are set by hand here to pin the reading rules. A numeric LetterValue makes the action
    // a style change whatever ShiftValue says, and 2 is lpsTypewriter.
    void actionFieldReadingRules()
    {
        TLetterModel key;
        key.LetterType = ltInternalAction;
        key.ActionName = "changelayoutaction";
        key.LetterValue = "2";
        key.ShiftValue = "file";
        QCOMPARE(ReadChangeLayoutAction(key).What, TChangeLayoutFields::Style); // a number wins
        QCOMPARE(ReadChangeLayoutAction(key).StyleNumber, int(lpsTypewriter));
        key.LetterValue = "irgendwas";
        key.ShiftValue = "SELF";
        // Without a number, ShiftValue picks the target with case ignored, and an unknown word
        // reads as Nothing.
        QCOMPARE(ReadChangeLayoutAction(key).What, TChangeLayoutFields::Self);
        key.ShiftValue = "other";
        QCOMPARE(ReadChangeLayoutAction(key).What, TChangeLayoutFields::Nothing);

        // Bounds need exactly four numbers in ShiftValue: three give no bounds, and the caption
        // comes from neither of these fields.
        key.ActionName = "changetosmallmodeaction";
        key.LetterValue = "Small";
        key.ShiftValue = "1;2;3";
        key.AltLValue = "ignored";
        QVERIFY(!ReadSmallModeAction(key).HasBounds);
        QCOMPARE(ReadSmallModeAction(key).Caption, AnsiString());
        key.ShiftValue = "1;2;3;4";
        QVERIFY(ReadSmallModeAction(key).HasBounds);
        // Another LetterValue turns bounds off even though four numbers are present.
        key.LetterValue = "tiny";
        QVERIFY(!ReadSmallModeAction(key).HasBounds);

        key.LetterType = ltAction;
        key.LetterValue = "CPWAIT";
        // The program kind is matched with case ignored, and an unknown value gives None.
        QCOMPARE(ActionKeyKindOf(key), TActionKeyKind::StartAndWait);
        key.LetterValue = "run";
        QCOMPARE(ActionKeyKindOf(key), TActionKeyKind::None);
        key.LetterValue = "cpwaitms";
        key.AltRValue = "soon";
        // A non-numeric wait reads as 0.
        QCOMPARE(ReadProgramAction(key).WaitMilliseconds, 0);
        key.LetterValue = "shell";
        key.ControlValue = "3";
        // ShowCommand comes from ControlValue when it is a number and falls back to 5 otherwise.
        QCOMPARE(ReadShellAction(key).ShowCommand, 3);
        key.ControlValue = "max";
        QCOMPARE(ReadShellAction(key).ShowCommand, 5);

        key.LetterValue = "SWAP";
        QVERIFY(ReadSwapMouseButtonsAction(key));
    }

private:
    // The key as it reads back from its own key block; kept alive until the test object goes.
    const TLetterModel* throughText(const TLetterModel& key)
    {
        // The key is saved to text and a fresh blank model is loaded from that text. A failed load
        // aborts the whole run, since later checks would read garbage.
        TClassSaveString w;
        key.SaveToStream(w);
        TClassSaveString r(w.Text);
        auto back = TLetterModel::createBlank();
        if (!back->LoadFromStream(r))
            qFatal("key did not read back");
        // Each model sits on the heap behind its unique_ptr, so the returned pointer stays valid
        // even when later push_backs reallocate the vector.
        m_keep.push_back(std::move(back));
        return m_keep.back().get();
    }
    std::vector<std::unique_ptr<TLetterModel>> m_keep;
};

QTEST_GUILESS_MAIN(TestOrvexShared)
#include "TestOrvexShared.moc"
