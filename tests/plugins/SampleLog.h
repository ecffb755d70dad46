#pragma once

// What the tests with the sample plug-in share: where the variants are, and the log the samples write.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace sample {

// The absolute path of a variant (sample_<variant>.so).
inline QString plugIn(const QString& variant)
{
    return QStringLiteral(ORVEX_SAMPLE_PLUGIN_DIR "/sample_%1.so").arg(variant);
}

// The samples append to $ORVEX_SAMPLE_LOG; this points it at a fresh file in dir.
inline QString useLogIn(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("sample.log"));
    qputenv("ORVEX_SAMPLE_LOG", QFile::encodeName(path));
    QFile::remove(path);
    return path;
}

inline QStringList readLog()
{
    QFile file(qEnvironmentVariable("ORVEX_SAMPLE_LOG"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines so far, and the log emptied.
inline QStringList takeLog()
{
    const QStringList lines = readLog();
    QFile::remove(qEnvironmentVariable("ORVEX_SAMPLE_LOG"));
    return lines;
}

// The lines whose text after the tag starts with one of the prefixes.
inline QStringList filtered(const QStringList& lines, const QStringList& prefixes)
{
    QStringList result;
    for (const QString& line : lines) {
        const QString rest = line.section(QLatin1Char(' '), 1);
        for (const QString& prefix : prefixes) {
            if (rest.startsWith(prefix)) {
                result << line;
                break;
            }
        }
    }
    return result;
}

} // namespace sample
