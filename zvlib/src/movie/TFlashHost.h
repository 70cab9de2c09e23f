// TFlashHost: the movie window as the window script's StartMovie, IsMoviePlaying and StopMovie see it.
#pragma once
#include "core/str.h"

class TFlashHostData;

// One movie. Start is false when the movie cannot be shown (always on this
// host: no movie player exists), so callers take their fallback. Deleting the
// host ends the movie and restores the game's window.
class TFlashHost {
public:
    explicit TFlashHost(const char* movie);
    ~TFlashHost();
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;

    bool Start(bool loop, bool withStrings, bool thirdFlag);
    bool IsPlaying();
    // Nothing: deleting the host ends the movie.
    void Stop() {}

    const str& GetMovie() const { return mMovie; }
    TFlashHostData* GetData() const { return mData; }

private:
    str mMovie;
    TFlashHostData* mData;
};
