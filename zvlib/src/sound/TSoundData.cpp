// TSoundData: a sound's decoded samples (or, streamed, only its format) and its set of live playbacks.
#include "sound/TSoundData.h"

#include "sound/TSound.h"
#include "sound/TSoundInstance.h"
#include "sound/TSoundStream.h"

#include <vorbis/vorbisfile.h>

TSoundData::TSoundData() {}

TSoundData::~TSoundData() {
    if (mDecoder) {
        ov_clear(mDecoder);
        delete mDecoder;
        mDecoder = nullptr;
    }
}

void TSoundData::StreamFinished(TSoundStream* stream) {
    boost::shared_ptr<TSound> hold;
    if (mOwner)
        hold = boost::static_pointer_cast<TSound>(mOwner->weak_from_this().lock());
    if (!stream)
        return;
    if (boost::shared_ptr<TSoundInstance> instance = stream->GetInstance().lock())
        mPlaybacks.erase(instance);
}
