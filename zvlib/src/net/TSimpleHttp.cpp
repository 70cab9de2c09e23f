// TSimpleHttp: one HTTP GET or POST at a time with form arguments, polled once per frame.
#include "net/TSimpleHttp.h"

#include "net/THttpData.h"

#include <cstring>
#include <string>

namespace {

// The ranges are spelled out instead of using isalnum, so the locale cannot change which bytes
// pass.
bool sUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void sAppendEncoded(std::string& out, const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (sUnreserved(*p)) {
            out.push_back(static_cast<char>(*p));
        } else {
            // Byte 0xE9 becomes "%E9": the shift gives 14, 'E', and the mask gives 9. The text is
            // read as unsigned char because a negative char would index before kHex.
            out.push_back('%');
            out.push_back(kHex[*p >> 4]);
            out.push_back(kHex[*p & 15]);
        }
    }
}

} // namespace

TSimpleHttp::TSimpleHttp() {}

TSimpleHttp::~TSimpleHttp() {
    Cancel();
}

// THttpData::Cancel may delete the request at once, so the pointer is cleared here and must not be
// used afterwards.
void TSimpleHttp::Cancel() {
    if (mRequest) {
        mRequest->Cancel();
        mRequest = nullptr;
    }
}

void TSimpleHttp::Init(char const* url, bool post, char const* file) {
    Cancel();
    mUrl = str(url);
    mPost = post;
    mFile = str(file);
    mArgs = str();
    mFirstArg = true;
}

void TSimpleHttp::AddArg(char const* name, char const* value) {
    std::string pair;
    // Arguments a=1 and b=2 build "?a=1&b=2" for a GET and "a=1&b=2" for a POST body.
    if (!mFirstArg)
        pair.push_back('&');
    else if (!mPost)
        pair.push_back('?');
    if (name)
        sAppendEncoded(pair, name);
    pair.push_back('=');
    if (value)
        sAppendEncoded(pair, value);
    // Built by appending: a Base64 submission is longer than any format buffer.
    mArgs.append(pair.data(), pair.size());
    mFirstArg = false;
}

void TSimpleHttp::AddArg(char const* name, int value) {
    // The longest int text, "-2147483648", needs 12 bytes with its NUL.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    AddArg(name, text);
}

void TSimpleHttp::DoRequest(int) {
    Cancel();
    mRequest = new THttpData(mUrl.c_str(), mFile.length() ? mFile.c_str() : nullptr, mArgs.c_str(), mPost,
                             mMaxBody ? mMaxBody : THttpData::kMaxBody);
}

int TSimpleHttp::GetStatus() {
    if (!mRequest)
        return THttpData::kFailed;
    // Pumping first lets a transfer that ends in this very call report its result now. Pump frees
    // only requests already let go, so mRequest survives it.
    THttpData::Pump();
    return mRequest->GetStatus();
}

char const* TSimpleHttp::GetContents() {
    return mRequest ? mRequest->GetBody() : nullptr;
}

unsigned int TSimpleHttp::GetContentsSize() {
    return mRequest ? mRequest->GetBodySize() : 0;
}
