// The score screen over the real score client and the loopback score server: its tables and rows, its faults, a submission's outcome, every frame within the budget.
#include "NetTestSupport.h"
#include "ScoreScreenWorld.h"
#include "TestSupport.h"

#include "app/TSettings.h"
#include "net/TZvHiscores.h"
#include "online/THiscore.h"
#include "platform/TPlatform.h"
#include "text/TTextGraphic.h"

#include <gtest/gtest.h>

#include <string>

using onlinetest::TScoreScreen;
using onlinetest::TScreenOptions;
using onlinetest::Online;

namespace {

// Runs the score screen with the real client against a score server on the same machine. A test
// opens the screen on one of the server's paths, presses buttons by name, and lets SettleOnline
// carry the request through to its final state before it reads texts and visibility. The path
// chosen decides whether the server behaves or fails.
std::string Url(const char* path) {
    return nettest::Server().Http(path);
}

TEST(HiscoreLoopback, TheOnlineViewShowsTheServersTablesAndTheRowsOfASeededGame) {
    TScoreScreen::Run(Online(Url("/go/hiscore"), "seeded-screen-view"), [](TScoreScreen& screen) {
        ASSERT_NE(screen.Window(), nullptr);
        screen.Press("view");
        // The rows come over the network, so nothing about them can be checked before the state
        // has settled.
        ASSERT_EQ(screen.SettleOnline(), THiscore::kOnline);
        // The screen's first table is the second of the list.
        EXPECT_EQ(screen.Text("category"), "All Time");
        struct Row {
            const char* rank;
            const char* name;
            const char* score;
        } rows[] = {{"1.", "Xavier", "$9,000 "}, {"2.", "Yolanda", "$8,000 "}, {"3.", "alice", "$7,000 "}};
        // The first pass reads "All Time", then presses left and waits. The second reads "Today",
        // where the same three rows are expected.
        for (int table = 0; table < 2; ++table) {
            SCOPED_TRACE(table);
            for (int i = 0; i < 3; ++i) {
                const std::string n = std::to_string(i + 1);
                EXPECT_EQ(screen.Text(n.c_str()), rows[i].rank);
                EXPECT_EQ(screen.Text(("name" + n).c_str()), rows[i].name);
                EXPECT_EQ(screen.Text(("score" + n).c_str()), rows[i].score);
                // Registered players, scores online: each has the mark.
                EXPECT_TRUE(screen.Shown(("p1_" + n).c_str()));
            }
            // Three rows were seeded, so the fourth line has to stay hidden.
            EXPECT_FALSE(screen.Shown("4"));
            EXPECT_TRUE(screen.Shown("global"));
            EXPECT_TRUE(screen.Shown("yourrankglobalinfo"));
            if (table == 0) {
                screen.Press("categoryleft");
                // This is checked before settling, while the request for the other table is still
                // under way.
                EXPECT_TRUE(screen.Shown("server"));
                ASSERT_EQ(screen.SettleOnline(), THiscore::kOnline);
                EXPECT_EQ(screen.Text("category"), "Today");
            }
        }
    });
}

// An error status, an unreadable or empty reply and a closed port share the client's own message.
// Only a message sent by the server takes its place: %20, %3C and %3E in that path stand for a
// space, < and >.
TEST(HiscoreLoopback, EachFaultOfTheServiceEndsInTheFailedStateWithTheClientsMessage) {
    const std::string connect = "Unable to connect to server. Please try again later.";
    struct Case {
        std::string url;
        std::string message;
    } cases[] = {
        {Url("/500"), connect},
        {Url("/garbage"), connect},
        {Url("/empty"), connect},
        {Url("/message/Back%20%3Csoon%3E"), "Back <soon>"},
        {"http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/go/hiscore", connect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TScoreScreen::Run(Online(c.url, "screen-faults"), [&](TScoreScreen& screen) {
            screen.Press("view");
            ASSERT_EQ(screen.SettleOnline(), THiscore::kFailed);
            EXPECT_TRUE(screen.Shown("error"));
            // The screen draws rich text, so the message is escaped before it is shown. Unescaped,
            // the "<soon>" in the server's message could be taken for markup.
            EXPECT_EQ(screen.Text("error"), ZvEscapeRichText(str(c.message.c_str())).c_str());
            EXPECT_FALSE(screen.Shown("name1"));
            // The local table is one press away.
            screen.Press("viewlocal");
            EXPECT_EQ(screen.State(), THiscore::kLocal);
            EXPECT_FALSE(screen.Shown("error"));
        });
    }
}

// The submission dialog's part done by hand: the score sent under the
// player's name, then the screen told the outcome.
TEST(HiscoreLoopback, ASubmittedScoreComesBackMarkedWithThePlayersRank) {
    TScoreScreen::Run(Online(Url("/go/hiscore"), "seeded-screen-submit"), [](TScoreScreen& screen) {
        TSettings* settings = TSettings::GetInstance();
        // The player has to exist before the score is logged, because the row is expected under
        // the name Pat.
        settings->CreateNewUser(str("Pat"));
        settings->mHiscores->LogScore(12000, true, nullptr, nullptr);
        // The score was logged behind the screen's back, so the window is told to refresh before
        // its texts are read.
        screen.Window()->UpdateText();
        EXPECT_TRUE(screen.Shown("eligible"));
        EXPECT_EQ(screen.Text("name1"), "Pat");

        ASSERT_TRUE(settings->mHiscores->SubmitScore("Pat", nullptr, false));
        char message[512] = {};
        bool accepted = false;
        // Polling goes on for as long as the status is pending, and the status that ends it is
        // compared. The message buffer is printed if that is a failure.
        ASSERT_EQ(nettest::PollFrames("the submission", [&] {
            return settings->mHiscores->GetServerRequestStatus(message, sizeof message, &accepted);
        }, TZvHiscores::kRequestPending, 15, true), TZvHiscores::kRequestDone) << message;
        // A finished request alone does not prove that the score was taken; the flag tells that
        // separately.
        ASSERT_TRUE(accepted);
        // This hands the outcome to the screen, which then has to settle again before the rank can
        // be read.
        screen.Window()->SubmissionDone(accepted);
        ASSERT_EQ(screen.SettleOnline(), THiscore::kOnline);

        EXPECT_TRUE(screen.Shown("congratulations"));
        EXPECT_FALSE(screen.Shown("dnq"));
        EXPECT_FALSE(screen.Shown("yourrankglobalinfo"));
        EXPECT_TRUE(screen.Shown("yourrank"));
        // The seeded rows seen in the first test are led by $9,000, so 12000 goes in at rank 1.
        EXPECT_EQ(screen.Text("yourrank"), "Your rank: 1");
        // Sent under a name without a password: the row has no mark.
        EXPECT_EQ(screen.Text("name1"), "Pat");
        EXPECT_EQ(screen.Text("score1"), "$12,000 ");
        EXPECT_FALSE(screen.Shown("p1_1"));
        // The row below belongs to a registered player and keeps its mark, so the missing one
        // concerns Pat's row alone.
        EXPECT_TRUE(screen.Shown("p1_2"));
        // Nothing is left to send.
        screen.Press("viewlocal");
        EXPECT_FALSE(screen.Shown("eligible"));
    });
}

}  // namespace
