// THttpData: one HTTP transfer on the shared libcurl multi handle, advanced by status polls and the idle work.
#include "net/THttpData.h"

#include "core/Log.h"
#include "core/TConfig.h"
#include "files/ZvFile.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const char kUserAgent[] = "zvlib/Mac";

CURLM* sMulti = nullptr;
long sConnectSeconds = 10;
long sStallSeconds = 20;
std::string sCertificateFile;
bool sResolverChecked = false;

std::vector<THttpData*>& sLive() {
    static std::vector<THttpData*> live;
    return live;
}

void sForget(THttpData* request) {
    std::vector<THttpData*>& live = sLive();
    live.erase(std::remove(live.begin(), live.end(), request), live.end());
}

// The multi handle holds a wake-up socket pair, so it only lives while some
// request does.
void sReleaseMultiWhenIdle() {
    if (sMulti && sLive().empty()) {
        curl_multi_cleanup(sMulti);
        sMulti = nullptr;
    }
}

bool sAllowedScheme(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// A synchronous resolver would hold up the frame for as long as the name
// server takes; say so once rather than fail every request.
void sCheckResolver() {
    if (sResolverChecked)
        return;
    sResolverChecked = true;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_ASYNCHDNS))
        WriteDbg("HTTP: this libcurl resolves host names synchronously; a slow name server can hold up frames");
}

long sDeadlineSeconds() {
    const int seconds = TConfig::Get(str(THttpData::kDeadlineSetting)).to_int();
    return seconds > 0 ? seconds : THttpData::kDefaultDeadline;
}

size_t sWrite(char* data, size_t size, size_t count, void* request) {
    if (size != 0 && count > SIZE_MAX / size)
        return 0;
    return static_cast<THttpData*>(request)->WriteToBuffer(data, static_cast<unsigned long>(size * count));
}

} // namespace

const char* const THttpData::kDeadlineSetting = "httpdeadline";

THttpData::THttpData(char const* url, char const* file, char const* args, bool post, uint32_t maxBody)
    : mUrl(url ? url : ""), mFile(file ? file : ""), mArgs(args ? args : ""),
      mMaxBody(maxBody < kMaxBody ? maxBody : kMaxBody), mPost(post) {
    sLive().push_back(this);
    Start();
}

THttpData::~THttpData() {
    EndTransfer();
    DropBody();
}

void THttpData::Start() {
    sCheckResolver();
    if (!sAllowedScheme(mUrl)) {
        mStatus = kFailed;
        return;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        mStatus = kFailed;
        return;
    }
    mEasy = easy;
    const std::string target = mPost ? mUrl : mUrl + mArgs;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, target.c_str()) == CURLE_OK;
    // Only the two web schemes, for the request and for any redirect; and no
    // redirect is followed anyway: the body of a redirect is the answer.
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, sWrite) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, sConnectSeconds) == CURLE_OK;
    // A slow but live download goes on; one that stalls fails.
    ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, sStallSeconds) == CURLE_OK;
    // A live but endless trickle is ended too.
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT, sDeadlineSeconds()) == CURLE_OK;
    // Each socket closes with its transfer, so nothing lingers after the last request.
    ok = ok && curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    // Ending a transfer during a name look-up must not wait for the resolver.
    ok = ok && curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // Reading the system's whole bundle costs tens of milliseconds per
    // handshake; its hashed folder gives only the authorities a server needs.
    if (ok)
        ok = curl_easy_setopt(easy, CURLOPT_CAINFO, sCertificateFile.empty() ? nullptr : sCertificateFile.c_str()) ==
             CURLE_OK;
    if (ok && mPost) {
        ok = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(mArgs.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, mArgs.c_str()) == CURLE_OK;
    }
    if (!ok) {
        EndTransfer();
        mStatus = kFailed;
        return;
    }
    if (!mFile.empty()) {
        mOut = zv_open(mFile.c_str(), 2);
        if (!mOut) {
            EndTransfer();
            mStatus = kNoFile;
            return;
        }
    } else {
        mBuffer = static_cast<char*>(malloc(1));
        if (!mBuffer) {
            EndTransfer();
            mStatus = kFailed;
            return;
        }
        mBuffer[0] = '\0';
        mCapacity = 1;
    }
    if (!sMulti)
        sMulti = curl_multi_init();
    if (!sMulti || curl_multi_add_handle(sMulti, easy) != CURLM_OK) {
        EndTransfer();
        mStatus = kFailed;
    }
}

const char* THttpData::GetBody() const {
    return mStatus == kDone && mFile.empty() ? mBuffer : nullptr;
}

size_t THttpData::WriteToBuffer(const char* data, unsigned long n) {
    if (mOut) {
        unsigned long written = zv_write(mOut, data, n);
        mReceived += static_cast<uint32_t>(written);
        return written;
    }
    // A body let go is never delivered, so it is not kept either.
    if (mCancel)
        return n;
    const uint64_t need = uint64_t(mReceived) + n + 1;
    if (!mBuffer || need > mMaxBody)
        return 0;
    if (need > mCapacity) {
        uint64_t capacity = mCapacity ? mCapacity : 1;
        while (capacity < need)
            capacity *= 2;
        char* grown = static_cast<char*>(realloc(mBuffer, static_cast<size_t>(capacity)));
        if (!grown)
            return 0;
        mBuffer = grown;
        mCapacity = static_cast<uint32_t>(capacity);
    }
    memcpy(mBuffer + mReceived, data, n);
    mReceived += static_cast<uint32_t>(n);
    mBuffer[mReceived] = '\0';
    return n;
}

void THttpData::EndTransfer() {
    if (mEasy) {
        if (sMulti)
            curl_multi_remove_handle(sMulti, mEasy);
        curl_easy_cleanup(mEasy);
        mEasy = nullptr;
    }
    if (mOut) {
        zv_close(mOut);
        mOut = nullptr;
    }
}

void THttpData::DropBody() {
    free(mBuffer);
    mBuffer = nullptr;
    mCapacity = 0;
}

void THttpData::Settle(int result) {
    bool fileOk = !mOut || !zv_error(mOut);
    EndTransfer();
    // A cut, reset or timed-out transfer is a failure, never a short success.
    mStatus = result == CURLE_OK && fileOk ? kDone : kFailed;
}

void THttpData::Cancel() {
    mCancel = true;
    DropBody();
    if (mStatus != kRunning) {
        sForget(this);
        delete this;
        sReleaseMultiWhenIdle();
    }
}

void THttpData::Pump() {
    if (!sMulti)
        return;
    int running = 0;
    curl_multi_perform(sMulti, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(sMulti, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        if (owner)
            reinterpret_cast<THttpData*>(owner)->Settle(result);
    }
    std::vector<THttpData*>& live = sLive();
    for (size_t i = 0; i < live.size();) {
        THttpData* request = live[i];
        if (request->mCancel && request->mStatus != kRunning) {
            live.erase(live.begin() + static_cast<long>(i));
            delete request;
        } else {
            ++i;
        }
    }
    sReleaseMultiWhenIdle();
}

int32_t THttpData::TimeUntilPump() {
    const std::vector<THttpData*>& live = sLive();
    bool running = std::any_of(live.begin(), live.end(), [](const THttpData* r) { return r->mStatus == kRunning; });
    if (!sMulti || !running)
        return -1;
    // The sockets' readiness cannot join the host's wait, so a running
    // transfer is pumped every millisecond: a reply is never later than that.
    return 1;
}

void THttpData::ShutDown() {
    std::vector<THttpData*> live = sLive();
    for (THttpData* request : live) {
        if (request->mStatus == kRunning) {
            request->EndTransfer();
            request->mStatus = kFailed;
        }
        if (request->mCancel) {
            sForget(request);
            delete request;
        }
    }
    if (sMulti) {
        curl_multi_cleanup(sMulti);
        sMulti = nullptr;
    }
}

size_t THttpData::GetLiveCount() {
    return sLive().size();
}

void THttpData::SetTimeouts(long connectSeconds, long stallSeconds) {
    sConnectSeconds = connectSeconds > 0 ? connectSeconds : 10;
    sStallSeconds = stallSeconds > 0 ? stallSeconds : 20;
}

void THttpData::SetCertificateFile(const char* path) {
    sCertificateFile = path ? path : "";
}

void THttpData::PrepareTls() {
    static bool sPrepared = false;
    if (sPrepared)
        return;
    sPrepared = true;
    // The first context of a process loads the library's configuration and
    // fetches its algorithms (a few milliseconds); later contexts, libcurl's
    // included, reuse them.
    if (SSL_CTX* context = SSL_CTX_new(TLS_client_method()))
        SSL_CTX_free(context);
}
