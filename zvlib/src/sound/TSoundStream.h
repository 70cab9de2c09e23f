// TSoundStream: one playback channel of the sound manager, playing a decoded buffer or spooling a streamed sound.
#pragma once
#include "sound/TSoundMixer.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <memory>

class TPlatform;
class TSoundManager;
class TSoundInstance;
class TStreamNotify;
class TStreamSpooler;

// Owned by the sound manager from construction until it ends or is killed.
// The whole decoded buffer goes to the channel at once, followed by a callback
// that only marks it played; the manager's notification pass does the rest.
// A streamed sound's spooler instead fills a few short buffers of the
// stream's own, queued one behind the other; each buffer the channel plays
// out is refilled by the notification pass, and the callback follows the
// spooler's last buffer.
class TSoundStream : public boost::enable_shared_from_this<TSoundStream> {
public:
    // What the channel plays: the buffer and its format.
    struct TSoundHeader {
        const int16_t* samples = nullptr;
        uint32_t numChannels = 0;
        uint32_t sampleRate = 0;  // 16.16 fixed point
        uint32_t loopStart = 0;
        uint32_t loopEnd = 0;
        uint8_t encode = 0;
        uint8_t baseFrequency = 0;
        uint32_t numFrames = 0;
        uint16_t sampleSize = 0;  // bits
    };
    // The channel record.
    struct TChannel {
        TSoundHeader header;
        int hostChannel = -1;  // mixer channel, -1 until Init
        int16_t result = 0;
        float volume = 1.0f;   // current volume, 0..1
        TSoundStream* stream = nullptr;
        bool active = false;   // a buffer was queued
        TSampleBlock block;    // keeps header.samples alive while queued
    };

    // Registers itself with the platform's sound manager, which owns it from
    // then on (when there is none, the caller keeps it).
    TSoundStream(TPlatform* platform, TStreamSpooler* spooler, bool loop, int type,
                 boost::shared_ptr<TStreamNotify> notify);
    ~TSoundStream();
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    // Opens the channel for the spooler's sound; false when the manager is
    // not initialised, no channel is free, or the sound is gone. The float
    // has no effect.
    bool Init(int rate, int channels, int bits, float);
    // Plays the whole buffer (or the first streamed one) from its start at
    // the current volumes.
    void Play(bool);
    void SetVolume(float volume);
    // Pausing silences; resuming starts the sound again from its start.
    void Pause(bool pause);
    // Silences at once and unregisters (and so destroys) the stream.
    void Kill(bool delayed);

    // The channel's level for a 0..1 volume (the volume law).
    static int VolumeToLevel(float volume);

    // Buffers of a streamed playback, and what one refill decodes into one:
    // a quarter of a second, a few milliseconds of work, so that no refill
    // holds up a frame and the queue outlasts a slow frame or a screen's load.
    static constexpr int kStreamBuffers = 6;
    static constexpr int kStreamBufferMs = 250;
    // A streamed playback whose channel has room decodes one more buffer and
    // queues it; false when there was nothing to do.
    bool Refill();
    // Refill has work now.
    bool WantsRefill() const;
    bool IsStreamed() const { return mStreamed; }

    // The callback has marked the buffer played. The flag lives in the
    // mixer's channel, under the mixer's lock, as the audio thread sets it.
    bool IsBufferPlayed() const;
    int GetType() const { return mType; }
    bool IsLooping() const { return mLoop; }
    float GetVolume() const { return mChannel->volume; }
    int GetHostChannel() const { return mChannel->hostChannel; }
    boost::weak_ptr<TStreamNotify> GetNotify() const { return mNotify; }
    void ClearNotify() { mNotify.reset(); }
    boost::weak_ptr<TSoundInstance> GetInstance() const { return mInstance; }
    void SetInstance(boost::weak_ptr<TSoundInstance> instance) { mInstance = instance; }
    TStreamSpooler* GetSpooler() const { return mSpooler; }

private:
    TSoundMixer* Mixer() const;
    void QueueBuffer();
    // Streamed: starts the channel on the first buffer from the first frame.
    void StartSpooling();
    // Fills the next of the stream's buffers; frames gets its length.
    TSampleBlock Spool(uint32_t* frames);

    TPlatform* mPlatform;
    TStreamSpooler* mSpooler;
    boost::weak_ptr<TStreamNotify> mNotify;
    TChannel* mChannel;
    boost::weak_ptr<TSoundInstance> mInstance;
    int mType;
    bool mLoop;
    TSoundManager* mManager = nullptr;
    bool mStreamed = false;
    bool mSpooled = false;  // the spooler gave its last buffer
    uint32_t mBufferFrames = 0;
    uint32_t mNextBuffer = 0;
    std::shared_ptr<int16_t[]> mBuffers[kStreamBuffers];
};
