/*
 * Turns a system error number into a short German reason for the user, without the file's name, so
 * callers can put it after their own message. The common file errors get fixed wording, and any
 * other number falls back to Qt's text for it.
 */
#include "persistence/FileErrorText.h"

#include <cerrno>

QString FileErrorText(int errorNumber)
{
    // Some numbers share one text. EACCES and EPERM both read as a missing permission, EMFILE and
    // ENFILE as too many open files, and ETXTBSY and EBUSY as a file in use.
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("Datei oder Ordner gibt es nicht");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung");
    case EROFS:
        return QStringLiteral("das Dateisystem ist schreibgeschützt");
    case ENOSPC:
        return QStringLiteral("auf dem Datenträger ist kein Platz mehr");
    case EDQUOT:
        return QStringLiteral("das Speicherkontingent ist erschöpft");
    case EFBIG:
        return QStringLiteral("die Datei würde größer, als das System erlaubt");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case EISDIR:
        return QStringLiteral("das ist ein Ordner");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("der Name ist zu lang");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verknüpfungen");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele offene Dateien");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("die Datei ist in Gebrauch");
    default:
        // Every number not listed gets the platform's own description from qt_error_string.
        return qt_error_string(errorNumber);
    }
}
