/*
 * Reads and writes the plug-in file list in an ini file. Read takes the user's file when it has
 * the group and otherwise falls back to the system-wide file. Write updates only the list's keys,
 * in the user's file and, on request, in the system-wide one.
 */
#include "plugins/PlugInListSettings.h"

#include "persistence/IniFile.h"
#include "plugins/PlugInLog.h"

namespace {

const QString kGroup = QStringLiteral("Plugins");

QStringList readFrom(const IniFile& settings)
{
    QStringList files;
    // A missing or non-numeric count reads as 0, which gives an empty list.
    const int count =
        IniFile::toInteger(settings.value(kGroup, QStringLiteral("PluginCount")).value_or(QString())).value_or(0);
    for (int i = 0; i < count; ++i) {
        const QString file = settings.value(kGroup, QStringLiteral("Plugin%1").arg(i)).value_or(QString());
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

// The list's lines change; the file's other lines (the plug-ins' own data among them) stay.
bool writeTo(const QString& fileName, const QStringList& files, QString* error)
{
    IniFile settings;
    // Loading first keeps the file's other content so it can be saved back.
    if (!settings.load(fileName, error))
        return false;
    settings.setValue(kGroup, QStringLiteral("PluginCount"), QString::number(files.size()));
    for (int i = 0; i < files.size(); ++i)
        settings.setValue(kGroup, QStringLiteral("Plugin%1").arg(i), files.at(i));
    return settings.save(fileName, error);
}

} // namespace

QString PlugInListSettings::UserFile(const QString& section)
{
    return IniFile::userFile(section);
}

QString PlugInListSettings::SystemFile(const QString& section)
{
    return IniFile::systemFile(section);
}

QStringList PlugInListSettings::Read(const QString& section)
{
    // A file that cannot be read counts as missing, and is said to be so.
    QString why;
    IniFile user;
    if (!user.load(UserFile(section), &why))
        qCWarning(lcPlugIns).noquote() << why;
    // A user file that has the group but no entries still wins, so an empty user list hides the
    // system list.
    if (user.hasSection(kGroup))
        return readFrom(user);
    IniFile system;
    if (!system.load(SystemFile(section), &why))
        qCWarning(lcPlugIns).noquote() << why;
    return readFrom(system);
}

bool PlugInListSettings::Write(const QString& section, const QStringList& files, bool forAllUsers, QString* error)
{
    const bool written = writeTo(UserFile(section), files, error);
    // The system write's result is dropped; only the user write decides the return value.
    if (forAllUsers)
        writeTo(SystemFile(section), files, nullptr);
    return written;
}
