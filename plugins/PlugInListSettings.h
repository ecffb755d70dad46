#pragma once

#include <QString>
#include <QStringList>

// Where the plug-in list lives: <section>.ini (KwOrvexPlugIns.ini) in the user's config folder, group
// [Plugins] with PluginCount and Plugin0, Plugin1, ...; the system-wide file in the first folder of
// $XDG_CONFIG_DIRS answers when the user's file has no [Plugins] group.
class PlugInListSettings
{
public:
    static QString UserFile(const QString& section);
    static QString SystemFile(const QString& section);

    // The listed file names in order; empty entries (gaps) are left out, PluginCount bounds the list.
    static QStringList Read(const QString& section);
    // Writes PluginCount and Plugin0.. for the user (and, when forAllUsers, to the system-wide file,
    // whose failure is ignored); the file's other lines stay. Entries of an earlier, longer list stay:
    // PluginCount bounds them. False with *error (naming the file) when the user's file could not be
    // read or written: a file that cannot be read is not replaced.
    static bool Write(const QString& section, const QStringList& files, bool forAllUsers, QString* error = nullptr);
};
