// TAudioDevice: the host's audio output that pulls the sound source, real or silent.
#include "host/TAudioDevice.h"

#include "core/Log.h"
#include "host/TSdlAudioDevice.h"
#include "host/TSilentAudioDevice.h"

#include <cstdlib>

TAudioDevice* ZvOpenAudioDevice(TAudioSource* source, bool preferSilent) {
    if (!(preferSilent && !getenv("SDL_AUDIODRIVER"))) {
        TSdlAudioDevice* device = new TSdlAudioDevice(source);
        if (device->Open())
            return device;
        WriteDbg("No audio device (%s): sounds play silently.", device->LastError());
        delete device;
    }
    return new TSilentAudioDevice(source);
}
