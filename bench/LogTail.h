#pragma once

// Reading a key target's log as the program appends to it, without reading it all again each time.

#include "E2eHarness.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <utility>

namespace bench {

// Reads the lines a running program appends to its log.
class LogTail
{
public:
    explicit LogTail(const QString& fileName)
        : m_file(fileName)
    {}

    // The number of new lines that log a key press.
    int newPresses()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return 0;
        m_pending += m_file.readAll();
        int presses = 0;
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end);
            if (line.contains("\"event\":\"release\""))
                ++m_releases;
            if (line.contains("\"event\":\"press\"")) {
                ++presses;
                ++m_presses;
                m_typed += QJsonDocument::fromJson(line).object().value(QStringLiteral("text")).toString();
            }
            m_pending.remove(0, end + 1);
        }
        return presses;
    }
    // Whether every key press read so far has had its release (a delivery that holds a modifier a while,
    // as a Unicode key does, has ended).
    bool allReleased() const
    {
        return m_releases >= m_presses;
    }
    // The text of the key presses read by newPresses() since the last call.
    QString takeTyped()
    {
        return std::exchange(m_typed, QString());
    }
    bool sawLine(const QByteArray& text)
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        m_seen += m_file.readAll();
        return m_seen.contains(text);
    }
    // The target's window, from its "ready" line.
    e2e::XWindow window() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\"window\":(\\d+)")).match(QString::fromUtf8(m_seen));
        return m.hasMatch() ? m.captured(1).toULong() : 0;
    }

private:
    QFile m_file;
    QByteArray m_pending;
    QByteArray m_seen;
    QString m_typed;
    int m_presses = 0;
    int m_releases = 0;
};

} // namespace bench
