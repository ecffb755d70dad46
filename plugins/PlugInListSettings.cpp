#include "plugins/PlugInListSettings.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("Plugins");

QStringList readFrom(QSettings& settings)
{
    QStringList files;
    settings.beginGroup(kGroup);
    bool ok = false;
    const int count = settings.value(QStringLiteral("PluginCount")).toString().trimmed().toInt(&ok);
    for (int i = 0; ok && i < count; ++i) {
        const QString file = settings.value(QStringLiteral("Plugin%1").arg(i)).toString();
        if (!file.isEmpty())
            files << file;
    }
    settings.endGroup();
    return files;
}

bool writeTo(QSettings& settings, const QStringList& files)
{
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("PluginCount"), QString::number(files.size()));
    for (int i = 0; i < files.size(); ++i)
        settings.setValue(QStringLiteral("Plugin%1").arg(i), files.at(i));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString PlugInListSettings::UserFile(const QString& section)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, section).fileName();
}

QString PlugInListSettings::SystemFile(const QString& section)
{
    QString first = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return QDir(first).filePath(section + QStringLiteral(".ini"));
}

QStringList PlugInListSettings::Read(const QString& section)
{
    QSettings user(UserFile(section), QSettings::IniFormat);
    if (user.childGroups().contains(kGroup, Qt::CaseInsensitive))
        return readFrom(user);
    QSettings system(SystemFile(section), QSettings::IniFormat);
    return readFrom(system);
}

bool PlugInListSettings::Write(const QString& section, const QStringList& files, bool forAllUsers, QString* error)
{
    QSettings user(UserFile(section), QSettings::IniFormat);
    const bool written = writeTo(user, files);
    if (!written && error)
        *error = QStringLiteral("%1: die Plug-in-Liste konnte nicht gespeichert werden.").arg(user.fileName());
    if (forAllUsers) {
        QSettings system(SystemFile(section), QSettings::IniFormat);
        writeTo(system, files);
    }
    return written;
}
