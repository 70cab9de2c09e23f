// TSoundManager: owns every playing sound stream, applies the volumes, runs the end-of-buffer notifications.
#pragma once
#include <boost/shared_ptr.hpp>

#include <cstddef>

struct TSoundManagerData;
class TSoundStream;
class TSoundMixer;
class TAudioDevice;

// One per process, made by the platform (InitSound) and deleted at shut-down.
// Main thread only; the mixer it owns is what the audio thread touches.
class TSoundManager {
public:
    TSoundManager();
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // Opens the audio output (the silent one when there is no device).
    bool Init();
    bool IsInitialised() const { return mInitialised; }

    // Master volume times the type's volume (the master alone without one).
    float GetVolume(int type);
    void SetVolume(float volume);
    void SetTypeVolume(int type, float volume);
    void UpdateAllVolumes();
    void SetStreamVolume(boost::shared_ptr<TSoundStream> stream);
    // Every stream of type, or all with type -1; a resume re-applies volumes.
    void PauseAllSounds(bool pause, int type);

    // Takes ownership of a new stream.
    void RegisterStream(TSoundStream* stream);
    // Unregisters (and so destroys) the stream when it is registered.
    void StopStream(boost::shared_ptr<TSoundStream> stream);
    // Does nothing.
    void StopStreamDelayed(boost::shared_ptr<TSoundStream> stream);
    // Refills streamed playbacks (a buffer each at most), re-queues looping
    // streams whose buffer has played and ends the others. The event pump
    // calls it on every idle pass.
    void HandleNotifications();
    void InternalHandleNotifications(bool);
    // Milliseconds until HandleNotifications has a played buffer to handle
    // or a streamed playback to refill; -1 when no sound will end by itself,
    // or when the audio thread wakes the event pump as it ends one.
    int32_t TimeUntilNotification() const;

    TSoundMixer* GetMixer() const;
    // Null until Init.
    TAudioDevice* GetDevice() const;
    size_t GetStreamCount() const;
    boost::shared_ptr<TSoundStream> GetStream(size_t index) const;

private:
    TSoundManagerData* mData;
    bool mInitialised = false;
};
