// THttpData: one HTTP transfer on the shared libcurl multi handle, advanced by status polls and the idle work.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TFile;

// Nothing here blocks: every transfer runs on one multi handle that Pump()
// advances without waiting, names resolve asynchronously, and only http and
// https are spoken, without redirects. The requester owns a request until it
// calls Cancel(); a request let go while running finishes in the background
// (driven by the idle work) and then frees itself.
class THttpData {
public:
    enum EStatus : int32_t {
        kRunning = 0,
        kDone = 1,   // the transfer delivered all its data
        kFailed = 2, // a transport error, or the request could not start
        kNoFile = 3, // the output file could not be opened for writing
    };
    // A body kept in memory larger than this fails the request.
    static const uint32_t kMaxBody = 64u * 1024 * 1024;
    // The configuration key of the whole request's deadline, in seconds
    // (kDefaultDeadline when unset or not a positive number): a request still
    // running then fails as a transport error, however live the server is.
    static const char* const kDeadlineSetting;
    static const long kDefaultDeadline = 120;

    // Starts the transfer at once; url is GET's url without its query part
    // (args brings the "?") or POST's url (args is the body). A null or empty
    // file keeps the body in memory, failing the request past maxBody bytes
    // (at most kMaxBody).
    THttpData(char const* url, char const* file, char const* args, bool post, uint32_t maxBody = kMaxBody);
    THttpData(const THttpData&) = delete;
    THttpData& operator=(const THttpData&) = delete;

    int32_t GetStatus() const { return mStatus; }
    // The NUL-terminated body when done and kept in memory; null otherwise.
    const char* GetBody() const;
    uint32_t GetBodySize() const { return GetBody() ? mReceived : 0; }
    uint32_t GetReceived() const { return mReceived; }
    // The requester lets go: the body is dropped, and the request frees itself
    // now when settled, else once its transfer ends.
    void Cancel();
    // Appends to the body buffer (or the output file); the count taken, which
    // is short on failure so that the transfer fails.
    size_t WriteToBuffer(const char* data, unsigned long n);

    // Advances every transfer without waiting, settles the finished ones and
    // frees those already let go. Status polls and the platform's idle work
    // call it.
    static void Pump();
    // Milliseconds until Pump should run again: -1 while no transfer runs.
    static int32_t TimeUntilPump();
    // Ends every transfer (a running request that still has its requester
    // reads as failed) and frees the requests let go; before curl_global_cleanup.
    static void ShutDown();
    // Requests not yet freed, whether held or let go.
    static size_t GetLiveCount();
    // Connect time-out (name look-up included) and the time after which a
    // transfer that moves no data fails; 10 and 20 seconds unless changed.
    static void SetTimeouts(long connectSeconds, long stallSeconds);
    // A bundle of trusted certificate authorities in place of the system's
    // (a private server, tests); null or empty restores the system's.
    static void SetCertificateFile(const char* path);
    // Sets up the TLS library once, as the host does at start-up after
    // curl_global_init: left to the first https connection, that set-up
    // falls inside one status poll and holds its frame.
    static void PrepareTls();

private:
    ~THttpData();
    void Start();
    void Settle(int result);
    void EndTransfer();
    void DropBody();

    std::string mUrl;
    std::string mFile;
    std::string mArgs;
    void* mEasy = nullptr;
    TFile* mOut = nullptr;
    uint32_t mReceived = 0;
    uint32_t mCapacity = 0;
    char* mBuffer = nullptr;
    uint32_t mMaxBody;
    bool mCancel = false;
    bool mPost;
    int32_t mStatus = kRunning;
};
