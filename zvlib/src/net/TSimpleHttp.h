// TSimpleHttp: one HTTP GET or POST at a time with form arguments, polled once per frame.
#pragma once
#include "core/str.h"

#include <cstdint>

class THttpData;

// Build with Init and AddArg, start with DoRequest, then poll GetStatus from a
// per-frame handler until it leaves 0 (see THttpData for the codes).
class TSimpleHttp {
public:
    TSimpleHttp();
    virtual ~TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    // Lets a running request go; file null keeps the body in memory.
    void Init(char const* url, bool post, char const* file);
    // Appends name=value, both percent-encoded: every byte outside letters,
    // digits and "-._~" becomes "%XX". A null value sends "name=".
    void AddArg(char const* name, char const* value);
    void AddArg(char const* name, int value);
    // Lets a running request go and starts a new one; the int has no effect.
    void DoRequest(int);
    // A body kept in memory longer than this fails the requests started from
    // now on (0: THttpData::kMaxBody).
    void SetMaxBody(uint32_t bytes) { mMaxBody = bytes; }
    // 2 without a request; else advances the transfers and gives its status.
    int GetStatus();
    // The body when the status is 1 and it is kept in memory, else null; valid
    // until the next Init, DoRequest or the destructor.
    char const* GetContents();
    // Its length in bytes (a body may hold NUL bytes); 0 when there is none.
    unsigned int GetContentsSize();
    // What AddArg has built since Init.
    str const& GetArguments() const { return mArgs; }

private:
    void Cancel();

    str mUrl;
    str mArgs;
    str mFile;
    str mSpare;
    bool mFirstArg = false;
    bool mPost = false;
    uint32_t mMaxBody = 0;
    THttpData* mRequest = nullptr;
};
