// TSilentAudioDevice: the audio output used when no sound device can be opened.
#include "host/TSilentAudioDevice.h"

#include "sound/TSoundMixer.h"

TSilentAudioDevice::TSilentAudioDevice(TSoundMixer* mixer) : mMixer(mixer) {
    mMixer->SetOutput(44100, 2);
    mMixer->SetWallClock(true);
}

TSilentAudioDevice::~TSilentAudioDevice() {
    mMixer->SetWallClock(false);
}
