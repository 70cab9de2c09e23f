// TSoundData: a sound's decoded samples (or, streamed, only its format) and its set of live playbacks.
#pragma once
#include "core/str.h"
#include "sound/TSoundMixer.h"
#include "sound/TStreamNotify.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <set>

class TSound;
class TSoundInstance;
struct OggVorbis_File;

// Held strongly by its TSound only; spoolers and streams hold it weakly.
class TSoundData : public TStreamNotify {
public:
    TSoundData();
    ~TSoundData() override;
    TSoundData(const TSoundData&) = delete;
    TSoundData& operator=(const TSoundData&) = delete;

    // A playback ended by itself, or its stream went: the playback leaves the set.
    void StreamFinished(TSoundStream* stream) override;

    const int16_t* GetSamples() const { return mBuffer.get(); }
    TSampleBlock GetBlock() const { return mBuffer; }
    int32_t GetDecodedBytes() const { return mDecoded; }
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetRate() const { return mRate; }
    int32_t GetChannels() const { return mChannels; }
    double GetLength() const { return mLength; }
    int32_t GetType() const { return mType; }
    // No samples are held: each playback decodes the file as it plays.
    bool IsStreamed() const { return mStreamed; }
    const str& GetFileName() const { return mFileName; }
    size_t GetPlaybackCount() const { return mPlaybacks.size(); }

    // Ordered by address.
    std::set<boost::shared_ptr<TSoundInstance>> mPlaybacks;
    int32_t mType = 0;
    // capacity + 4 bytes, zeroed before decoding.
    std::shared_ptr<int16_t[]> mBuffer;
    int32_t mRate = 0;
    int32_t mChannels = 0;
    double mLength = 0;
    int32_t mCapacity = 0;
    int32_t mDecoded = 0;
    // Open only while loading.
    OggVorbis_File* mDecoder = nullptr;
    str mFileName;
    TSound* mOwner = nullptr;
    bool mStreamed = false;
};
