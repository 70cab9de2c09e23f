// MarketRequests: the layout market's requests to the sharing service: sending, polling, and handling each reply.
#pragma once
#include "core/str.h"
#include "net/TSimpleHttp.h"

#include <cstdint>
#include <memory>

class Layout;
class MarketNotices;
class MarketView;
class TEncrypt;

// The request half of the market window, which owns it and answers for it
// through MarketView. One request is pending at a time: a new one replaces
// the running one (which the engine lets finish in the background, its
// reply unread) and takes over the kind. A request ends at the first tick
// after its transfer is done or has failed: the kind goes back to none
// before its reply is handled, and the tick after that ends the polling.
// Main thread only.
class MarketRequests {
public:
    enum EMarketRequest {
        kRequestNone = 0,
        kRequestHeaders = 1,
        kRequestRate = 2,
        kRequestUpload = 3,
        kRequestGet = 4,
        kRequestAbuse = 5,
        kRequestGetAndPlay = 6,
    };
    static const int kPollMilliseconds = 300;

    // The cipher is keyed with the configuration's "encryptionkey" now.
    // notices null: the engine's notices, owned here.
    explicit MarketRequests(MarketView* view, MarketNotices* notices = nullptr);
    // Lets a running transfer go.
    ~MarketRequests();
    MarketRequests(const MarketRequests&) = delete;
    MarketRequests& operator=(const MarketRequests&) = delete;

    // Shows the progress text of the kind the caller set, posts the document
    // enciphered to the configuration's "ugc_server" and starts the polling.
    void SubmitRequest(str request);

    // The builders; those that act on the current record do nothing without
    // one.
    // The server list in one of its orders (a sort key of MarketDocuments).
    void GetFileList(str sortKey);
    // The current record's level data; the reply is dropped unless that
    // record is still current when it comes, and then the record is selected
    // again whether data came or not.
    void GetCurrentLayout();
    void RateLayout(int id, int rating);
    void AbuseLayout();
    // Uploads the current record, remembering the file it came from.
    void SendCurrentLayout();
    // Playing a record of a server list: its data is fetched, and the round
    // starts only once that data came.
    void PlayCurrentLayout();

    // One tick of the window's animation: the progress dots, then the reply;
    // false ends the polling.
    bool OnTaskAnimate();
    // False when no request is pending.
    bool HandleResponse();
    // The reply bodies of kinds 1, 4/6 and 3 into the list and the records.
    void ReceiveFileList();
    // True when the current record received level data; forRound: a reply
    // without data says so.
    bool ReceiveLayout(bool forRound);
    // The id of an upload that the service took, or -1.
    int32_t ReceiveLayoutId();
    void DisplayDialog(str bodyKey, str titleKey);
    // The progress text of the pending kind; false when the window has no
    // such text.
    bool UpdateMessageText();

    int GetRequestKind() const { return mRequestKind; }
    int GetAnimTicks() const { return mAnimTicks; }
    // The file the pending upload came from ("user:" + its name).
    const str& GetSendingLayout() const { return mSendingLayout; }
    const TSimpleHttp& GetHttp() const { return mHttp; }

    // The progress text's key for a request kind.
    static const char* ProgressKey(int kind);
    // Raises a usage counter of the profile in "curuser" (the global set
    // while that is -1) by one.
    static void CountForPlayer(const char* key);

private:
    // The key's text in its outline tag, without the closing tag.
    str ProgressText() const;
    void SelectCurrentAgain();
    void StoreUploadedId(int32_t id);
    // The record of the reply to a get, when it is still the current one.
    Layout* GetTarget();

    MarketView* mView;
    std::unique_ptr<MarketNotices> mOwnNotices;
    MarketNotices* mNotices;
    TSimpleHttp mHttp;
    std::unique_ptr<TEncrypt> mEncrypt;
    int mRequestKind = kRequestNone;
    int mAnimTicks = 0;
    // The upload's file, never a record of the list: the list may be cleared
    // or the row removed before the reply comes.
    str mSendingLayout;
    // The shared id a get asked for.
    int32_t mGetTarget = -1;
};
