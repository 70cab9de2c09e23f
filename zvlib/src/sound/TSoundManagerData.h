// TSoundManagerData: the sound manager's streams, volumes and output.
#pragma once
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <vector>

class TSoundStream;
class TSoundMixer;
class TAudioDevice;

struct TSoundManagerData {
    // The only strong owner of each stream, in registration order.
    std::vector<boost::shared_ptr<TSoundStream>> mStreams;
    float mMasterVolume = 1.0f;
    std::map<int, float> mTypeVolumes;
    std::unique_ptr<TSoundMixer> mMixer;
    std::unique_ptr<TAudioDevice> mDevice;  // opened by Init
};
