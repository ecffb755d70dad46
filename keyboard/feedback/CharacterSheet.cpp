/*
 * Cuts a picture grid into frames and reads a character description from an INI file into a
 * CharacterSheet. read builds a local sheet and checks it step by step: picture name, frame size,
 * frame time, a loadable picture, at least one frame, each animation's frame numbers, then the
 * required animations. It moves the sheet into the caller's only on success. Every failure goes
 * through one lambda that puts the file name in front of the message.
 */
#include "keyboard/feedback/CharacterSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

int CharacterSheet::frameCount() const
{
    // An empty frame size would divide by zero below. Partial frames at the right or bottom edge
    // are dropped by the integer division: a 300×200 picture with 96×96 frames gives 3 × 2 = 6
    // frames.
    if (FrameSize.isEmpty() || Picture.isNull())
        return 0;
    return (Picture.width() / FrameSize.width()) * (Picture.height() / FrameSize.height());
}

QImage CharacterSheet::frame(int index) const
{
    if (index < 0 || index >= frameCount())
        return {};
    // Frame 4 on a sheet of 3 columns is at column 4 % 3 = 1 and row 4 / 3 = 1, so x = 96 and y =
    // 96 for 96-pixel frames.
    const int columns = Picture.width() / FrameSize.width();
    return Picture.copy((index % columns) * FrameSize.width(),
                        (index / columns) * FrameSize.height(),
                        FrameSize.width(),
                        FrameSize.height());
}

QList<int> CharacterSheet::animation(const QString& name) const
{
    // The hash keys keep the letter case written in the file, so a match in any case needs a scan.
    // When two keys differ only in case, whichever the hash yields first is returned.
    for (auto it = Animations.cbegin(); it != Animations.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

bool CharacterSheet::read(const QString& fileName, CharacterSheet& sheet, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, why);
        return false;
    };
    if (!QFileInfo(fileName).isFile())
        return fail(QStringLiteral("Datei nicht gefunden."));
    QSettings ini(fileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(QStringLiteral("keine lesbare Figurenbeschreibung."));

    CharacterSheet s;
    ini.beginGroup(QStringLiteral("Character"));
    s.Name = ini.value(QStringLiteral("Name")).toString();
    const QString picture = ini.value(QStringLiteral("Picture")).toString();
    // okMs starts true, so a missing FrameMs keeps the default of 160 and passes the range check
    // below.
    bool okW = false, okH = false, okMs = true;
    // Each value is read as a string and converted with toInt, so text such as "96px" sets the
    // flag to false instead of giving a partial number.
    s.FrameSize = QSize(ini.value(QStringLiteral("FrameWidth")).toString().toInt(&okW),
                        ini.value(QStringLiteral("FrameHeight")).toString().toInt(&okH));
    if (ini.contains(QStringLiteral("FrameMs")))
        s.FrameMs = ini.value(QStringLiteral("FrameMs")).toString().toInt(&okMs);
    ini.endGroup();
    if (picture.isEmpty())
        return fail(QStringLiteral("\"Picture\" fehlt."));
    if (!okW || !okH || s.FrameSize.width() <= 0 || s.FrameSize.height() <= 0)
        return fail(QStringLiteral("\"FrameWidth\" und \"FrameHeight\" müssen Zahlen größer als 0 sein."));
    if (!okMs || s.FrameMs < 20 || s.FrameMs > 10000)
        return fail(QStringLiteral("\"FrameMs\" muss zwischen 20 und 10000 liegen."));
    // A relative Picture value is resolved against the description's directory, not the working
    // directory. filePath returns an absolute value unchanged.
    const QString picturePath = QFileInfo(fileName).absoluteDir().filePath(picture);
    if (!s.Picture.load(picturePath))
        return fail(QStringLiteral("das Bild \"%1\" lässt sich nicht laden.").arg(picturePath));
    // A picture narrower or shorter than one frame gives zero columns or zero rows.
    if (s.frameCount() == 0)
        return fail(QStringLiteral("das Bild ist kleiner als ein Einzelbild."));

    ini.beginGroup(QStringLiteral("Animations"));
    // Each animation is checked as it is read. The first bad frame number or empty list ends the
    // whole read with the caller's sheet untouched.
    for (const QString& name : ini.childKeys()) {
        const QVariant value = ini.value(name);
        // An unquoted value with commas comes back as a list.
        const QString text =
            value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(' ')) : value.toString();
        QList<int> frames;
        // Frame numbers may be separated by spaces, commas or both: "3, 3,4" gives 3, 3 and 4.
        for (const QString& part : text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = part.toInt(&ok);
            if (!ok || n < 0 || n >= s.frameCount())
                return fail(QStringLiteral("Animation \"%1\": \"%2\" ist kein Einzelbild (0..%3).")
                                .arg(name, part)
                                .arg(s.frameCount() - 1));
            frames << n;
        }
        if (frames.isEmpty())
            return fail(QStringLiteral("Animation \"%1\" hat keine Einzelbilder.").arg(name));
        s.AnimationNames << name;
        s.Animations.insert(name, frames);
    }
    ini.endGroup();
    // The required names are looked up through animation(), so an "idle" key in the file satisfies
    // "Idle".
    for (const char* required : {"Show", "Idle", "Speak", "Hide"}) {
        if (s.animation(QLatin1String(required)).isEmpty())
            return fail(QStringLiteral("die Animation \"%1\" fehlt.").arg(QLatin1String(required)));
    }
    sheet = std::move(s);
    return true;
}
