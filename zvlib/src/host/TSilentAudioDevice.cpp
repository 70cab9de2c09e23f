// TSilentAudioDevice: the audio output used when no sound device can be opened.
#include "host/TSilentAudioDevice.h"

TSilentAudioDevice::TSilentAudioDevice(TAudioSource* source) : mSource(source) {
    mSource->SetOutput(44100, 2);
    mSource->SetWallClock(true);
}

TSilentAudioDevice::~TSilentAudioDevice() {
    mSource->SetWallClock(false);
}
