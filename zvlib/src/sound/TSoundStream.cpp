// TSoundStream: one playback channel of the sound manager, playing a decoded buffer or spooling a streamed sound.
#include "sound/TSoundStream.h"

#include "platform/TPlatform.h"
#include "sound/TSoundData.h"
#include "sound/TSoundInstance.h"
#include "sound/TSoundManager.h"
#include "sound/TStreamNotify.h"
#include "sound/TStreamSpooler.h"

#include <algorithm>

static_assert(TSoundStream::kStreamBuffers <= TSoundMixer::kMaxQueued, "the channel holds every buffer");

TSoundStream::TSoundStream(TPlatform* platform, TStreamSpooler* spooler, bool loop, int type,
                           boost::shared_ptr<TStreamNotify> notify)
    : mPlatform(platform), mSpooler(spooler), mNotify(notify), mChannel(new TChannel), mType(type),
      mLoop(loop) {
    mManager = platform ? platform->GetSoundManager() : nullptr;
    if (mManager)
        mManager->RegisterStream(this);
}

TSoundStream::~TSoundStream() {
    if (mSpooler)
        mSpooler->Destroy();
    mSpooler = nullptr;
    if (boost::shared_ptr<TStreamNotify> notify = mNotify.lock()) {
        mNotify.reset();
        notify->StreamFinished(this);
    }
    if (boost::shared_ptr<TSoundInstance> instance = mInstance.lock()) {
        if (instance->mStream == this)
            instance->mStream = nullptr;
    }
    // Closing stops the channel for good before its buffer may go.
    if (TSoundMixer* mixer = Mixer())
        mixer->CloseChannel(mChannel->hostChannel);
    delete mChannel;
}

TSoundMixer* TSoundStream::Mixer() const {
    return mManager ? mManager->GetMixer() : nullptr;
}

int TSoundStream::VolumeToLevel(float volume) {
    float c = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    float level = c * c * c * c * 256.0f;
    return int(level) & 0xFFFF;
}

bool TSoundStream::Init(int rate, int channels, int bits, float) {
    TSoundMixer* mixer = Mixer();
    if (!mixer || !mManager->IsInitialised())
        return false;
    if (mChannel->hostChannel < 0) {
        mChannel->hostChannel = mixer->OpenChannel();
        if (mChannel->hostChannel < 0)
            return false;
    }
    // A new mixer channel is already what the priming commands leave: idle,
    // at full level, in the 16-bit stereo default.
    boost::shared_ptr<TSoundData> data = mSpooler ? mSpooler->GetSoundData() : boost::shared_ptr<TSoundData>();
    if (!data)
        return false;
    // The mixer plays 16-bit samples only; anything else cannot be described.
    if (bits != 16 || channels < 1 || rate <= 0)
        return false;
    TSoundHeader& h = mChannel->header;
    h = TSoundHeader();
    h.samples = data->GetSamples();
    h.numChannels = uint32_t(channels);
    h.sampleRate = uint32_t(rate) << 16;
    h.encode = 0xFF;
    h.baseFrequency = 60;
    h.numFrames = uint32_t(data->GetDecodedBytes() / (bits / 8) / channels);
    h.sampleSize = uint16_t(bits);
    mChannel->stream = this;
    mStreamed = data->IsStreamed();
    if (mStreamed && !mBuffers[0]) {
        mBufferFrames = uint32_t(std::max(1, rate * kStreamBufferMs / 1000));
        for (std::shared_ptr<int16_t[]>& buffer : mBuffers)
            buffer.reset(new int16_t[size_t(mBufferFrames) * size_t(channels)]);
    }
    return true;
}

TSampleBlock TSoundStream::Spool(uint32_t* frames) {
    // Free to write: the channel holds fewer than all of them, and it holds
    // the ones queued last.
    std::shared_ptr<int16_t[]>& buffer = mBuffers[mNextBuffer++ % kStreamBuffers];
    const TSoundHeader& h = mChannel->header;
    int frameBytes = int(h.numChannels) * 2;
    unsigned int written = 0;
    bool more = mSpooler->StreamToBuffer(int(mBufferFrames) * frameBytes, buffer.get(), &written, mLoop);
    *frames = written / unsigned(frameBytes);
    if (!more) {
        // The end, or a file that stopped decoding: a loop cannot go on either way.
        mSpooled = true;
        mLoop = false;
    }
    return buffer;
}

void TSoundStream::StartSpooling() {
    TSoundMixer* mixer = Mixer();
    const TSoundHeader& h = mChannel->header;
    // Nothing of an earlier start may still play from the buffers, nor its
    // end be reported.
    mixer->Flush(mChannel->hostChannel);
    mixer->Quiet(mChannel->hostChannel);
    mSpooled = false;
    mSpooler->Reset();
    uint32_t frames = 0;
    TSampleBlock first = Spool(&frames);
    mixer->PlayBuffer(mChannel->hostChannel, first, frames, int(h.numChannels), int(h.sampleRate >> 16));
    if (mSpooled)
        mixer->QueueCallback(mChannel->hostChannel);
}

bool TSoundStream::WantsRefill() const {
    if (!mStreamed || mSpooled || !mChannel->active || !mSpooler)
        return false;
    TSoundMixer* mixer = Mixer();
    int id = mChannel->hostChannel;
    return mixer && !mixer->IsPaused(id) && mixer->QueuedBuffers(id) < kStreamBuffers;
}

bool TSoundStream::Refill() {
    if (!WantsRefill())
        return false;
    TSoundMixer* mixer = Mixer();
    uint32_t frames = 0;
    TSampleBlock next = Spool(&frames);
    if (frames > 0)
        mixer->QueueBuffer(mChannel->hostChannel, next, frames);
    if (mSpooled)
        mixer->QueueCallback(mChannel->hostChannel);
    return true;
}

bool TSoundStream::IsBufferPlayed() const {
    TSoundMixer* mixer = Mixer();
    return mixer && mixer->IsPlayed(mChannel->hostChannel);
}

void TSoundStream::QueueBuffer() {
    TSoundMixer* mixer = Mixer();
    const TSoundHeader& h = mChannel->header;
    mixer->PlayBuffer(mChannel->hostChannel, mChannel->block, h.numFrames, int(h.numChannels),
                      int(h.sampleRate >> 16));
    mixer->QueueCallback(mChannel->hostChannel);
}

void TSoundStream::Play(bool) {
    TSoundMixer* mixer = Mixer();
    if (!mixer)
        return;
    mixer->ClearPlayed(mChannel->hostChannel);
    SetVolume(mManager->GetVolume(mType));
    boost::shared_ptr<TSoundData> data = mSpooler ? mSpooler->GetSoundData() : boost::shared_ptr<TSoundData>();
    if (data && mChannel->header.sampleSize == 16 && mStreamed) {
        mChannel->active = true;
        StartSpooling();
    } else if (data && mChannel->header.sampleSize == 16) {
        mChannel->active = true;
        mChannel->block = data->GetBlock();
        mChannel->header.samples = mChannel->block.get();
        QueueBuffer();
    }
    if (boost::shared_ptr<TSoundInstance> instance = mInstance.lock())
        instance->mStream = this;
}

void TSoundStream::SetVolume(float volume) {
    float c = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    mChannel->volume = c;
    int level = VolumeToLevel(c);
    if (TSoundMixer* mixer = Mixer())
        mixer->SetLevel(mChannel->hostChannel, level, level);
}

void TSoundStream::Pause(bool pause) {
    TSoundMixer* mixer = Mixer();
    if (!mixer || !mChannel->active)
        return;
    int id = mChannel->hostChannel;
    if (pause) {
        // The queued callback goes with the buffer: a paused stream never ends.
        mixer->Flush(id);
        mixer->Quiet(id);
        mixer->Pause(id);
    } else {
        mixer->Resume(id);
        if (mStreamed)
            StartSpooling();
        else
            QueueBuffer();
    }
}

void TSoundStream::Kill(bool) {
    // A delayed stop would leave the stream registered for ever, so both
    // forms stop at once.
    if (TSoundMixer* mixer = Mixer()) {
        if (mChannel->active) {
            int id = mChannel->hostChannel;
            mixer->Flush(id);
            mixer->Quiet(id);
            mixer->Pause(id);
        }
    }
    boost::shared_ptr<TSoundStream> self = weak_from_this().lock();
    if (self && mManager)
        mManager->StopStream(self);
    // self may have been the last reference: nothing of this stream is used now.
}
