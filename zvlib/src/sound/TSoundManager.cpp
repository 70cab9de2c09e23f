// TSoundManager: owns every playing sound stream, applies the volumes, runs the end-of-buffer notifications.
#include "sound/TSoundManager.h"

#include "host/TAudioDevice.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "sound/TSoundManagerData.h"
#include "sound/TSoundMixer.h"
#include "sound/TSoundStream.h"
#include "sound/TStreamNotify.h"

// Keeps the list of live streams, works out their volumes and, on each notification pass, refills,
// restarts or ends them. A stream enters the list through RegisterStream and leaves it through
// StopStream or the destructor, which drops the manager's reference. The mixer exists from
// construction, the device from Init. Until Init has run, the notification pass does nothing and
// TimeUntilNotification answers -1.
TSoundManager::TSoundManager() : mData(new TSoundManagerData) {
    mData->mMixer.reset(new TSoundMixer);
}

TSoundManager::~TSoundManager() {
    // Each stream reports to its owner and closes its channel as it goes;
    // taken out first so that nothing it calls sees a half-empty list.
    std::vector<boost::shared_ptr<TSoundStream>> streams;
    streams.swap(mData->mStreams);
    while (!streams.empty())
        streams.pop_back();
    // The device was opened on a raw pointer to the mixer, so it goes before the mixer, which dies
    // with mData.
    mData->mDevice.reset();
    delete mData;
}

bool TSoundManager::Init() {
    if (!mData->mDevice) {
        TPlatform* platform = TPlatform::GetInstance();
        bool headless = platform && platform->IsHeadless();
        // The wake is in place before the device opens, because a device thread may render as soon
        // as it exists. A second Init keeps the open device.
        if (platform)
            mData->mMixer->SetPlayedWake(&TPlatformData::WakeFromAnyThread, platform->GetPlatformData());
        mData->mDevice.reset(ZvOpenAudioDevice(mData->mMixer.get(), headless));
    }
    mInitialised = true;
    return true;
}

TSoundMixer* TSoundManager::GetMixer() const { return mData->mMixer.get(); }
TAudioDevice* TSoundManager::GetDevice() const { return mData->mDevice.get(); }
size_t TSoundManager::GetStreamCount() const { return mData->mStreams.size(); }

boost::shared_ptr<TSoundStream> TSoundManager::GetStream(size_t index) const {
    if (index >= mData->mStreams.size())
        return boost::shared_ptr<TSoundStream>();
    return mData->mStreams[index];
}

// Master 0.5 with a type volume of 0.8 gives 0.4. Nothing is clamped here.
float TSoundManager::GetVolume(int type) {
    auto it = mData->mTypeVolumes.find(type);
    if (it == mData->mTypeVolumes.end())
        return mData->mMasterVolume;
    return mData->mMasterVolume * it->second;
}

void TSoundManager::SetVolume(float volume) {
    mData->mMasterVolume = volume;
    UpdateAllVolumes();
}

void TSoundManager::SetTypeVolume(int type, float volume) {
    mData->mTypeVolumes[type] = volume;
    UpdateAllVolumes();
}

void TSoundManager::UpdateAllVolumes() {
    for (size_t i = 0; i < mData->mStreams.size(); ++i)
        SetStreamVolume(mData->mStreams[i]);
}

void TSoundManager::SetStreamVolume(boost::shared_ptr<TSoundStream> stream) {
    if (!stream)
        return;
    float g = GetVolume(stream->GetType());
    // Two different values are sent, so even an unchanged volume reaches the stream as a change:
    // 0.3 goes out as 0.35, then 0.3. The split at 0.5 keeps the detour inside 0..1 for volumes in
    // that range.
    stream->SetVolume(g < 0.5f ? g + 0.05f : g - 0.05f);
    stream->SetVolume(g);
}

void TSoundManager::PauseAllSounds(bool pause, int type) {
    for (size_t i = 0; i < mData->mStreams.size(); ++i) {
        boost::shared_ptr<TSoundStream> stream = mData->mStreams[i];
        if (type == -1 || stream->GetType() == type)
            stream->Pause(pause);
    }
    if (!pause)
        UpdateAllVolumes();
}

// The raw pointer gets its reference count here, so it must come from new and be registered once;
// a second registration would start another count and delete the stream twice.
void TSoundManager::RegisterStream(TSoundStream* stream) {
    if (!stream)
        return;
    mData->mStreams.push_back(boost::shared_ptr<TSoundStream>(stream));
}

// The by-value parameter keeps the stream alive through the erase, so its destructor cannot run
// while the vector is shifting its entries. An unregistered stream matches nothing.
void TSoundManager::StopStream(boost::shared_ptr<TSoundStream> stream) {
    std::vector<boost::shared_ptr<TSoundStream>>& streams = mData->mStreams;
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i] == stream) {
            streams.erase(streams.begin() + long(i));
            return;
        }
    }
}

void TSoundManager::StopStreamDelayed(boost::shared_ptr<TSoundStream>) {}

void TSoundManager::HandleNotifications() {
    InternalHandleNotifications(false);
}

int32_t TSoundManager::TimeUntilNotification() const {
    if (!mInitialised || mData->mStreams.empty())
        return -1;
    // Refills come first: an early return leaves the mixer's one-time mark unread for the next
    // question.
    for (const boost::shared_ptr<TSoundStream>& stream : mData->mStreams) {
        if (stream->WantsRefill())
            return 0;
    }
    return mData->mMixer->TimeUntilPlayed();
}

void TSoundManager::InternalHandleNotifications(bool) {
    if (!mInitialised)
        return;
    std::vector<boost::shared_ptr<TSoundStream>>& streams = mData->mStreams;
    // From the last to the first, so that removing the current entry leaves
    // the rest of the walk alone.
    for (size_t i = streams.size(); i-- > 0;) {
        // If a notice at index 5 cuts the list to three entries, 4 and 3 are skipped and the walk
        // goes on at 2.
        if (i >= streams.size())
            continue;  // an owner's notice removed streams behind us
        // This copy keeps the stream alive through the owner's notice and StopStream, even if the
        // notice itself removes it from the list.
        boost::shared_ptr<TSoundStream> stream = streams[i];
        stream->Refill();
        if (!stream->IsBufferPlayed())
            continue;
        if (stream->IsLooping()) {
            stream->Play(true);
            continue;
        }
        // The lock keeps the owner alive during the call, and is empty when the owner has gone.
        // The link is cleared first so that the stream does not report the same end again when it
        // is destroyed.
        if (boost::shared_ptr<TStreamNotify> notify = stream->GetNotify().lock()) {
            stream->ClearNotify();
            notify->StreamFinished(stream.get());
        }
        StopStream(stream);
        // The last reference goes here, after the list no longer holds it.
    }
}
