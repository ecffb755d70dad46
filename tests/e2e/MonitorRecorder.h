#pragma once

// What vexpad played, heard for real: the tests' own PulseAudio server (run-isolated.sh --audio) has a
// null sink "orvex_null", whose monitor this records with parec.
#include <QByteArray>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace e2e {

// Records the null sink's monitor from the moment it starts.
class MonitorRecorder
{
public:
    // A sample louder than this counts as sound (16-bit samples; the null sink's silence is 0).
    static constexpr int kLoud = 1000;
    static constexpr int kStartMs = 10000;

    bool start()
    {
        m_parec.setProgram(QStringLiteral("parec"));
        m_parec.setArguments({"-d",
                              "orvex_null.monitor",
                              "--raw",
                              "--format=s16le",
                              "--channels=1",
                              "--rate=16000",
                              "--latency-msec=20"});
        m_parec.start();
        return m_parec.waitForStarted(kStartMs);
    }
    ~MonitorRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished(kStartMs);
    }
    // Forgets what was recorded so far.
    void mark()
    {
        read();
        m_peak = 0;
    }
    // The loudest sample since the last mark.
    int peak()
    {
        read();
        return m_peak;
    }
    bool heardWithin(int timeoutMs)
    {
        return QTest::qWaitFor(
            [this] {
                return peak() > kLoud;
            },
            timeoutMs);
    }

private:
    void read()
    {
        m_buffer += m_parec.readAllStandardOutput();
        const qsizetype whole = m_buffer.size() / 2 * 2;
        for (qsizetype i = 0; i < whole; i += 2)
            m_peak = std::max(m_peak, std::abs(int(qFromLittleEndian<qint16>(m_buffer.constData() + i))));
        m_buffer.remove(0, whole);
    }

    QProcess m_parec;
    QByteArray m_buffer;
    int m_peak = 0;
};

} // namespace e2e
