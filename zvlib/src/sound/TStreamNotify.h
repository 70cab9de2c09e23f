// TStreamNotify: what a sound stream tells its owner when its playback ends.
#pragma once

class TSoundStream;

class TStreamNotify {
public:
    virtual ~TStreamNotify() {}
    virtual void StreamFinished(TSoundStream* stream) = 0;
};
