#include <windows.h>

#include <dsound.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/win32/audio_ring.h"
#include "engine/platform/win32/win32.h"

// The audio device on DirectSound 8. Samples are pushed into one looping
// secondary buffer of a quarter second, made on first use in the device's
// format. Any call the device refuses drops it to "no device": queueing
// fails from then on, as it does when there never was one.

struct platform::AudioStreamObject {
    IDirectSound8* device = nullptr;
    WAVEFORMATEX format{};
    IDirectSoundBuffer* stream = nullptr;
    win32::AudioRing ring{0};
    bool failed = false;
    bool playing = false;
};

namespace platform {
namespace {

constexpr uint32_t kStreamDivisor = 4; // a quarter of a second

void drop(AudioStreamObject* device) {
    device->failed = true;
    if (device->stream != nullptr) device->stream->Release();
    device->stream = nullptr;
}

// Copies count bytes into the buffer at offset, wrapping at its end; with
// no data, writes silence.
bool writeStream(AudioStreamObject* device, uint32_t offset, const uint8_t* data, uint32_t count) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (FAILED(device->stream->Lock(offset, count, &first, &firstBytes, &second, &secondBytes, 0)))
        return false;
    const int silence = device->format.wBitsPerSample == 8 ? 0x80 : 0;
    if (data != nullptr) {
        std::memcpy(first, data, firstBytes);
        if (second != nullptr) std::memcpy(second, data + firstBytes, secondBytes);
    } else {
        std::memset(first, silence, firstBytes);
        if (second != nullptr) std::memset(second, silence, secondBytes);
    }
    return SUCCEEDED(device->stream->Unlock(first, firstBytes, second, secondBytes));
}

bool openStream(AudioStreamObject* device) {
    if (device->failed) return false;
    if (device->stream != nullptr) return true;
    const uint32_t block = std::max<uint32_t>(device->format.nBlockAlign, 1);
    const uint32_t bytes = device->format.nAvgBytesPerSec / kStreamDivisor / block * block;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &device->format;
    if (bytes == 0 ||
        FAILED(device->device->CreateSoundBuffer(&description, &device->stream, nullptr))) {
        device->stream = nullptr;
        drop(device);
        return false;
    }
    device->ring = win32::AudioRing(bytes);
    if (!writeStream(device, 0, nullptr, bytes)) {
        drop(device);
        return false;
    }
    return true;
}

// Brings the ring up to the device's cursors.
bool refresh(AudioStreamObject* device) {
    DWORD play = 0;
    DWORD safe = 0;
    if (FAILED(device->stream->GetCurrentPosition(&play, &safe))) {
        drop(device);
        return false;
    }
    if (device->ring.advance(play, safe) &&
        !writeStream(device, 0, nullptr, device->ring.capacity())) {
        drop(device);
        return false;
    }
    return true;
}

} // namespace

const char* audioError() {
    return "DirectSound has no playback device";
}

// The device for the default playback device (no GUID, no aggregation),
// at the priority level for the window, in the designed wave format: PCM,
// mono, 16 bits, its block alignment and byte rate computed.
AudioStream openAudio(Window window, uint32_t sampleRate) {
    IDirectSound8* sound = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &sound, nullptr)) || sound == nullptr) return nullptr;
    auto* device = new AudioStreamObject;
    device->device = sound;
    device->format.wFormatTag = WAVE_FORMAT_PCM;
    device->format.nChannels = 1;
    device->format.wBitsPerSample = 16;
    device->format.nBlockAlign = device->format.nChannels * device->format.wBitsPerSample / 8;
    device->format.nSamplesPerSec = sampleRate;
    device->format.nAvgBytesPerSec = device->format.nBlockAlign * sampleRate;
    device->format.cbSize = 0;
    // Without a cooperative level DirectSound makes no buffers; a refused
    // one leaves a device that queues nothing.
    if (FAILED(device->device->SetCooperativeLevel(win32::hwndOf(window), DSSCL_PRIORITY)))
        drop(device);
    return device;
}

void closeAudio(AudioStream device) {
    if (device == nullptr) return;
    if (device->stream != nullptr) {
        device->stream->Stop();
        device->stream->Release();
    }
    device->device->Release();
    delete device;
}

bool queueAudio(AudioStream device, const int16_t* samples, uint32_t count) {
    if (device == nullptr || samples == nullptr || !openStream(device) || !refresh(device))
        return false;
    const uint32_t block = device->format.nBlockAlign;
    // Samples beyond the quarter second that fits are dropped; the caller
    // paces itself by queuedAudioSamples.
    const uint32_t room = device->ring.room() / block * block;
    const uint32_t bytes = static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(count) * sizeof(int16_t), room));
    if (bytes == 0) return true;
    if (!writeStream(device, device->ring.writePosition(),
                     reinterpret_cast<const uint8_t*>(samples), bytes)) {
        drop(device);
        return false;
    }
    device->ring.wrote(bytes);
    // Everything past the new samples goes silent, so a caller that stops
    // queueing hears silence, not the last quarter second over and over.
    if (device->ring.room() > 0 &&
        !writeStream(device, device->ring.writePosition(), nullptr, device->ring.room())) {
        drop(device);
        return false;
    }
    return true;
}

uint32_t queuedAudio(AudioStream device) {
    if (device == nullptr || device->stream == nullptr || device->failed || !refresh(device))
        return 0;
    return device->ring.pending() / sizeof(int16_t);
}

void playAudio(AudioStream device, bool play) {
    if (device == nullptr || play == device->playing || !openStream(device)) return;
    const HRESULT result =
        play ? device->stream->Play(0, 0, DSBPLAY_LOOPING) : device->stream->Stop();
    if (FAILED(result)) {
        drop(device);
        return;
    }
    device->playing = play;
}

} // namespace platform
