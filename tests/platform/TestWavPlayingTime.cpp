// How long a WAV file plays, read from its chunks: what the sound player waits for before it closes the
// stream of a sound that Qt still reports playing.
#include "platform/media/WavPlayingTime.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

namespace {

// Builds one RIFF chunk: a 4-byte id, the body size as a little-endian 32-bit value, then the
// body. Odd bodies get one zero pad byte that the size does not count. Example: a 1-byte body
// gives 4 + 4 + 1 + 1 = 10 bytes with size field 1.
QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray c(id, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    c.append(size, 4).append(body);
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// Writes a 16-byte PCM format body for mono 16-bit samples. A frame is then 2 bytes, so the sample
// rate is byteRate / 2; for example 88200 gives 44100 Hz.
QByteArray format(quint32 byteRate)
{
    QByteArray f(16, '\0');
    qToLittleEndian<quint16>(1, f.data());     // integer PCM
    qToLittleEndian<quint16>(1, f.data() + 2); // mono
    qToLittleEndian<quint32>(byteRate / 2, f.data() + 4);
    qToLittleEndian<quint32>(byteRate, f.data() + 8);
    qToLittleEndian<quint16>(2, f.data() + 12);
    qToLittleEndian<quint16>(16, f.data() + 14);
    return f;
}

// The outer size counts the "WAVE" tag plus every inner chunk, padding included.
QByteArray riff(const QByteArray& chunks)
{
    return chunk("RIFF", QByteArray("WAVE") + chunks);
}

} // namespace

class TestWavPlayingTime : public QObject
{
    Q_OBJECT

private slots:
    void playingTime_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("ms");         // -1: none
        // 17640 / 88200 = 0.2 s, so rows with this data chunk expect 200 ms.
        const QByteArray fifth(17640, '\0'); // 0.2 s at 88,200 bytes a second
        // clang-format off
        QTest::newRow("format, data")            << riff(chunk("fmt ", format(88200)) + chunk("data", fifth)) << 200;
        // One byte at 88200 bytes a second lasts about 0.011 ms, and the expected 1 shows that the
        // time is rounded up, not down to 0.
        QTest::newRow("rounded up")              << riff(chunk("fmt ", format(88200)) + chunk("data", QByteArray(1, 'x'))) << 1;
        // The 33-byte LIST body is odd, so the reader has to skip its pad byte to find the data
        // chunk.
        QTest::newRow("other chunks between")    << riff(chunk("fmt ", format(88200)) + chunk("LIST", QByteArray(33, 'l')) + chunk("data", fifth)) << 200;
        QTest::newRow("data before format")      << riff(chunk("data", fifth) + chunk("fmt ", format(88200))) << 200;
        // An 18-byte format chunk must be skipped by its stated size, not by the 16 bytes that are
        // read.
        QTest::newRow("longer format chunk")     << riff(chunk("fmt ", format(88200) + QByteArray(2, '\0')) + chunk("data", fifth)) << 200;
        QTest::newRow("no data")                 << riff(chunk("fmt ", format(88200))) << -1;
        QTest::newRow("no format")               << riff(chunk("data", fifth)) << -1;
        QTest::newRow("byte rate 0")             << riff(chunk("fmt ", format(0)) + chunk("data", fifth)) << -1;
        // 30 bytes keep the 12-byte RIFF header and the 8-byte format chunk header but only 10 of
        // its 16 body bytes.
        QTest::newRow("cut in the format")       << riff(chunk("fmt ", format(88200))).left(30) << -1;
        QTest::newRow("no WAVE")                 << chunk("RIFF", QByteArray("AVI ") + chunk("data", fifth)) << -1;
        QTest::newRow("empty")                   << QByteArray() << -1;
        // clang-format on
    }

    void playingTime()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, ms);
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // No result is reported as -1 so that it compares against the ms column.
        const std::optional<int> time = WavPlayingTimeMs(buffer);
        QCOMPARE(time.value_or(-1), ms);
    }
};

QTEST_GUILESS_MAIN(TestWavPlayingTime)
#include "TestWavPlayingTime.moc"
