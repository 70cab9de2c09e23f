// TSdlAudioDevice: the SDL audio device that pulls the sound source on SDL's audio thread.
#pragma once
#include "host/TAudioDevice.h"

#include <cstdint>

// 16-bit output at the device's rate (44100 asked), stereo or mono; SDL
// converts to whatever the hardware takes.
class TSdlAudioDevice : public TAudioDevice {
public:
    explicit TSdlAudioDevice(TAudioSource* source);
    ~TSdlAudioDevice() override;
    // False, with the reason in LastError(), when no device opened.
    bool Open();
    const char* LastError() const { return mError; }
    bool IsSilent() const override { return false; }
    const char* DriverName() const override { return mDriver; }

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    TAudioSource* mSource;
    uint32_t mDevice = 0;
    bool mSubsystem = false;
    int mChannels = 2;
    const char* mDriver = "";
    char mError[160] = {};
};
