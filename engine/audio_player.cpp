/*
 * Plays a stream of samples handed over frame by frame, through one device at a time. startStream
 * swaps the idle device for one at the stream's rate, queueFrame fills it, and endStream is the
 * shared failure path, after which streaming is false and further frames are ignored.
 */
#include "engine/audio_player.h"

#include <utility>

#include "engine/log.h"

AudioPlayer::AudioPlayer(platform::Window window) : window(window) {
    masterVolume = 256;
    // The device is opened at the rate it would play; the format record is
    // the same constant either way.
    waveFormat = makeWaveFormat();
    soundDevice.reset(platform::openAudio(window, waveFormat.samplesPerSecond));
}

AudioPlayer::~AudioPlayer() {
    playing = false;
    soundDevice.reset();
}

bool AudioPlayer::startStream(uint32_t sampleRate, uint32_t startAfter, uint32_t maxQueued) {
    // One device at a time: the idle one is closed before the stream's opens.
    soundDevice.reset();
    // The byte rate follows from the sample rate: 44100 gives 88200 at two bytes a sample.
    waveFormat = makeWaveFormat(sampleRate);
    soundDevice.reset(platform::openAudio(window, sampleRate));
    if (soundDevice == nullptr) {
        endStream("Sound: no audio device, running silently\n",
                  std::string("no audio device: ") + platform::audioError());
        return false;
    }
    streaming = true;
    playing = false;
    problem.clear();
    startThreshold = startAfter;
    queueCap = maxQueued;
    leftOut = 0;
    return true;
}

void AudioPlayer::queueFrame(const int16_t* samples, int32_t count) {
    if (!streaming || count <= 0) return;
    const uint32_t samplesInFrame = static_cast<uint32_t>(count);
    // With a cap of 4000 and 3500 queued, a frame of 500 still fits and one of 501 is dropped and
    // counted.
    if (queuedSamples() + samplesInFrame > queueCap) {
        ++leftOut;
        return;
    }
    if (!platform::queueAudio(soundDevice.get(), samples, samplesInFrame)) {
        endStream("Sound: the audio device refused samples, running silently\n",
                  "the audio device refused samples");
        return;
    }
    // Checked after queuing, so this frame counts towards the reserve; playing keeps the start to
    // once per stream.
    if (!playing && queuedSamples() >= startThreshold) {
        platform::playAudio(soundDevice.get(), true);
        playing = true;
    }
}

uint32_t AudioPlayer::queuedSamples() const {
    return streaming ? platform::queuedAudio(soundDevice.get()) : 0;
}

void AudioPlayer::endStream(const char* logLine, std::string why) {
    writeLog("%s", logLine);
    problem = std::move(why);
    soundDevice.reset();
    streaming = false;
    playing = false;
}
