// TAudioDevice: the host's audio output that pulls the sound mixer, real or silent.
#pragma once

class TSoundMixer;

// One per sound manager. The SDL form runs the mixer on SDL's audio thread; the
// silent form has no output and lets the mixer's wall clock move the channels,
// so playbacks still end on time.
class TAudioDevice {
public:
    virtual ~TAudioDevice() {}
    virtual bool IsSilent() const = 0;
    // The driver's name ("silent" for the silent form).
    virtual const char* DriverName() const = 0;
};

// Opens the SDL audio device over mixer, or the silent device when none can be
// opened. With preferSilent (the headless host) the silent device is used
// unless SDL_AUDIODRIVER names a driver. Never null.
TAudioDevice* ZvOpenAudioDevice(TSoundMixer* mixer, bool preferSilent);
