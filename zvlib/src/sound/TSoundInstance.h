// TSoundInstance: the handle of one playback of a sound.
#pragma once
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class TSound;
class TSoundStream;

// Lives while its sound's playback set holds it. The stream clears its
// pointer when it goes.
class TSoundInstance : public boost::enable_shared_from_this<TSoundInstance> {
public:
    explicit TSoundInstance(TSoundStream* stream) : mStream(stream) {}
    TSoundStream* mStream;
    boost::weak_ptr<TSound> mSound;
};
