// TSdlAudioDevice: the SDL audio device that pulls the sound source on SDL's audio thread.
#include "host/TSdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>

namespace {

const int kWantRate = 44100;
// About 23 ms at 44100: short enough for effects, long enough for slow drivers.
const int kWantFrames = 1024;

}  // namespace

TSdlAudioDevice::TSdlAudioDevice(TAudioSource* source) : mSource(source) {}

TSdlAudioDevice::~TSdlAudioDevice() {
    if (mDevice)
        SDL_CloseAudioDevice(mDevice);  // waits for the callback to return
    if (mSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool TSdlAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        snprintf(mError, sizeof(mError), "%s", SDL_GetError());
        return false;
    }
    mSubsystem = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kWantRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kWantFrames;
    want.callback = &TSdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_zero(have);
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!mDevice) {
        snprintf(mError, sizeof(mError), "%s", SDL_GetError());
        return false;
    }
    mChannels = have.channels == 1 ? 1 : 2;
    mSource->SetOutput(have.freq, mChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    mDriver = driver ? driver : "";
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void TSdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    TSdlAudioDevice* self = static_cast<TSdlAudioDevice*>(user);
    int frames = bytes / int(sizeof(int16_t) * self->mChannels);
    self->mSource->Render(reinterpret_cast<int16_t*>(stream), frames);
}
