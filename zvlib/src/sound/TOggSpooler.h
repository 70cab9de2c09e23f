// TOggSpooler: the spooler that decodes a streamed sound from its file as it plays, with a decoder of its own.
#pragma once
#include "sound/TStreamSpooler.h"

#include <boost/weak_ptr.hpp>

#include <cstdint>

struct OggVorbis_File;

// One per playback, so that playbacks of one sound never share a position.
// Reads through the engine's file layer (pack members included). Main thread only.
class TOggSpooler : public TStreamSpooler {
public:
    explicit TOggSpooler(boost::weak_ptr<TSoundData> data);
    ~TOggSpooler() override;
    TOggSpooler(const TOggSpooler&) = delete;
    TOggSpooler& operator=(const TOggSpooler&) = delete;

    // Opens the sound's file; false when it is gone or no longer holds the
    // rate and channels the sound was read with.
    bool Open();

    // Decodes up to bytes (whole frames) of 16-bit samples. With loop the
    // first frame follows the last in the same buffer. False once nothing
    // remains: the end without loop, or a file that fails to decode (then
    // Failed() is true). A call never decodes more than bytes.
    bool StreamToBuffer(int bytes, void* buffer, unsigned int* written, bool loop) override;
    // Moves to the frame at or before seconds.
    void SetPosition(float seconds) override;
    float GetLength() override;
    void Destroy() override;
    // Back to the first frame.
    void Reset() override;
    boost::shared_ptr<TSoundData> GetSoundData() override { return mData.lock(); }

    bool Failed() const { return mFailed; }

private:
    boost::weak_ptr<TSoundData> mData;
    OggVorbis_File* mDecoder = nullptr;
    int mChannels = 0;
    int mLink = -1;             // the chained link last read
    int mHolesInRow = 0;
    int64_t mSinceStart = 0;    // bytes decoded since the first frame
    bool mEnded = false;
    bool mFailed = false;
};
