// TAudioDevice: the host's audio output that pulls samples from its source, real or silent.
#pragma once
#include <cstdint>

// What a device pulls its samples from (the sound mixer). Render runs on the
// device's thread, the others where the device is opened and closed.
class TAudioSource {
public:
    virtual ~TAudioSource() {}
    // The device's format: frames per second and interleaved channels (1 or 2).
    virtual void SetOutput(int rate, int channels) = 0;
    // On while no device thread pulls: the source moves on by the wall clock.
    virtual void SetWallClock(bool on) = 0;
    // The next frames, interleaved 16-bit samples.
    virtual void Render(int16_t* out, int frames) = 0;
};

// One per sound manager. The SDL form runs the source on SDL's audio thread;
// the silent form has no output and lets the source's wall clock move it on,
// so playbacks still end on time.
class TAudioDevice {
public:
    virtual ~TAudioDevice() {}
    virtual bool IsSilent() const = 0;
    // The driver's name ("silent" for the silent form).
    virtual const char* DriverName() const = 0;
};

// Opens the SDL audio device over source, or the silent device when none can be
// opened. With preferSilent (the headless host) the silent device is used
// unless SDL_AUDIODRIVER names a driver. Never null.
TAudioDevice* ZvOpenAudioDevice(TAudioSource* source, bool preferSilent);
