#include "engine/audio_player.h"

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
