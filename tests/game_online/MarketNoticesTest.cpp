// The market's notices through the engine: the simple notice by its two keys, and the service's messages filled into a notice of their own.
#include "OnlineTestSupport.h"
#include "UiTestSupport.h"

#include "online/MarketNotices.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>

using onlinetest::RunMarket;

namespace {

// Looks in the top modal window. No window, no such child or a child that is not a TText all end
// as "<missing>", which then shows up in the failed comparison.
std::string TextOf(TWindowManager* wm, const char* child) {
    TModalWindow* top = wm->GetTopModalWindow();
    TText* text = top ? TWindow::GetCast<TText>(top->GetChildWindow(str(child), -1)) : nullptr;
    return text ? text->GetText().c_str() : "<missing>";
}

std::string StringOf(TPlatform* p, const char* key) {
    return p->GetStringTable()->GetString(str(key)).c_str();
}

// The interface waits for a message, as it does while the market is shown.
void StartInterface(TWindowManager* wm) {
    // The loop goes back to waiting after each message, so one call serves several notices.
    // ASSERT_TRUE leaves this helper alone; the calling test runs on.
    ASSERT_TRUE(uitest::StartCoroutine(wm->GetScript(), "function() while true do WaitForMessage() end end"));
}

}  // namespace

TEST(MarketNotices, EveryKeyOfTheRequestsHasItsText) {
    RunMarket([](TPlatform* p, TWindowManager*) {
        // The notices, each with its title, then the texts without one.
        const char* notices[] = {"marketplace_neterror", "marketplace_fileerror", "marketplace_generalerror",
                                 "marketplace_layoutrated", "marketplace_layoutsent"};
        const char* texts[] = {"marketplace_hmm", "marketplace_receivingheaders", "marketplace_ratinglayout",
                               "marketplace_sendinglayout"};
        // What the table returns for an unknown key. Comparing with it finds absent texts without
        // fixing what that placeholder looks like.
        const std::string missing = StringOf(p, "no_such_key_anywhere");
        for (const char* key : notices) {
            const std::string title = std::string(key) + "_title";
            for (const std::string& k : {std::string(key), title}) {
                EXPECT_NE(StringOf(p, k.c_str()), missing) << k;
                EXPECT_FALSE(StringOf(p, k.c_str()).empty()) << k;
            }
        }
        for (const char* key : texts) {
            EXPECT_NE(StringOf(p, key), missing) << key;
            EXPECT_FALSE(StringOf(p, key).empty()) << key;
        }
        // One space, not an empty string.
        EXPECT_EQ(StringOf(p, "marketplace_blank"), " ");
    });
}

TEST(MarketNotices, SimpleNoticeOpensWithItsKeysTexts) {
    RunMarket([](TPlatform* p, TWindowManager* wm) {
        StartInterface(wm);
        // Counted after the interface starts, so the difference is the notice alone.
        size_t before = wm->GetModalCount();
        MarketNotices notices;
        notices.DisplayDialog(str("marketplace_neterror"), str("marketplace_neterror_title"));
        EXPECT_EQ(wm->GetModalCount(), before + 1);
        // Expected texts come from the table, so the test does not depend on their wording.
        EXPECT_EQ(TextOf(wm, "ok_body_text"), StringOf(p, "marketplace_neterror"));
        EXPECT_EQ(TextOf(wm, "ok_title_text"), StringOf(p, "marketplace_neterror_title"));
        // Only names reach the Lua text.
        notices.DisplayDialog(str("x' }; gHacked = 1; --"), str("marketplace_neterror_title"));
        // An empty title key is refused like the malformed key before it; the unchanged count
        // below covers both calls.
        notices.DisplayDialog(str("marketplace_neterror"), str(""));
        EXPECT_EQ(wm->GetModalCount(), before + 1);
        EXPECT_EQ(uitest::Global(wm->GetScript(), "gHacked"), "nil");
    });
}

TEST(MarketNotices, ServiceMessagesFillANoticeOfTheirOwnAsText) {
    RunMarket([](TPlatform* p, TWindowManager* wm) {
        StartInterface(wm);
        MarketNotices notices;
        // A table left by an earlier notice is not what this one shows.
        notices.DisplayDialog(str("marketplace_layoutsent"), str("marketplace_layoutsent_title"));
        // The first notice is still open and is part of this count, so the messages must open a
        // second window above it.
        size_t before = wm->GetModalCount();
        const char* markup = "\\<b>A\\</b><br>B'); gHacked = 1; --<br>";
        // The first argument is a key looked up for the title, while the second is the body text
        // itself. Its quote and bracket would end a Lua string and call if pasted into script.
        notices.ShowMessages(str("marketplace_hmm"), str(markup));
        EXPECT_EQ(wm->GetModalCount(), before + 1);
        // The body must come back character for character, with its backslashes and break tags
        // still in place.
        EXPECT_EQ(TextOf(wm, "ok_body_text"), markup);
        EXPECT_EQ(TextOf(wm, "ok_title_text"), StringOf(p, "marketplace_hmm"));
        EXPECT_EQ(uitest::Global(wm->GetScript(), "gHacked"), "nil");
    });
}
