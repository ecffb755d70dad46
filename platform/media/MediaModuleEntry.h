#pragma once

#include "platform/SoundPlayer.h"
#include "platform/media/SpeechEngine.h"

// What the media module (Qt Multimedia and TextToSpeech behind our interfaces) hands the program that
// loads it. The module is built with the program, by the same compiler; Version still guards against
// a module of another build lying where the program looks.
struct MediaModuleEntry
{
    static constexpr int CurrentVersion = 2;
    // The name of the module's one exported function, which returns its entry.
    static constexpr const char* FunctionName = "orvexMediaModuleEntry";

    int version = CurrentVersion;
    // Both return objects the caller owns and deletes; neither waits for the audio or speech server.
    SoundPlayer* (*makeSoundPlayer)() = nullptr;
    SpeechEngine* (*makeSpeechEngine)(SpeechEngine::Events events) = nullptr;
};

extern "C" {
using MediaModuleEntryFunction = const MediaModuleEntry* (*)();
}
