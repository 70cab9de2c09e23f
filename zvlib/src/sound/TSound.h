// TSound: a sound or music asset from Ogg Vorbis, decoded whole or streamed, played any number of times at once.
#pragma once
#include "assets/TAsset.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

class TSoundData;
class TSoundInstance;

// Every Play is a separate playback on its own stream. The sound type (chosen
// by the caller) picks the volume the sound manager applies. Releasing the
// last reference to a sound stops all it plays. Main thread only.
class TSound : public TAsset {
public:
    TSound();
    ~TSound() override;

    ZV_DECLARE_CLASS()

    // The shared sound for a file and type, from the cache or newly read;
    // empty on failure. "?group=N" in the name sets the type. Streamed, a
    // sound longer than kStreamAboveSeconds keeps no samples: each playback
    // decodes the file as it plays. Anything else is decoded whole now. A
    // sound in the cache is returned as it was made, whatever streamed says.
    static boost::shared_ptr<TSound> Get(str name, bool streamed, int type);
    // A new playback's handle, or empty.
    boost::shared_ptr<TSoundInstance> Play(bool loop);
    // Pauses or resumes (from the start) every playback; false without any.
    bool Pause(bool pause);
    // Stops every playback; true when one was stopped.
    bool Kill();
    bool KillInstance(boost::shared_ptr<TSoundInstance> instance);
    float GetSoundLength();

    static boost::shared_ptr<TSound> InternalGet(str key);
    static boost::shared_ptr<TSound> InternalNew(str key);

    TSoundData* GetData() const { return mData.get(); }

    // Decoded sizes above this are refused (about 25 minutes of stereo at 44.1 kHz).
    static const int32_t kMaxDecodedBytes = 256 * 1024 * 1024;
    // Shorter sounds are decoded whole even when asked streamed: they cost
    // little memory, and playing them then costs no file or decoder.
    static constexpr double kStreamAboveSeconds = 10.0;

private:
    bool Load(str name, bool streamed);

    boost::shared_ptr<TSoundData> mData;
};
