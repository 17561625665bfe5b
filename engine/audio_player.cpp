#include "engine/audio_player.h"

#include "engine/log.h"

AudioPlayer::AudioPlayer(platform::Window window) {
    masterVolume = 256;
    for (Channel& channel : channels)
        channel = Channel{};
    // The device is opened with the format it would play; the format record
    // is the same constant either way.
    soundDevice.reset(platform::createAudioDevice(makeWaveFormat()));
    if (soundDevice != nullptr) platform::setCooperativeLevel(soundDevice.get(), window);
    waveFormat = makeWaveFormat();
    channelCount = kChannelCount;
}

AudioPlayer::~AudioPlayer() {
    playing = false;
    for (Channel& channel : channels)
        channel = Channel{};
    soundDevice.reset();
}

bool AudioPlayer::startStream(uint32_t sampleRate, uint32_t startAfter, uint32_t maxQueued) {
    // One device at a time: the idle one is closed before the stream's opens.
    soundDevice.reset();
    waveFormat = makeWaveFormat(sampleRate);
    soundDevice.reset(platform::createAudioDevice(waveFormat));
    if (soundDevice == nullptr) {
        endStream("Sound: no audio device, running silently\n");
        return false;
    }
    streaming = true;
    playing = false;
    startThreshold = startAfter;
    queueCap = maxQueued;
    leftOut = 0;
    return true;
}

void AudioPlayer::queueFrame(const int16_t* samples, int32_t count) {
    if (!streaming || count <= 0) return;
    const uint32_t samplesInFrame = static_cast<uint32_t>(count);
    if (queuedSamples() + samplesInFrame > queueCap) {
        ++leftOut;
        return;
    }
    if (!platform::queueAudio(soundDevice.get(), samples, samplesInFrame)) {
        endStream("Sound: the audio device refused samples, running silently\n");
        return;
    }
    if (!playing && queuedSamples() >= startThreshold) {
        platform::playAudio(soundDevice.get(), true);
        playing = true;
    }
}

uint32_t AudioPlayer::queuedSamples() const {
    return streaming ? platform::queuedAudioSamples(soundDevice.get()) : 0;
}

void AudioPlayer::endStream(const char* logLine) {
    writeLog("%s", logLine);
    soundDevice.reset();
    streaming = false;
    playing = false;
}
