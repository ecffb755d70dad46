#pragma once

// The playback streams on the test's own PulseAudio server (run-isolated.sh --audio): those open now,
// and how many were opened while a watch ran. Each sound the keyboard's player starts opens a stream
// of its own, and closes it when the sound is over; so streams count sounds without any guess at how
// long the audio system takes.
#include <QProcess>
#include <QString>
#include <QTest>

namespace playback {

// The playback streams open now, one line each ("pactl list short sink-inputs"); an error text when
// pactl fails.
inline QString openStreams()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return QStringLiteral("pactl failed: ") + QString::fromLocal8Bit(pactl.readAllStandardError());
    return QString::fromLocal8Bit(pactl.readAllStandardOutput()).trimmed();
}

// Counts the playback streams opened from its start on ("pactl subscribe").
class StreamWatch
{
public:
    ~StreamWatch()
    {
        m_subscribe.kill();
        m_subscribe.waitForFinished(10000);
    }

    // True once the server reports to the watch: from then on nothing is missed. Until pactl has
    // subscribed, the clients that connect meanwhile ("pactl stat") are not reported to it.
    bool start()
    {
        m_subscribe.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        if (!m_subscribe.waitForStarted(10000))
            return false;
        return QTest::qWaitFor(
            [this] {
                connectAClient();
                return read().contains(QLatin1String("on client"));
            },
            10000);
    }

    // True once the watch has read every event the server reported before this call: another client
    // connecting ("pactl stat") is reported after them.
    bool sync()
    {
        const qsizetype before = read().count(QLatin1String("on client"));
        connectAClient();
        return QTest::qWaitFor(
            [&] {
                return read().count(QLatin1String("on client")) > before;
            },
            10000);
    }

    int opened()
    {
        return int(read().count(QLatin1String("Event 'new' on sink-input")));
    }

private:
    static void connectAClient()
    {
        QProcess stat;
        stat.start(QStringLiteral("pactl"), {QStringLiteral("stat")});
        stat.waitForFinished(10000);
    }

    const QString& read()
    {
        m_events += QString::fromLocal8Bit(m_subscribe.readAllStandardOutput());
        return m_events;
    }

    QProcess m_subscribe;
    QString m_events;
};

} // namespace playback
