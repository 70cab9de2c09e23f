// TSilentAudioDevice: the audio output used when no sound device can be opened.
#pragma once
#include "host/TAudioDevice.h"

// Produces nothing; the mixer's channels are moved on by the wall clock at
// 44100 frames a second, so the bookkeeping above runs as with real output.
class TSilentAudioDevice : public TAudioDevice {
public:
    explicit TSilentAudioDevice(TAudioSource* source);
    ~TSilentAudioDevice() override;
    bool IsSilent() const override { return true; }
    const char* DriverName() const override { return "silent"; }

private:
    TAudioSource* mSource;
};
