// Helpers of the online tests: the engine with the shipped files, the recording window and notices, the service's records.
#include "OnlineTestSupport.h"

#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WindowsTestSupport.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "files/TFile.h"
#include "net/TSimpleHttp.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

namespace onlinetest {

void RunMarket(const std::function<void(TPlatform*, TWindowManager*)>& body) {
    wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        wintest::UseAssets(platform, wm, TF_ASSETS_DIR, {"settings.xml", "strings.xml", "scripts/ok.lua"});
        // The service deciphers with the tests' key, as a real one would with
        // the key it shares with the game.
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(nettest::kKey));
        TSettings::CreateSettings();
        TSettings::GetInstance()->CreateNewUser(str("Ann"));
        body(platform, wm);
        // A fatal assertion inside body only returns from body, so the settings object is still
        // deleted before the engine run ends.
        TSettings::DeleteSettings();
    });
}

RecordingView::RecordingView() {
    for (Layout*& slot : mSlots)
        slot = nullptr;
}

RecordingView::~RecordingView() {
    Clear();
}

// The bound is the array size, not mCount, so an index past the filled rows gives that slot's
// content, which is null after Clear.
Layout* RecordingView::GetCurrentRecord() {
    return mCurrent >= 0 && mCurrent < kMaxLayouts ? mSlots[mCurrent] : nullptr;
}

// The row counts from the first visible one: row 2 with mScroll 3 selects slot 5. A row out of
// range is still logged but leaves the selection as it was.
void RecordingView::SetCurrentLayout(int row) {
    mCalls.push_back("SetCurrentLayout(" + std::to_string(row) + ")");
    if (row >= 0 && row + mScroll < kMaxLayouts)
        mCurrent = row + mScroll;
}

bool RecordingView::SetMessageText(const str& markup) {
    if (!mHasText)
        return false;
    mTexts.push_back(markup.c_str());
    return true;
}

void RecordingView::StartPolling(int milliseconds) {
    mCalls.push_back("StartPolling(" + std::to_string(milliseconds) + ")");
}

void RecordingView::PlayFetchedLayout() {
    mCalls.push_back("PlayFetchedLayout");
    Layout* current = GetCurrentRecord();
    mRounds.push_back(current ? current->mLevelData.c_str() : "<none>");
}

// The view keeps ownership; the returned pointer is good only until Clear or the destructor
// deletes the record.
Layout* RecordingView::Add(int id, const char* title, const char* data) {
    Layout* layout = new Layout();
    layout->mLayoutId = id;
    Layout::CopyText(layout->mLevelTitle, sizeof layout->mLevelTitle, str(title));
    layout->mLevelData = str(data);
    mSlots[mCount++] = layout;
    return layout;
}

void RecordingView::Clear() {
    // Every slot is visited, not just the first mCount, because SetNumLayouts can change the count
    // without touching the slots. Deleting a null slot does nothing.
    for (Layout*& slot : mSlots) {
        delete slot;
        slot = nullptr;
    }
    mCount = mCurrent = mScroll = 0;
}

void RecordingNotices::DisplayDialog(const str& bodyKey, const str& titleKey) {
    mShown.push_back(std::string(bodyKey.c_str()) + " / " + titleKey.c_str());
}

void RecordingNotices::ShowMessages(const str& titleKey, const str& bodyMarkup) {
    mShown.push_back(std::string("messages ") + titleKey.c_str() + ": " + bodyMarkup.c_str());
}

// Needs a running test, since gtest has no current test info otherwise. The counter keeps names
// apart when one test calls this repeatedly, as a loop over cases does. Slashes, which gtest puts
// into the names of parameterized tests, become dashes.
std::string TestGameName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    static int sCount = 0;
    std::string name = std::string("tfj-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(++sCount);
    for (char& c : name) {
        if (c == '/')
            c = '-';
    }
    return name;
}

std::vector<std::string> Requests(const std::string& game) {
    TSimpleHttp http;
    http.Init(nettest::Server().Http("/ugc/inspect").c_str(), false, nullptr);
    http.AddArg("game", game.c_str());
    http.DoRequest(1);
    std::vector<std::string> records;
    // A failed query yields one marker record, so it cannot pass for a game that sent no requests.
    if (nettest::PollFrames("inspect", [&] { return http.GetStatus(); }, 0, 10) != 1) {
        records.push_back("<inspect failed>");
        return records;
    }
    std::string text(http.GetContents(), http.GetContentsSize());
    const std::string separator = "\n----\n";
    size_t from = 0;
    // "A\n----\nB" splits into "A" and "B". An empty reply skips the loop and gives no records,
    // rather than a single empty one.
    while (!text.empty()) {
        size_t at = text.find(separator, from);
        records.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + separator.size();
    }
    return records;
}

void Frames(TWindowManager* wm, wintest::DrivenTime* time, int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) {
        // The clock moves before the event goes out, so the frame already sees the later time.
        if (time)
            time->Advance(ms);
        TEvent frame = wintest::MakeEvent(TEvent::kFrame);
        wm->HandleEvent(&frame);
    }
}

void Press(TWindowManager* wm, TWindow* root, const char* name) {
    TButton* button = root ? ZvCast<TButton>(root->GetChildWindow(str(name), -1)) : nullptr;
    // The assertion leaves only this function; the calling test is marked failed but carries on.
    ASSERT_NE(button, nullptr) << name;
    button->DoCommand();
    wm->DispatchMessages();
}

bool IsShown(TWindow* root, const char* name) {
    TWindow* child = root ? root->GetChildWindow(str(name), -1) : nullptr;
    return child && child->IsVisible();
}

std::string TextOf(TWindow* root, const char* name) {
    TText* text = root ? ZvCast<TText>(root->GetChildWindow(str(name), -1)) : nullptr;
    return text ? text->GetText().c_str() : "";
}

std::string ShownOf(TWindow* root, const std::vector<const char*>& names) {
    std::string out;
    for (const char* name : names) {
        if (!IsShown(root, name))
            continue;
        if (!out.empty())
            out += " ";
        out += name;
    }
    return out;
}

std::string UserPath(const std::string& name) {
    return std::string(TFile::mUserDir.c_str()) + "/" + name;
}

}  // namespace onlinetest
