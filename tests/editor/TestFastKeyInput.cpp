// Fast key input: which typed characters (Windows-1252 bytes) make a character key theirs, and what
// they write into it.
#include "editor/FastKeyInput.h"
#include "layout/TLetterModel.h"

#include <QTest>

using namespace vexedit;

class TestFastKeyInput : public QObject
{
    Q_OBJECT

private slots:
    void apply_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("simpleKey");
        // The five fields are joined by '/' and compared as bytes. An unchanged key reads
        // "k/k/K/K/@", which also marks the row as not applied.
        QTest::addColumn<QByteArray>("captions"); // Caption/LetterValue/ShiftCaption/ShiftValue/AltRValue
        // clang-format off
        QTest::newRow("q")                   << QByteArray("q")    << true  << QByteArray("Q/q/Q/Q/");
        // An upper-case letter is taken as its lower-case one: LetterValue gets "q", the captions
        // and ShiftValue get "Q", and AltRValue is emptied.
        QTest::newRow("Q upper case")        << QByteArray("Q")    << true  << QByteArray("Q/q/Q/Q/");
        QTest::newRow("digit")               << QByteArray("1")    << true  << QByteArray("1/1/1/1/");
        QTest::newRow("ä")                   << QByteArray("\xe4") << true  << QByteArray("\xe4/\xe4/\xe4/\xe4/");
        QTest::newRow("euro sign")           << QByteArray("\x80") << true  << QByteArray("\x80/\x80/\x80/\x80/");
        QTest::newRow("Ä is not mapped")     << QByteArray("\xc4") << true  << QByteArray("k/k/K/K/@");
        QTest::newRow("blank")               << QByteArray(" ")    << true  << QByteArray("k/k/K/K/@");
        QTest::newRow("tab")                 << QByteArray("\t")   << true  << QByteArray("k/k/K/K/@");
        // A valid character still changes nothing on a key that is not ltSimpleKey.
        QTest::newRow("not a character key") << QByteArray("q")    << false << QByteArray("k/k/K/K/@");
        // clang-format on
    }

    void apply()
    {
        QFETCH(QByteArray, typed);
        QFETCH(bool, simpleKey);
        QFETCH(QByteArray, captions);
        TLetterModel key;
        key.Caption = key.LetterValue = "k";
        key.ShiftCaption = key.ShiftValue = "K";
        key.AltRValue = "@";
        key.LetterType = simpleKey ? ltSimpleKey : ltKeyCodeOnly;
        // Only the first typed byte is passed to Apply.
        const bool applied = FastKeyInput().Apply(key, typed.at(0));
        const AnsiString got =
            key.Caption + "/" + key.LetterValue + "/" + key.ShiftCaption + "/" + key.ShiftValue + "/" + key.AltRValue;
        QCOMPARE(QByteArray(got.c_str()), captions);
        // Apply must report true exactly when the key was changed, read here as the result not
        // starting with the untouched caption 'k'.
        QCOMPARE(applied, !captions.startsWith('k'));
    }

    // The editor's 75 characters; the upper-case ASCII letters count as their lower-case ones.
    void characterSet()
    {
        const FastKeyInput input;
        QCOMPARE(input.FastInputChars().size(), std::size_t(75));
        // These letters are accepted even though the set's own count is checked separately above.
        for (char c = 'A'; c <= 'Z'; ++c)
            QVERIFY(input.IsFastInputChar(c));
        for (unsigned char c : {0x80, 0xA7, 0xB0, 0xB2, 0xB3, 0xE4, 0xF6, 0xFC})
            QVERIFY(input.IsFastInputChar(static_cast<char>(c)));
        // A zero byte, a blank and a tab are refused along with the other listed bytes.
        for (unsigned char c : {0xC4, 0xD6, 0xDC, 0xDF, 0x20, 0x09, 0x00})
            QVERIFY(!input.IsFastInputChar(static_cast<char>(c)));
    }
};

// QTEST_GUILESS_MAIN is enough because this test creates no widgets.
QTEST_GUILESS_MAIN(TestFastKeyInput)
#include "TestFastKeyInput.moc"
