#pragma once

// Screenshots that the display tests leave for a person to look at: $ORVEX_ARTIFACTS_DIR (else
// $ORVEX_TEST_TMP, else the temporary folder).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

inline QString artifactsDir()
{
    QString dir = qEnvironmentVariable("ORVEX_ARTIFACTS_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ORVEX_TEST_TMP");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// The window as the X server shows it, once that matches what the widget draws (the server may still be
// catching up with the last paint, and the widget may still be repainting).
inline QImage screenshot(QWidget& window)
{
    QImage shown;
    const auto matches = [&] {
        QCoreApplication::processEvents();
        const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return shown == drawn;
    };
    if (!QTest::qWaitFor(matches, 5000))
        qWarning("the screen does not show what %s draws", window.metaObject()->className());
    return shown;
}

// Saves the picture as PNG under the name in the artifacts folder.
inline bool saveArtifact(const QImage& image, const QString& name)
{
    const QString path = QDir(artifactsDir()).filePath(name);
    qInfo("screenshot %s", qPrintable(path));
    return image.save(path, "PNG");
}
