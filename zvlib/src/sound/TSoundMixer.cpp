// TSoundMixer: the software mixer behind every sound channel, fed to the audio device.
#include "sound/TSoundMixer.h"

#include <cmath>

namespace {

// Adds the playing buffers of the open channels into one output, resampling each by a fixed-point
// position. PlayBuffer and QueueBuffer fill a channel's ring, Render or Advance moves the
// position, and EndBuffer steps to the next buffer or finishes the channel. With the wall clock
// on, CatchUp does the moving inside main-thread calls, before they read or change what depends on
// time. mMarked carries the news of an ended buffer to Render's wake or to TimeUntilPlayed,
// whichever looks first.
const int kBlockFrames = 512;
// One whole frame in 32.32 fixed point: the high 32 bits count frames, the low 32 hold the
// fraction.
const uint64_t kOne = uint64_t(1) << 32;

// The limits are tested before the cast, since converting a float outside int's range is
// undefined. 1.5 becomes 2 and -1.5 becomes -2.
inline int16_t Saturate(float v) {
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    // Rounded half away from zero inline: a libm call per sample costs more than the mix.
    return int16_t(int(v + (v >= 0.0f ? 0.5f : -0.5f)));
}

}  // namespace

// The vector gets its full size here and never grows, so pointers from Find stay good and opening
// a channel moves nothing.
TSoundMixer::TSoundMixer() : mChannels(kMaxChannels) {
    mLastTime = std::chrono::steady_clock::now();
}

TSoundMixer::~TSoundMixer() {}

void TSoundMixer::SetOutput(int rate, int channels) {
    std::lock_guard<std::mutex> hold(mLock);
    // Time already passed is counted at the old rate, before the rate changes.
    CatchUp();
    int oldRate = mOutRate;
    mOutRate = rate > 0 ? rate : 44100;
    mOutChannels = channels == 1 ? 1 : 2;
    if (oldRate == mOutRate)
        return;
    // Open channels keep their pitch: a 44100 Hz buffer has step 1.0 at 44100 output and gets 2.0
    // when the output drops to 22050.
    for (Channel& c : mChannels) {
        if (c.open && c.step)
            c.step = c.step * uint64_t(oldRate) / uint64_t(mOutRate);
    }
}

void TSoundMixer::SetWallClock(bool on) {
    std::lock_guard<std::mutex> hold(mLock);
    mWallClock = on;
    // Starting afresh keeps time from before the switch from being played in one jump.
    mLastTime = std::chrono::steady_clock::now();
    mCarry = 0;
}

// The -1 of a failed OpenChannel also ends up as null here, so calls with it do nothing or return
// their idle answer.
TSoundMixer::Channel* TSoundMixer::Find(int id) {
    if (id < 0 || id >= int(mChannels.size()) || !mChannels[id].open)
        return nullptr;
    return &mChannels[id];
}

void TSoundMixer::CatchUp() {
    if (!mWallClock)
        return;
    auto now = std::chrono::steady_clock::now();
    int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now - mLastTime).count();
    mLastTime = now;
    if (us <= 0)
        return;
    // The remainder is carried so that frequent calls do not lose time. At 44100, three calls 10
    // microseconds apart give 441000, 882000 and then 1323000: one frame, with 323000 carried on.
    int64_t scaled = us * mOutRate + mCarry;
    mCarry = scaled % 1000000;
    AdvanceLocked(scaled / 1000000);
}

int TSoundMixer::OpenChannel() {
    std::lock_guard<std::mutex> hold(mLock);
    for (size_t i = 0; i < mChannels.size(); ++i) {
        if (!mChannels[i].open) {
            mChannels[i] = Channel();
            mChannels[i].open = true;
            return int(i);
        }
    }
    return -1;
}

// Swaps out every slot, as those outside the ring may still hold played buffers. The caller's
// array must be empty and outlive the lock, so that nothing is freed under it. data and playing
// are left alone; the caller must reset them before unlocking.
void TSoundMixer::TakeBuffers(Channel& c, TSampleBlock* release) {
    for (int i = 0; i < kMaxQueued; ++i)
        release[i].swap(c.queue[i].samples);
    c.head = 0;
    c.count = 0;
}

void TSoundMixer::CloseChannel(int id) {
    // Declared before the lock: the buffers go after it is let go.
    TSampleBlock release[kMaxQueued];
    std::lock_guard<std::mutex> hold(mLock);
    Channel* c = Find(id);
    if (!c)
        return;
    // Without this, the assignment that follows would free the buffers under the lock and could
    // hold up the audio thread.
    TakeBuffers(*c, release);
    *c = Channel();
}

void TSoundMixer::PlayBuffer(int id, TSampleBlock samples, uint32_t frames, int channels, int rate) {
    TSampleBlock release[kMaxQueued];
    std::lock_guard<std::mutex> hold(mLock);
    // Elapsed time belongs to the old buffer; caught up later, it would skip the start of the new
    // one.
    CatchUp();
    Channel* c = Find(id);
    if (!c)
        return;
    TakeBuffers(*c, release);
    c->queue[0].samples = samples;
    c->queue[0].frames = samples ? frames : 0;
    c->count = 1;
    c->data = samples.get();
    c->stride = channels > 0 ? channels : 1;
    c->frames = c->queue[0].frames;
    // Source rate over output rate: 22050 into 44100 gives 0.5, so each source frame lasts two
    // output frames.
    c->step = rate > 0 ? (uint64_t(rate) << 32) / uint64_t(mOutRate) : kOne;
    // AdvanceLocked and TimeUntilPlayed divide by the step, so it must not be zero.
    if (c->step == 0)
        c->step = 1;
    c->pos = 0;
    c->playing = true;
    // An empty buffer ends here and fires a pending callback; the mixing code counts on at least
    // one frame.
    if (c->frames == 0)
        EndBuffer(*c);
}

bool TSoundMixer::QueueBuffer(int id, TSampleBlock samples, uint32_t frames) {
    TSampleBlock release;
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    // A stride of zero means PlayBuffer has not yet given this channel a format.
    if (!c || c->count >= kMaxQueued || c->stride == 0)
        return false;
    // With head 6 and count 3 the new buffer wraps round to slot 1.
    int slot = (c->head + c->count) % kMaxQueued;
    // The slot may still hold a played buffer; it is freed when release goes, after the lock.
    release.swap(c->queue[slot].samples);
    c->queue[slot].samples = samples;
    c->queue[slot].frames = samples ? frames : 0;
    ++c->count;
    if (!c->playing) {
        // Ran dry, or was quieted: the new buffer starts now.
        c->head = slot;
        c->data = samples.get();
        c->frames = c->queue[slot].frames;
        c->pos = 0;
        c->playing = true;
        if (c->frames == 0)
            EndBuffer(*c);
    }
    return true;
}

int TSoundMixer::QueuedBuffers(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    return c && c->playing ? c->count : 0;
}

void TSoundMixer::QueueCallback(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    if (!c)
        return;
    // An idle channel has no end to wait for, so the callback counts as fired at once.
    if (c->playing)
        c->callbackPending = true;
    else
        c->played = true;
}

void TSoundMixer::SetLevel(int id, int left, int right) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    if (!c)
        return;
    // Only negative levels are cut. One above kFullLevel amplifies, and Saturate clips the sum.
    c->levelLeft = left < 0 ? 0 : left;
    c->levelRight = right < 0 ? 0 : right;
}

void TSoundMixer::Flush(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    // A buffer that ended before this call still marks its channel played; only a callback that is
    // still waiting is dropped.
    CatchUp();
    if (Channel* c = Find(id))
        c->callbackPending = false;
}

void TSoundMixer::Quiet(int id) {
    TSampleBlock release[kMaxQueued];
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    if (!c)
        return;
    // A pending callback survives this and fires at the end of whatever plays next, unless Flush
    // drops it.
    c->playing = false;
    c->data = nullptr;
    TakeBuffers(*c, release);
}

void TSoundMixer::Pause(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    if (Channel* c = Find(id))
        c->paused = true;
}

void TSoundMixer::Resume(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    // The time spent paused is used up while the flag is still set, so the channel resumes where
    // it stopped instead of jumping ahead.
    CatchUp();
    if (Channel* c = Find(id))
        c->paused = false;
}

bool TSoundMixer::IsPlayed(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    return c && c->played;
}

// The mark stays until cleared here; PlayBuffer does not reset it.
void TSoundMixer::ClearPlayed(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    if (Channel* c = Find(id))
        c->played = false;
}

bool TSoundMixer::IsPlaying(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    return c && c->playing;
}

bool TSoundMixer::IsPaused(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    Channel* c = Find(id);
    return c && c->paused;
}

int TSoundMixer::GetLevel(int id, bool right) {
    std::lock_guard<std::mutex> hold(mLock);
    Channel* c = Find(id);
    if (!c)
        return -1;
    return right ? c->levelRight : c->levelLeft;
}

uint32_t TSoundMixer::GetPosition(int id) {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    Channel* c = Find(id);
    // Whole frames only. A finished channel reports its last buffer's full length, because Finish
    // moves the position there.
    return c ? uint32_t(c->pos >> 32) : 0;
}

int TSoundMixer::OpenChannelCount() {
    std::lock_guard<std::mutex> hold(mLock);
    int n = 0;
    for (const Channel& c : mChannels)
        n += c.open ? 1 : 0;
    return n;
}

void TSoundMixer::EndBuffer(Channel& c) {
    // A zero-length buffer ends as soon as it starts, so this loops.
    while (c.count > 1) {
        // Taken before frames changes, to measure the overshoot: 99 frames at step 2.0 stop at
        // 100.0, so the next buffer starts at 1.0.
        uint64_t end = uint64_t(c.frames) << 32;
        c.head = (c.head + 1) % kMaxQueued;
        --c.count;
        c.data = c.queue[c.head].samples.get();
        c.frames = c.queue[c.head].frames;
        // What a resampling step ran past the end carries into the next buffer.
        c.pos = c.pos > end ? c.pos - end : 0;
        // A slot came free: the main thread may queue the next buffer.
        mMarked = true;
        // An overshoot longer than the next buffer goes round again.
        if (c.pos < (uint64_t(c.frames) << 32))
            return;
    }
    Finish(c);
}

void TSoundMixer::Finish(Channel& c) {
    // The buffer stays referenced: only the main thread frees it.
    c.playing = false;
    c.count = 0;
    c.pos = uint64_t(c.frames) << 32;
    // The callback fires once. Without one the channel falls idle unmarked and wakes nobody.
    if (c.callbackPending) {
        c.callbackPending = false;
        c.played = true;
        mMarked = true;
    }
}

void TSoundMixer::Advance(int64_t frames) {
    std::lock_guard<std::mutex> hold(mLock);
    AdvanceLocked(frames);
}

void TSoundMixer::AdvanceLocked(int64_t frames) {
    if (frames <= 0)
        return;
    for (Channel& c : mChannels) {
        if (!c.open || c.paused)
            continue;
        uint64_t todo = uint64_t(frames);
        while (c.playing && todo > 0) {
            uint64_t end = uint64_t(c.frames) << 32;
            uint64_t left = end > c.pos ? end - c.pos : 0;
            // Compared by division so that a long silence cannot overflow.
            uint64_t need = (left + c.step - 1) / c.step;
            // need is the number of output frames to the buffer's end, rounded up. With 5 source
            // frames left at step 2.0 it is 3: two output frames stay inside the buffer, while
            // three pass the end by one frame, which EndBuffer carries over.
            if (todo < need) {
                c.pos += c.step * todo;
                break;
            }
            todo -= need;
            c.pos += c.step * need;
            EndBuffer(c);
        }
    }
}

void TSoundMixer::MixChannel(Channel& c, float* mix, int frames) {
    int done = 0;
    // A buffer that ends inside the block is followed by the next one at the very next output
    // frame, which is what leaves no gap.
    while (done < frames && c.playing) {
        done += MixSpan(c, mix + 2 * done, frames - done);
        if (c.pos >= (uint64_t(c.frames) << 32))
            EndBuffer(c);
    }
}

int TSoundMixer::MixSpan(Channel& c, float* mix, int frames) {
    const float gainLeft = float(c.levelLeft) * (1.0f / kFullLevel);
    const float gainRight = float(c.levelRight) * (1.0f / kFullLevel);
    const int16_t* data = c.data;
    const int stride = c.stride;
    // Mono feeds its one sample to both sides; of more than two channels only the first two are
    // heard.
    const int right = stride > 1 ? 1 : 0;
    const uint64_t end = uint64_t(c.frames) << 32;
    const uint64_t step = c.step;
    uint64_t pos = c.pos;
    int i = 0;
    // At equal rates frames are added as they are, without interpolation.
    if (step == kOne) {
        uint32_t f = uint32_t(pos >> 32);
        int n = int(c.frames - f < uint32_t(frames) ? c.frames - f : uint32_t(frames));
        const int16_t* s = data + size_t(f) * stride;
        // The common layouts get loops the compiler can vectorise.
        if (stride == 2) {
            for (; i < n; ++i) {
                mix[2 * i] += float(s[2 * i]) * gainLeft;
                mix[2 * i + 1] += float(s[2 * i + 1]) * gainRight;
            }
        } else if (stride == 1) {
            for (; i < n; ++i) {
                mix[2 * i] += float(s[i]) * gainLeft;
                mix[2 * i + 1] += float(s[i]) * gainRight;
            }
        } else {
            for (; i < n; ++i, s += stride) {
                mix[2 * i] += float(s[0]) * gainLeft;
                mix[2 * i + 1] += float(s[right]) * gainRight;
            }
        }
        pos += uint64_t(n) << 32;
    } else {
        // Cannot wrap, since empty buffers are ended before they reach the mix.
        const uint32_t last = c.frames - 1;
        // The last frame leans towards the first of the buffer queued next.
        const int16_t* after = nullptr;
        if (c.count > 1) {
            const Queued& next = c.queue[(c.head + 1) % kMaxQueued];
            after = next.frames > 0 ? next.samples.get() : nullptr;
        }
        for (; i < frames && pos < end; ++i, pos += step) {
            uint32_t f = uint32_t(pos >> 32);
            float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
            const int16_t* s0 = data + size_t(f) * stride;
            // Past the last frame, with nothing queued behind, the frame blends with itself and so
            // holds its value. Otherwise samples 100 and 200 at t 0.25 give 125.
            const int16_t* s1 = f < last ? s0 + stride : after ? after : s0;
            float l = float(s0[0]) + (float(s1[0]) - float(s0[0])) * t;
            float r = float(s0[right]) + (float(s1[right]) - float(s0[right])) * t;
            mix[2 * i] += l * gainLeft;
            mix[2 * i + 1] += r * gainRight;
        }
    }
    c.pos = pos;
    return i;
}

void TSoundMixer::SetPlayedWake(void (*wake)(void*), void* context) {
    std::lock_guard<std::mutex> hold(mLock);
    mWake = wake;
    mWakeContext = context;
}

int32_t TSoundMixer::TimeUntilPlayed() {
    std::lock_guard<std::mutex> hold(mLock);
    CatchUp();
    if (mMarked) {
        // Marked since the last question (by a main-thread catch-up): once.
        mMarked = false;
        return 0;
    }
    int64_t soonest = -1;
    for (const Channel& c : mChannels) {
        // A channel with neither a callback nor a second buffer ends without anyone needing to
        // know.
        if (!c.open || !c.playing || c.paused || (!c.callbackPending && c.count < 2))
            continue;
        uint64_t end = uint64_t(c.frames) << 32;
        uint64_t left = end > c.pos ? end - c.pos : 0;
        int64_t frames = int64_t((left + c.step - 1) / c.step);
        // Rounded up so that a wait of this length does not end before the buffer does: 100 frames
        // at 44100 take 2.27 ms and give 3.
        int64_t ms = (frames * 1000 + mOutRate - 1) / mOutRate;
        if (soonest < 0 || ms < soonest)
            soonest = ms;
    }
    // A device thread renders ahead of time by its own clock; its wake is
    // both sooner and surer than a guess from here.
    if (!mWallClock && mWake)
        return -1;
    return soonest > INT32_MAX ? INT32_MAX : int32_t(soonest);
}

void TSoundMixer::Render(int16_t* out, int frames) {
    // Two sides whatever the output format, on the stack so that the audio thread allocates
    // nothing; longer requests are mixed block by block.
    float mix[kBlockFrames * 2];
    void (*wake)(void*) = nullptr;
    void* context = nullptr;
    {
    std::lock_guard<std::mutex> hold(mLock);
    while (frames > 0) {
        int n = frames < kBlockFrames ? frames : kBlockFrames;
        for (int i = 0; i < 2 * n; ++i)
            mix[i] = 0.0f;
        for (Channel& c : mChannels) {
            // A paused channel is skipped whole, so its position stands still.
            if (c.open && c.playing && !c.paused && c.data)
                MixChannel(c, mix, n);
        }
        if (mOutChannels == 2) {
            for (int i = 0; i < 2 * n; ++i)
                out[i] = Saturate(mix[i]);
        } else {
            // Averaging the sides keeps a mono output at the same loudness: 20000 and 10000 give
            // 15000.
            for (int i = 0; i < n; ++i)
                out[i] = Saturate((mix[2 * i] + mix[2 * i + 1]) * 0.5f);
        }
        out += n * mOutChannels;
        frames -= n;
    }
    // One wake serves however many buffers ended in this call. The pointers are copied under the
    // lock and called after it, so the woken thread does not run straight into a held mutex.
    if (mMarked) {
        mMarked = false;
        wake = mWake;
        context = mWakeContext;
    }
    }
    if (wake)
        wake(context);
}
