// TFlashHost: the front of the movie window over its data half.
#include "movie/TFlashHost.h"

#include "movie/TFlashHostData.h"

TFlashHost::TFlashHost(const char* movie) : mMovie(movie), mData(new TFlashHostData(movie ? movie : "")) {}

TFlashHost::~TFlashHost() {
    delete mData;
}

bool TFlashHost::Start(bool loop, bool withStrings, bool thirdFlag) {
    return mData && mData->Start(loop, withStrings, thirdFlag);
}

bool TFlashHost::IsPlaying() {
    return mData && mData->IsPlaying();
}
