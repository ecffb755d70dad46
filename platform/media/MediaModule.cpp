/*
 * Finds and loads the media module lazily. Each candidate file is tried in order until one exports
 * an entry of the current version, and sound players and speech voices are then built from that
 * entry. load() searches only once, so every maker shares the outcome of the first attempt. A
 * failed search leaves one warning that lists every candidate with its reason.
 */
#include "platform/media/MediaModule.h"

#include "platform/PlatformLog.h"
#include "platform/ShippedFiles.h"
#include "platform/media/MediaModuleEntry.h"
#include "platform/media/SpeechVoiceModule.h"

#include <QCoreApplication>
#include <QFileInfo>

MediaModule::MediaModule(QStringList candidates)
    : m_candidates(std::move(candidates))
{}

MediaModule::~MediaModule() = default;

MediaModule& MediaModule::ofProgram()
{
    // This function-local static is built on the first call from the running program's folder and
    // lives until the program ends.
    static MediaModule module(candidatesFor(QCoreApplication::applicationDirPath()));
    return module;
}

QStringList MediaModule::candidatesFor(const QString& programDir)
{
    return ShippedFiles::candidates(
        programDir, QStringLiteral(ORVEX_MEDIA_MODULE_DIR_FROM_BINDIR), QStringLiteral(ORVEX_MEDIA_MODULE_FILE));
}

bool MediaModule::load()
{
    // The result is fixed after the first try, so a failed search is not repeated even if a file
    // appears later.
    if (m_tried)
        return m_entry != nullptr;
    m_tried = true;
    QStringList reasons;
    for (const QString& candidate : std::as_const(m_candidates)) {
        QString why;
        if (loadFrom(candidate, &why))
            return true;
        reasons.append(QStringLiteral("%1: %2").arg(candidate, why));
    }
    // An empty candidate list still gives a reason, so the message never shows empty parentheses.
    if (m_candidates.isEmpty())
        reasons.append(QStringLiteral("kein Ort zum Suchen"));
    m_error = QStringLiteral("Klang und Sprache sind nicht verfügbar, es geht ohne sie weiter: kein ladbares "
                             "Medienmodul (%1).")
                  .arg(reasons.join(QStringLiteral("; ")));
    qCWarning(lcPlatform).noquote() << m_error;
    return false;
}

bool MediaModule::loadFrom(const QString& fileName, QString* why)
{
    if (!QFileInfo(fileName).isFile()) {
        *why = QStringLiteral("nicht vorhanden");
        return false;
    }
    // The same QLibrary is reused for each candidate, so fileName() reports the file that was set
    // last, which is the one that succeeded.
    m_library.setFileName(fileName);
    if (!m_library.load()) {
        *why = m_library.errorString();
        return false;
    }
    // A library that loaded but is not our module stays loaded: unloading code whose constructors ran
    // is not safe in general, and this happens once.
    const auto function = reinterpret_cast<MediaModuleEntryFunction>(m_library.resolve(MediaModuleEntry::FunctionName));
    if (!function) {
        *why = QStringLiteral("kein Medienmodul (%1 fehlt)").arg(QLatin1String(MediaModuleEntry::FunctionName));
        return false;
    }
    const MediaModuleEntry* entry = function();
    // A null entry, another version or a missing maker rejects the file. A null entry shows as
    // version 0 in the reason.
    if (!entry || entry->version != MediaModuleEntry::CurrentVersion || !entry->makeSoundPlayer
        || !entry->makeSpeechEngine) {
        *why = QStringLiteral("Medienmodul einer anderen Version (%1 statt %2)")
                   .arg(entry ? entry->version : 0)
                   .arg(MediaModuleEntry::CurrentVersion);
        return false;
    }
    m_entry = entry;
    return true;
}

QString MediaModule::fileName() const
{
    return m_entry ? m_library.fileName() : QString();
}

std::unique_ptr<SoundPlayer> MediaModule::makeSoundPlayer()
{
    if (!load())
        return nullptr;
    return std::unique_ptr<SoundPlayer>(m_entry->makeSoundPlayer());
}

std::unique_ptr<SpeechVoice> MediaModule::makeSpeechVoice()
{
    if (!load())
        return nullptr;
    return std::make_unique<SpeechVoiceModule>(m_entry->makeSpeechEngine);
}
