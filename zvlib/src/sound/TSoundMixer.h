// TSoundMixer: the software mixer behind every sound channel, fed to the audio device.
#pragma once
#include "host/TAudioDevice.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Decoded 16-bit signed samples, interleaved. Shared so that a channel keeps
// the block it plays alive until the main thread lets it go.
typedef std::shared_ptr<const int16_t[]> TSampleBlock;

// One mixer channel stands for one host sound channel: it plays one buffer,
// fires its queued callback at the buffer's end (marking it played, nothing
// else), and has a 0..256 level per side, flush, quiet, pause and resume.
// A streamed sound queues more buffers behind the one that plays; they follow
// without a gap, and each buffer's end wakes the main thread to queue more.
//
// Render and Advance run on the audio device's thread; everything else on the
// main thread. All channel state is guarded by one mutex. The audio thread
// never allocates or frees: buffers are released only by main-thread calls.
class TSoundMixer : public TAudioSource {
public:
    static const int kMaxChannels = 256;
    static const int kFullLevel = 256;
    // Buffers a channel holds at once, the one that plays included.
    static constexpr int kMaxQueued = 8;

    TSoundMixer();
    ~TSoundMixer() override;
    TSoundMixer(const TSoundMixer&) = delete;
    TSoundMixer& operator=(const TSoundMixer&) = delete;

    // The device's format: frames per second and interleaved channels (1 or 2).
    void SetOutput(int rate, int channels) override;
    int OutputRate() const { return mOutRate; }
    int OutputChannels() const { return mOutChannels; }
    // With no device thread to pull the output, time itself moves the
    // channels on: every main-thread call first advances them by the wall
    // time since the last one, at the output rate.
    void SetWallClock(bool on) override;

    // A new channel (silent, idle, full level), or -1 when all are taken.
    int OpenChannel();
    // Stops it at once and frees it.
    void CloseChannel(int id);

    // Starts the buffer from its first frame, replacing what played and what
    // was queued. A paused channel stays paused.
    void PlayBuffer(int id, TSampleBlock samples, uint32_t frames, int channels, int rate);
    // Appends a buffer in the format PlayBuffer set last, to follow what the
    // channel holds without a gap; on an idle channel it starts at once.
    // False when the channel holds kMaxQueued buffers already.
    bool QueueBuffer(int id, TSampleBlock samples, uint32_t frames);
    // Buffers the channel holds that have not played to their end.
    int QueuedBuffers(int id);
    // Marks the channel played when its last buffer ends; at once when it is idle.
    void QueueCallback(int id);
    void SetLevel(int id, int left, int right);
    // Drops the queued callback.
    void Flush(int id);
    // Stops the buffer that plays.
    void Quiet(int id);
    void Pause(int id);
    void Resume(int id);

    bool IsPlayed(int id);
    void ClearPlayed(int id);

    // Called on the audio thread, outside the lock, after Render marked a
    // channel played; it must only wake the main thread. Set before the
    // device opens.
    void SetPlayedWake(void (*wake)(void*), void* context);
    // Milliseconds until the next queued callback marks its channel played,
    // or a buffer with more queued behind it ends: 0 once after a
    // main-thread call saw either happen, -1 when nothing is waited for or
    // the audio thread will call the wake instead of being waited for.
    int32_t TimeUntilPlayed();

    // Inspection, for tests and tools.
    bool IsPlaying(int id);
    bool IsPaused(int id);
    int GetLevel(int id, bool right);
    // Frames of the buffer that plays the channel has played.
    uint32_t GetPosition(int id);
    int OpenChannelCount();

    // Audio thread: mixes the next frames into out (OutputChannels() per
    // frame), saturated to 16 bits.
    void Render(int16_t* out, int frames) override;
    // Moves every playing channel on by frames without producing output.
    void Advance(int64_t frames);

private:
    struct Queued {
        TSampleBlock samples;
        uint32_t frames = 0;
    };
    struct Channel {
        bool open = false;
        bool playing = false;
        bool paused = false;
        bool callbackPending = false;
        bool played = false;
        // A ring: queue[head] plays, count buffers from it on are to play.
        // Slots outside that range may still hold played buffers; only a
        // main-thread call lets them go.
        Queued queue[kMaxQueued];
        int head = 0;
        int count = 0;
        const int16_t* data = nullptr;  // queue[head], as the mix reads it
        uint32_t frames = 0;
        int stride = 0;      // samples per frame in the buffer
        uint64_t step = 0;   // source frames per output frame, 32.32
        uint64_t pos = 0;    // source position, 32.32
        int levelLeft = kFullLevel;
        int levelRight = kFullLevel;
    };

    Channel* Find(int id);  // an open channel, or null; lock held
    // The buffer that plays reached its end: on to the next, or finished.
    void EndBuffer(Channel& c);
    void Finish(Channel& c);
    static void TakeBuffers(Channel& c, TSampleBlock* release);  // every slot
    void CatchUp();         // the wall clock; lock held
    void AdvanceLocked(int64_t frames);
    void MixChannel(Channel& c, float* mix, int frames);
    // Mixes until frames are done or the buffer that plays ends; the count mixed.
    int MixSpan(Channel& c, float* mix, int frames);

    std::mutex mLock;
    std::vector<Channel> mChannels;
    int mOutRate = 44100;
    int mOutChannels = 2;
    bool mWallClock = false;
    std::chrono::steady_clock::time_point mLastTime;
    int64_t mCarry = 0;  // microsecond-frames not yet turned into a frame
    bool mMarked = false;  // a render marked a channel played
    void (*mWake)(void*) = nullptr;
    void* mWakeContext = nullptr;
};
