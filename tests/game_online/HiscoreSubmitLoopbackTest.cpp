// The submission dialog over the real score client and the loopback score server: under a name, under an account with medals, a wrong password, no server; the password kept out of logs, and every frame within the budget.
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "ScoreScreenWorld.h"
#include "TestSupport.h"

#include "app/TSettings.h"
#include "net/TZvHiscores.h"
#include "online/THiscore.h"
#include "online/THiscoreSubmit.h"
#include "progress/GameState.h"
#include "widgets/TButton.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

using onlinetest::Online;
using onlinetest::TScoreScreen;

namespace {

// What SettleDialog reports: the dialog closed by itself, or it still stands with its error text.
const int kClosed = 0;
const int kStopped = 1;

std::string Url(const char* path) {
    return nettest::Server().Http(path);
}

// The profile "Pat" with a won adventure day's score and the yard sale and
// the flea market reached, as the score screen opens on the adventure table.
void PlayedProfile() {
    // The profile comes first, so that the score and the wins below are recorded under it.
    TSettings* settings = TSettings::GetInstance();
    settings->CreateNewUser(str("Pat"));
    settings->mHiscores->LogScore(12000, true, nullptr, nullptr);
    // A table row with 7 wins opens the next place: row 0, the attic, leads to the yard sale and
    // row 1 to the flea market. Row 2 holds 0, so the antique shop stays closed.
    const int32_t wins[] = {7, 7, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(wins), std::end(wins), settings->mGameState->mLocationWins);
}

// Opens the dialog, fills it and presses send.
void Send(TScoreScreen& screen, const char* name, const char* account, const char* password, bool remember) {
    // The screen was already open when PlayedProfile logged the score, so it is refreshed before
    // the submit button is pressed.
    screen.Window()->UpdateText();
    screen.Press("submit");
    ASSERT_NE(screen.Dialog(), nullptr);
    screen.SetField("nameedit", name);
    screen.SetField("accountedit", account);
    screen.SetField("passwordedit", password);
    TButton* toggle = ZvCast<TButton>(screen.Dialog()->GetChildWindow(str("remember"), -1));
    ASSERT_NE(toggle, nullptr);
    toggle->SetOn(remember);
    screen.Press("submittoserver");
}

// Splits the server's record of one game into its documents. With the text A, separator, B, the
// first find stops at 1 and A is stored; the search goes on at 1 + 6 = 7, finds no further
// separator, and the rest, B, is stored last.
std::vector<std::string> Documents(const std::string& game) {
    std::vector<std::string> out;
    const std::string all = nettest::ScoreDocuments(game);
    const std::string separator = "\n----\n";
    // The condition matters for an empty record: it must give no document, where the body would
    // store one empty string. Any other record leaves the loop through the break.
    for (size_t from = 0; !all.empty();) {
        const size_t at = all.find(separator, from);
        out.push_back(all.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + separator.size();
    }
    return out;
}

TEST(HiscoreSubmitLoopback, UnderANameTheScoreGoesWithoutAPasswordAndTheScreenShowsItMadeTheTable) {
    // Each test uses a game name of its own, so the count of documents below is not raised by the
    // submissions of the others.
    const std::string game = "seeded-submit-name";
    TScoreScreen::Run(Online(Url("/go/hiscore"), game), [&](TScoreScreen& screen) {
        PlayedProfile();
        // A password without an account: it is typed in but must not travel.
        Send(screen, "Pat", "", "unused secret", false);
        ASSERT_EQ(screen.SettleDialog(), kClosed) << screen.DialogText("submiterror");
        ASSERT_EQ(screen.SettleOnline(), THiscore::kOnline);
        EXPECT_TRUE(screen.Shown("congratulations"));
        EXPECT_EQ(screen.Text("yourrank"), "Your rank: 1");

        const std::vector<std::string> documents = Documents(game);
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_NE(documents[0].find("<score"), std::string::npos) << documents[0];
        EXPECT_NE(documents[0].find("name=\"Pat\""), std::string::npos) << documents[0];
        EXPECT_NE(documents[0].find("score=\"12000\""), std::string::npos) << documents[0];
        // The word is looked for and not the value, so an empty password attribute would be
        // noticed too. Medals stay out as well, although this profile has reached two places.
        EXPECT_EQ(documents[0].find("password"), std::string::npos) << documents[0];
        EXPECT_EQ(documents[0].find("medal"), std::string::npos) << documents[0];
    });
}

TEST(HiscoreSubmitLoopback, UnderAnAccountTheMedalsFollowTheScoreAndThePasswordIsNeverLogged) {
    const std::string game = "seeded-submit-account";
    // Capturing starts before the screen opens and ends after Run has returned, so the log covers
    // the whole run. A failed ASSERT leaves only the lambda, so the capture is still ended below.
    testing::internal::CaptureStderr();
    TScoreScreen::Run(Online(Url("/go/hiscore"), game), [&](TScoreScreen& screen) {
        PlayedProfile();
        Send(screen, "Pat", "alice", "wonderland", true);
        ASSERT_EQ(screen.SettleDialog(), kClosed) << screen.DialogText("submiterror");
        ASSERT_EQ(screen.SettleOnline(), THiscore::kOnline);
        EXPECT_TRUE(screen.Shown("congratulations"));

        const std::vector<std::string> documents = Documents(game);
        // The score goes first and the medals follow in a document of their own.
        ASSERT_EQ(documents.size(), 2u);
        EXPECT_NE(documents[0].find("name=\"alice\""), std::string::npos) << documents[0];
        EXPECT_NE(documents[0].find("score=\"12000\""), std::string::npos) << documents[0];
        EXPECT_NE(documents[1].find("<medals"), std::string::npos) << documents[1];
        // Both lines are matched as one string, which fixes their order and their line ends.
        EXPECT_NE(documents[1].find("<medal name=\"tilefairjourney_yardsale\" per=\"game\"/>\r\n"
                                    "<medal name=\"tilefairjourney_fleamarket\" per=\"game\"/>\r\n"),
                  std::string::npos)
            << documents[1];
        EXPECT_EQ(documents[1].find("tilefairjourney_antiqueshop"), std::string::npos) << documents[1];

        // Remembered by the client, in its own file, for this user only and
        // not in the clear.
        const std::string file = onlinetest::UserPath("hiscore.dat");
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask removes the file type bits from st_mode; 0600 gives read and write to the owner
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(zvtest::ReadFile(file).find("wonderland"), std::string::npos);
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("wonderland"), std::string::npos) << log;
}

// The first case reaches the server with a wrong password; the second has the right one but a port
// where nothing listens. Both must end alike: the dialog stays with the reason, its button closes
// it, and the score screen keeps its local view.
TEST(HiscoreSubmitLoopback, AWrongPasswordOrNoServerEndsInTheReasonWithTheScreenUntold) {
    const struct {
        std::string url;
        const char* password;
        const char* reason;
    } cases[] = {
        {Url("/go/hiscore"), "wr0ngPa55", "That account name or password is not right. Please check them and try again."},
        {"http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/go/hiscore", "wonderland",
         "Unable to connect to server. Please try again later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // One capture per case: gtest allows only one at a time, so each is collected before the
        // next begins.
        testing::internal::CaptureStderr();
        TScoreScreen::Run(Online(c.url, "seeded-submit-refused"), [&](TScoreScreen& screen) {
            PlayedProfile();
            Send(screen, "Pat", "alice", c.password, false);
            ASSERT_EQ(screen.SettleDialog(), kStopped);
            EXPECT_EQ(screen.DialogText("submiterror"), c.reason);
            EXPECT_FALSE(screen.DialogShows("submitconnect"));
            EXPECT_TRUE(screen.DialogShows("submiterrorok"));
            screen.Press("submiterrorok");
            screen.Frames(1);
            EXPECT_EQ(screen.Dialog(), nullptr);
            EXPECT_EQ(screen.State(), THiscore::kLocal);
            // Still not sent: it can be sent again.
            EXPECT_TRUE(screen.Shown("eligible"));
        });
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(std::string("\"") + c.password), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string(" ") + c.password), std::string::npos) << log;
    }
}

}  // namespace
