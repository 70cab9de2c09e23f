// TStreamSpooler: an abstract source of samples behind a sound stream.
#pragma once
#include <boost/shared_ptr.hpp>

class TSoundData;

class TStreamSpooler {
public:
    virtual ~TStreamSpooler() {}
    // Fills bytes of buffer; written gets the count. True while data remains.
    virtual bool StreamToBuffer(int bytes, void* buffer, unsigned int* written, bool loop) = 0;
    virtual void SetPosition(float seconds) = 0;
    virtual float GetLength() = 0;
    // Ends the spooler; the stream calls it instead of deleting.
    virtual void Destroy() {}
    virtual void Reset() {}
    // The decoded sound behind the spooler, empty when it has none or it died.
    virtual boost::shared_ptr<TSoundData> GetSoundData() { return boost::shared_ptr<TSoundData>(); }
};
