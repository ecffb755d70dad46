// layout-roundtrip writes the VirtualKeyCode of character keys from the display's live keymap, as the
// keyboard computes it, and from the fixed US keymap only when it has no display.
#include "tests/platform/KeyboardLayoutSwitch.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Characters whose key differs between a US and a German keymap, and 'z', whose virtual key follows
// its letter on both (Windows-1252 bytes).
const QByteArray characters("#\xfc\xdf/;z");

QByteArray layoutOfCharacterKeys()
{
    QByteArray text = "TLETTERLINEMODEL(\r\n NEWLETTERLINE(\r\n";
    for (char c : characters) {
        const QByteArray quoted = "'" + QByteArray(1, c) + "'";
        text += "  TLETTERMODEL(Caption=STRING(" + quoted + ");LetterValue=STRING(" + quoted
                + ");LetterType=TLETTERTYPE(ltSimpleKey););\r\n";
    }
    return text + " );\r\n);\r\n";
}

// The VirtualKeyCode entries layout-roundtrip writes for the keys, in order; empty when it failed.
QList<int> roundtripCodes(const QProcessEnvironment& environment)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.vxl"));
    const QString out = dir.filePath(QStringLiteral("out.vxl"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(layoutOfCharacterKeys()) < 0)
        return {};
    f.close();
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(ORVEX_BIN_DIR "/layout-roundtrip"), {in, out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        return {};
    QList<int> codes;
    const QRegularExpression entry(QStringLiteral(R"(VirtualKeyCode=BYTE\((\d+)\))"));
    for (auto it = entry.globalMatch(QString::fromLatin1(result.readAll())); it.hasNext();)
        codes.append(it.next().captured(1).toInt());
    return codes;
}

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

class TestLayoutRoundtripKeymap : public QObject
{
    Q_OBJECT

private slots:
    void codesFollowTheLiveKeymap_data()
    {
        QTest::addColumn<QString>("keymap");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QList<int>>("codes");
        // clang-format off
        //                                             #     ü     ß     /     ;     z
        QTest::newRow("us")                << "us" << true  << QList<int>{0x33, 0xFF, 0xFF, 0xBF, 0xBA, 0x5A};
        QTest::newRow("de")                << "de" << true  << QList<int>{0xBF, 0xBA, 0xDB, 0x37, 0xBC, 0x5A};
        QTest::newRow("de, no display")    << "de" << false << QList<int>{0x33, 0xFF, 0xFF, 0xBF, 0xBA, 0x5A};
        // clang-format on
    }

    void codesFollowTheLiveKeymap()
    {
        QFETCH(QString, keymap);
        QFETCH(bool, display);
        QFETCH(QList<int>, codes);
        QVERIFY(setKeyboardLayout(keymap));
        QCOMPARE(roundtripCodes(display ? QProcessEnvironment::systemEnvironment() : withoutDisplay()), codes);
    }
};

QTEST_GUILESS_MAIN(TestLayoutRoundtripKeymap)
#include "TestLayoutRoundtripKeymap.moc"
