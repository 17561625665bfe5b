#include <SDL.h>

#include <algorithm>
#include <string>

#ifdef KUV_QUIET_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#endif

#include "engine/platform/platform.h"

// SDL's audio queue. The stream is one SDL audio device fed
// through SDL_QueueAudio: SDL's own thread drains the queue and plays
// silence when it is empty, so no callback of ours runs on another thread.
// SDL's audio runs while a stream is open.

struct platform::AudioStreamObject {
    SDL_AudioDeviceID id = 0;
};

namespace platform {
namespace {

constexpr uint32_t kBytesPerSample = sizeof(int16_t); // mono

std::string error; // why the last stream could not be opened

#ifdef KUV_QUIET_ALSA
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA writes its own error lines to stderr from inside the library, a
// dozen of them where there is no sound card, before SDL can say anything.
// The library SDL loads is the one loaded here, so its error handler is
// ours: a program that asked for no sound shows nothing, and one that did
// says why in one line of its own. The library stays loaded for the run.
void quietAudioLibraries() {
#ifdef KUV_QUIET_ALSA
    static void* const alsa = [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return library;
        using SetHandler = int (*)(snd_lib_error_handler_t);
        const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        if (set != nullptr) set(ignoreAlsaError);
        return library;
    }();
    static_cast<void>(alsa);
#endif
}

void stopAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

} // namespace

const char* audioError() {
    return error.c_str();
}

AudioStream openAudio(Window, uint32_t sampleRate) {
    quietAudioLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(sampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // 512 samples is 10.7 ms at 48 kHz: the block SDL's own thread takes
    // from the queue at a time, small against a frame's 16 ms.
    wanted.samples = 512;
    // No callback: SDL's thread drains the queue that queueAudio fills. SDL
    // converts to whatever the hardware takes, so the obtained format is the
    // wanted one.
    wanted.callback = nullptr;
    SDL_AudioSpec obtained{};
    // Opened paused: playAudio starts it.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        error = SDL_GetError();
        stopAudio();
        return nullptr;
    }
    return new AudioStreamObject{id};
}

// A device that was unplugged is stopped by SDL for good while its thread
// goes on draining the queue into nothing, so it is asked before each push.
bool queueAudio(AudioStream stream, const int16_t* samples, uint32_t count) {
    if (stream == nullptr || SDL_GetAudioDeviceStatus(stream->id) == SDL_AUDIO_STOPPED)
        return false;
    return SDL_QueueAudio(stream->id, samples, count * kBytesPerSample) == 0;
}

uint32_t queuedAudio(AudioStream stream) {
    if (stream == nullptr) return 0;
    return SDL_GetQueuedAudioSize(stream->id) / kBytesPerSample;
}

void playAudio(AudioStream stream, bool play) {
    if (stream != nullptr) SDL_PauseAudioDevice(stream->id, play ? 0 : 1);
}

void closeAudio(AudioStream stream) {
    if (stream == nullptr) return;
    SDL_CloseAudioDevice(stream->id);
    delete stream;
    stopAudio();
}

} // namespace platform
