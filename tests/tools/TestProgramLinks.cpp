// What the programs load at start: the libraries their ELF files name (readelf -d). The editor uses
// nothing of X, XTEST or xkbcommon, and neither program loads sound and speech before they are used:
// Qt Multimedia and TextToSpeech with the audio libraries behind them belong to the media module only.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The NEEDED entries of a shared object or program; empty with a failure message when unreadable.
QStringList neededLibraries(const QString& file)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
    if (!readelf.waitForFinished(30000) || readelf.exitStatus() != QProcess::NormalExit || readelf.exitCode() != 0) {
        qWarning().noquote() << "readelf" << file << readelf.errorString() << readelf.readAllStandardError();
        return {};
    }
    QStringList needed;
    static const QRegularExpression entry(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    auto it = entry.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput()));
    while (it.hasNext())
        needed.append(it.next().captured(1));
    return needed;
}

bool names(const QStringList& needed, const QString& library)
{
    return std::any_of(needed.begin(), needed.end(), [&](const QString& n) {
        return n.startsWith(library + QLatin1Char('.'));
    });
}

} // namespace

class TestProgramLinks : public QObject
{
    Q_OBJECT

private slots:
    void needs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("needed");
        const QString vexpad = QStringLiteral(ORVEX_VEXPAD_PATH);
        const QString vexedit = QStringLiteral(ORVEX_VEXEDIT_PATH);
        const QString media = QStringLiteral(ORVEX_MEDIA_MODULE_PATH);
        // clang-format off
        QTest::newRow("vexpad types through XTEST")        << vexpad << "libXtst" << true;
        QTest::newRow("vexpad without Qt Multimedia")      << vexpad << "libQt6Multimedia" << false;
        QTest::newRow("vexpad without TextToSpeech")       << vexpad << "libQt6TextToSpeech" << false;
        QTest::newRow("vexpad without Qt Network")         << vexpad << "libQt6Network" << false;
        QTest::newRow("vexpad without PulseAudio")         << vexpad << "libpulse" << false;
        QTest::newRow("vexedit without X11")               << vexedit << "libX11" << false;
        QTest::newRow("vexedit without XTEST")             << vexedit << "libXtst" << false;
        QTest::newRow("vexedit without xkbcommon")         << vexedit << "libxkbcommon" << false;
        // The placement once the window manager has framed a window reads X events through Qt.
        QTest::newRow("vexedit without xcb")               << vexedit << "libxcb" << false;
        QTest::newRow("vexedit without Qt Multimedia")     << vexedit << "libQt6Multimedia" << false;
        QTest::newRow("vexedit without TextToSpeech")      << vexedit << "libQt6TextToSpeech" << false;
        QTest::newRow("the media module plays sounds")     << media << "libQt6Multimedia" << true;
        QTest::newRow("the media module speaks")           << media << "libQt6TextToSpeech" << true;
        // clang-format on
    }

    void needs()
    {
        QFETCH(QString, file);
        QFETCH(QString, library);
        QFETCH(bool, needed);
        const QStringList libraries = neededLibraries(file);
        QVERIFY2(!libraries.isEmpty(), qPrintable(file));
        QVERIFY2(names(libraries, library) == needed, qPrintable(libraries.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TestProgramLinks)
#include "TestProgramLinks.moc"
