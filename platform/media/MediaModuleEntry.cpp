// The media module's one exported function: everything else in it is hidden.
#include "platform/media/MediaModuleEntry.h"

#include "platform/media/SoundPlayerQt.h"
#include "platform/media/SpeechEngineQt.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const MediaModuleEntry* orvexMediaModuleEntry()
{
    static const MediaModuleEntry entry{
        MediaModuleEntry::CurrentVersion,
        []() -> SoundPlayer* {
            return new SoundPlayerQt;
        },
        [](SpeechEngine::Events events) -> SpeechEngine* {
            return new SpeechEngineQt(std::move(events));
        },
    };
    return &entry;
}
