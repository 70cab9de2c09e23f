// TMemSpooler: the spooler over a decoded sound in memory.
#pragma once
#include "sound/TStreamSpooler.h"

#include <boost/weak_ptr.hpp>

#include <cstdint>

class TMemSpooler : public TStreamSpooler {
public:
    explicit TMemSpooler(boost::weak_ptr<TSoundData> data);
    bool StreamToBuffer(int bytes, void* buffer, unsigned int* written, bool loop) override;
    // Moves to the whole frame at or before seconds, within the decoded bytes.
    void SetPosition(float seconds) override;
    float GetLength() override;
    void Destroy() override;
    void Reset() override;
    boost::shared_ptr<TSoundData> GetSoundData() override { return mData.lock(); }

    int32_t GetPosition() const { return mPosition; }

private:
    boost::weak_ptr<TSoundData> mData;
    int32_t mPosition = 0;  // byte offset into the decoded buffer
};
