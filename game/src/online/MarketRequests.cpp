// MarketRequests: the market's requests sent, polled and their replies handled on the main thread.
#include "online/MarketRequests.h"

#include "app/Metric.h"
#include "app/TSettings.h"
#include "board/Layout.h"
#include "core/Log.h"
#include "crypto/TEncrypt.h"
#include "files/TFile.h"
#include "net/THttpData.h"
#include "online/MarketDocuments.h"
#include "online/MarketNotices.h"
#include "online/MarketReplies.h"
#include "online/MarketView.h"
#include "online/RLoginPrompt.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "strings/TStringTable.h"

#include <cstring>
#include <strings.h>

namespace {

const char kOutlineOpen[] = "<outline color=\"000000\" size=\"1\">";
const char kOutlineClose[] = "</outline>";

GameState* Progress() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mGameState : nullptr;
}

bool SameFile(const str& a, const str& b) {
    return strcasecmp(TFile::TranslateResource(a, false).c_str(), TFile::TranslateResource(b, false).c_str()) == 0;
}

}  // namespace

MarketRequests::MarketRequests(MarketView* view, MarketNotices* notices)
    : mView(view),
      mOwnNotices(notices ? nullptr : new MarketNotices),
      mNotices(notices ? notices : mOwnNotices.get()),
      mEncrypt(new TEncrypt(TPlatform::GetConfig(str(TPlatform::kEncryptionKey)))) {}

MarketRequests::~MarketRequests() = default;

void MarketRequests::SubmitRequest(str request) {
    UpdateMessageText();
    mHttp.Init(TPlatform::GetConfig(str("ugc_server")).c_str(), true, nullptr);
    // A reply past the cap fails as a transport fault, never read.
    mHttp.SetMaxBody(kMaxMarketReply);
    AddMarketEnvelope(mHttp, *mEncrypt, request);
    mHttp.DoRequest(0);
    mView->StartPolling(kPollMilliseconds);
}

void MarketRequests::GetFileList(str sortKey) {
    mRequestKind = kRequestHeaders;
    SubmitRequest(MarketHeadersDocument(sortKey));
}

void MarketRequests::GetCurrentLayout() {
    Layout* current = mView->GetCurrentRecord();
    if (!current)
        return;
    mRequestKind = kRequestGet;
    mGetTarget = current->mLayoutId;
    SubmitRequest(MarketGetDocument(mGetTarget));
}

void MarketRequests::RateLayout(int id, int rating) {
    mRequestKind = kRequestRate;
    SubmitRequest(MarketRateDocument(id, rating));
}

void MarketRequests::AbuseLayout() {
    Layout* current = mView->GetCurrentRecord();
    if (!current)
        return;
    mRequestKind = kRequestAbuse;
    SubmitRequest(MarketAbuseDocument(current->mLayoutId));
}

void MarketRequests::SendCurrentLayout() {
    Layout* current = mView->GetCurrentRecord();
    if (!current)
        return;
    mRequestKind = kRequestUpload;
    mSendingLayout = current->mName.length() ? str("user:") + current->mName : str();
    int32_t words[4] = {};
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GenerateGUID(words);
    // The password goes only where accounts have passwords, and only inside
    // the enciphered document.
    const str* password = TSettings::IsZentroviaGame() ? &RLoginPrompt::mPassword : nullptr;
    SubmitRequest(MarketUploadDocument(*current, MarketGuidText(words), RLoginPrompt::mAccount, password));
}

void MarketRequests::PlayCurrentLayout() {
    if (!mView->GetCurrentRecord())
        return;
    GetCurrentLayout();
    mRequestKind = kRequestGetAndPlay;
}

bool MarketRequests::OnTaskAnimate() {
    ++mAnimTicks;
    if (UpdateMessageText()) {
        str dotted = ProgressText();
        for (int i = 0; i < mAnimTicks % 5 + 1; ++i)
            dotted.append(" .", 2);
        dotted.append(kOutlineClose, sizeof kOutlineClose - 1);
        mView->SetMessageText(dotted);
    }
    if (!HandleResponse()) {
        mAnimTicks = 0;
        return false;
    }
    return true;
}

bool MarketRequests::HandleResponse() {
    if (mRequestKind == kRequestNone) {
        UpdateMessageText();
        return false;
    }
    switch (mHttp.GetStatus()) {
    case THttpData::kRunning:
        return true;
    case THttpData::kFailed:
        WriteDbg("Market: request %d failed", mRequestKind);
        DisplayDialog(str("marketplace_neterror"), str("marketplace_neterror_title"));
        mRequestKind = kRequestNone;
        return true;
    case THttpData::kNoFile:
        DisplayDialog(str("marketplace_fileerror"), str("marketplace_fileerror_title"));
        mRequestKind = kRequestNone;
        return true;
    case THttpData::kDone:
        break;
    default:
        return true;
    }
    const int kind = mRequestKind;
    mRequestKind = kRequestNone;
    switch (kind) {
    case kRequestHeaders:
        // A reply that comes after the player left the server lists is dropped.
        if (MarketView::IsServerList(mView->GetListType())) {
            ReceiveFileList();
            mView->UpdateButtons();
            mView->SetCurrentLayout(0);
            mView->RefreshScrollPos();
        }
        break;
    case kRequestRate:
        mView->UpdateButtons();
        SelectCurrentAgain();
        // Thanks only for a rating the service took: its error page or its
        // refusal is no such answer.
        if (ReadMarketAnswer(mHttp.GetContents(), mHttp.GetContentsSize()) == MarketReplyEnd::kRead)
            DisplayDialog(str("marketplace_layoutrated"), str("marketplace_layoutrated_title"));
        else
            DisplayDialog(str("marketplace_generalerror"), str("marketplace_generalerror_title"));
        break;
    case kRequestUpload: {
        int32_t id = ReceiveLayoutId();
        if (id >= 0) {
            if (Metric::IsStoring())
                CountForPlayer("metric_patternsshared");
            if (GameState* progress = Progress()) {
                progress->AddLayoutToNoDownload(id);
                progress->SaveNoDownloadList();
            }
        }
        mView->UpdateButtons();
        SelectCurrentAgain();
        break;
    }
    case kRequestGet:
        // The record still current is selected again, with its data or
        // without (its details then show without a preview): the window asks
        // once per selection, so no loop of requests follows.
        if (GetTarget()) {
            ReceiveLayout(false);
            SelectCurrentAgain();
        }
        break;
    case kRequestGetAndPlay:
        if (ReceiveLayout(true))
            mView->PlayFetchedLayout();
        break;
    default:
        break;
    }
    return true;
}

Layout* MarketRequests::GetTarget() {
    Layout* current = mView->GetCurrentRecord();
    if (!current || current->mLayoutId != mGetTarget) {
        WriteDbg("Market: the data of layout %d came after another was selected", int(mGetTarget));
        return nullptr;
    }
    return current;
}

void MarketRequests::ReceiveFileList() {
    GameState* progress = Progress();
    int count = mView->GetNumLayouts();
    MarketReplyEnd end =
        ReadMarketList(mHttp.GetContents(), mHttp.GetContentsSize(), mView->GetLayouts(), MarketView::kMaxLayouts,
                       &count, [progress](int32_t id) { return progress && progress->IsLayoutNoShow(id); });
    mView->SetNumLayouts(count);
    // An empty list is an answer; a refusal or a reply that is none is not.
    if (end != MarketReplyEnd::kRead)
        DisplayDialog(str("marketplace_generalerror"), str("marketplace_generalerror_title"));
}

bool MarketRequests::ReceiveLayout(bool forRound) {
    Layout* target = GetTarget();
    if (!target)
        return false;
    MarketLayoutReply reply = ReadMarketLayout(mHttp.GetContents(), mHttp.GetContentsSize());
    if (reply.data.length() > 0) {
        target->mLevelData = reply.data;
        return true;
    }
    // A look at a layout the service holds no data for shows nothing more;
    // a refusal, a reply that is none, or a round that cannot start says so.
    if (reply.end != MarketReplyEnd::kRead || forRound)
        DisplayDialog(str("marketplace_generalerror"), str("marketplace_generalerror_title"));
    return false;
}

int32_t MarketRequests::ReceiveLayoutId() {
    MarketUploadReply reply = ReadMarketUpload(mHttp.GetContents(), mHttp.GetContentsSize());
    if (reply.uploaded && reply.id >= 0) {
        StoreUploadedId(reply.id);
        DisplayDialog(str("marketplace_layoutsent"), str("marketplace_layoutsent_title"));
        return reply.id;
    }
    if (reply.end == MarketReplyEnd::kRead && !reply.uploaded && reply.messages.length() > 0) {
        mNotices->ShowMessages(str("marketplace_hmm"), reply.messages);
        return -1;
    }
    // A refusal, an id that is none, or a reply that says nothing at all: the
    // layout stays unshared, and the player is told.
    DisplayDialog(str("marketplace_generalerror"), str("marketplace_generalerror_title"));
    return -1;
}

// The file is read again and rewritten with its id, whatever became of its
// row meanwhile; a row of it still listed takes the id too.
void MarketRequests::StoreUploadedId(int32_t id) {
    if (mSendingLayout.length() == 0)
        return;
    Layout record;
    LayoutGrid unused;
    bool stored = Layout::LoadLayout(mSendingLayout, &record, unused);
    if (stored) {
        record.mLayoutId = id;
        stored = record.WriteLayout(mSendingLayout);
    }
    if (!stored)
        WriteDbg("Market: the shared id %d could not be written into %s", int(id), mSendingLayout.c_str());
    Layout** slots = mView->GetLayouts();
    for (int i = 0; i < mView->GetNumLayouts() && i < MarketView::kMaxLayouts; ++i) {
        if (slots[i] && slots[i]->mPath.length() && SameFile(slots[i]->mPath, mSendingLayout))
            slots[i]->mLayoutId = id;
    }
}

void MarketRequests::CountForPlayer(const char* key) {
    TSettings* settings = TSettings::GetInstance();
    TPrefs* prefs = settings ? settings->mPrefs : nullptr;
    if (!prefs)
        return;
    int user = prefs->GetInt(str("curuser"), -1, -1);
    prefs->SetInt(str(key), prefs->GetInt(str(key), 0, user) + 1, user, true);
}

void MarketRequests::DisplayDialog(str bodyKey, str titleKey) {
    mNotices->DisplayDialog(bodyKey, titleKey);
}

const char* MarketRequests::ProgressKey(int kind) {
    switch (kind) {
    case kRequestHeaders: return "marketplace_receivingheaders";
    case kRequestRate: return "marketplace_ratinglayout";
    case kRequestUpload: return "marketplace_sendinglayout";
    default: return "marketplace_blank";
    }
}

str MarketRequests::ProgressText() const {
    str text(kOutlineOpen);
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && platform->GetStringTable())
        text += platform->GetStringTable()->GetString(str(ProgressKey(mRequestKind)));
    return text;
}

bool MarketRequests::UpdateMessageText() {
    return mView->SetMessageText(ProgressText());
}

void MarketRequests::SelectCurrentAgain() {
    mView->SetCurrentLayout(mView->GetCurrentRow());
}
