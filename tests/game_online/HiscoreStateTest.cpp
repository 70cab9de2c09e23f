// The score screen's states with a scripted client: the two requests of the online view, failures, submission outcomes and the presses each state ignores.
#include "FakeScoreClient.h"
#include "ScoreScreenWorld.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "online/THiscore.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using onlinetest::TScoreScreen;
using onlinetest::TScreenOptions;

namespace {

// The answers a poll can give in these tests. A test sets mStatus before a press or a frame and
// the answer stands until it is changed, so a single kDone can serve the list of tables in one
// frame and the scores in the next.
const int kPending = ScoreClient::kRequestPending;
const int kDone = ScoreClient::kRequestDone;
const int kFailed = ScoreClient::kRequestFailed;

int Mode() {
    return TSettings::GetInstance()->mCurrentGameMode;
}

TScreenOptions With(FakeScoreClient* fake, const char* localOnly = "0") {
    TScreenOptions options;
    options.client = fake;
    options.config = {{"hiscorelocal", localOnly}, {"hiscoreanon", "0"}};
    return options;
}

// Each step compares the state and the whole call history. A frame takes at most one answer: with
// kDone standing, the first frame turns the list into a request for scores and only the second
// reaches kOnline. A press takes none, so categoryright ends in kScoresRequested although kDone is
// standing. A step that repeats the last history proves that nothing was sent.
TEST(HiscoreStates, ViewAsksForTheTablesThenTheScoresOfTheTableShownAndEachLaterChangeAsksAgain) {
    FakeScoreClient fake;
    fake.FillOnline(3);
    struct Step {
        const char* press;  // null: a frame
        int answer;         // what the polls answer from this step on
        int state;
        // All requests so far. The number is the table's index: 1 at first, 0 after categoryleft,
        // 1 again after categoryright. A mode change asks for the same index again and does not
        // repeat the tables request.
        const char* calls;
    } steps[] = {
        {nullptr, kPending, THiscore::kLocal, ""},
        {"view", kPending, THiscore::kTablesRequested, "tables"},
        {nullptr, kPending, THiscore::kTablesRequested, "tables"},
        {nullptr, kDone, THiscore::kScoresRequested, "tables, scores 1"},
        {nullptr, kDone, THiscore::kOnline, "tables, scores 1"},
        {nullptr, kDone, THiscore::kOnline, "tables, scores 1"},
        {"gamemoderight", kPending, THiscore::kScoresRequested, "tables, scores 1, scores 1"},
        {nullptr, kDone, THiscore::kOnline, "tables, scores 1, scores 1"},
        {"categoryleft", kPending, THiscore::kScoresRequested, "tables, scores 1, scores 1, scores 0"},
        {nullptr, kFailed, THiscore::kFailed, "tables, scores 1, scores 1, scores 0"},
        {"categoryright", kDone, THiscore::kScoresRequested, "tables, scores 1, scores 1, scores 0, scores 1"},
        {nullptr, kDone, THiscore::kOnline, "tables, scores 1, scores 1, scores 0, scores 1"},
        {"view", kPending, THiscore::kTablesRequested, "tables, scores 1, scores 1, scores 0, scores 1, tables"},
        {"viewlocal", kDone, THiscore::kLocal, "tables, scores 1, scores 1, scores 0, scores 1, tables"},
        // The local view does not poll what is left running.
        {nullptr, kDone, THiscore::kLocal, "tables, scores 1, scores 1, scores 0, scores 1, tables"},
    };
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        ASSERT_NE(screen.Window(), nullptr);
        int step = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << step++ << " " << (s.press ? s.press : "frame"));
            fake.mStatus = s.answer;
            if (s.press)
                screen.Press(s.press);
            else
                screen.Frames(1);
            EXPECT_EQ(screen.State(), s.state);
            EXPECT_EQ(fake.CallList(), s.calls);
        }
        // viewlocal left a tables request unanswered. Five more frames must not raise the count,
        // although kDone is waiting to be read.
        const int polls = fake.mPolls;
        screen.Frames(5);
        EXPECT_EQ(fake.mPolls, polls) << "polled in the local view";
    });
}

TEST(HiscoreStates, AFailureAtEitherRequestShowsTheClientsMessageAsPlainText) {
    struct Case {
        int failingStep;  // 1 the tables, 2 the scores
        // The second message holds markup and a backslash, which the player must see as typed.
        const char* message;
    } cases[] = {
        {1, "Unable to connect to server. Please try again later."},
        {2, "Closed <b>for</b> the night \\ back soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FakeScoreClient fake;
        fake.FillOnline(3);
        fake.mMessage = c.message;
        // An ASSERT in this body returns from the lambda only, so a case that stops early does not
        // keep the loop from trying the next one.
        TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
            screen.Press("view");
            if (c.failingStep == 2) {
                fake.mStatus = kDone;
                screen.Frames(1);
                ASSERT_EQ(screen.State(), THiscore::kScoresRequested);
            }
            fake.mStatus = kFailed;
            screen.Frames(1);
            EXPECT_EQ(screen.State(), THiscore::kFailed);
            EXPECT_TRUE(screen.Shown("error"));
            EXPECT_FALSE(screen.Shown("server"));
            // The text widget is expected to hold the escaped message. Unescaped, the bold tags of
            // the second case would be read as markup and vanish from view.
            EXPECT_EQ(screen.Text("error"), ZvEscapeRichText(str(c.message)).c_str());
            // No rows of an online table are shown for a failure.
            EXPECT_FALSE(screen.Shown("name1"));
            // "view" tries again.
            fake.mStatus = kPending;
            screen.Press("view");
            EXPECT_EQ(screen.State(), THiscore::kTablesRequested);
            EXPECT_FALSE(screen.Shown("error"));
            EXPECT_TRUE(screen.Shown("server"));
        });
    }
}

// The outcome changes which mark is shown and not what is fetched: accepted or not, the screen
// asks for the tables and then the scores. The mark has to last through that fetch and give way at
// the next one the player starts.
TEST(HiscoreStates, ASubmissionsOutcomeIsMarkedUntilTheNextModeChangeOrView) {
    struct Case {
        bool accepted;
        const char* clearedBy;
        const char* marked;  // shown after the fetch that follows the submission
    } cases[] = {
        {true, "gamemodeleft", "congratulations"},
        {false, "gamemoderight", "dnq"},
        {true, "view", "congratulations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearedBy);
        FakeScoreClient fake;
        fake.FillOnline(12);
        TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
            screen.Reach(THiscore::kOnline, fake);
            // Drops the calls made on the way to kOnline, so the list below holds just the
            // submission's own fetch.
            fake.mCalls.clear();
            screen.Window()->SubmissionDone(c.accepted);
            // The tables and the table shown are fetched anew.
            EXPECT_EQ(screen.State(), THiscore::kTablesRequested);
            fake.mStatus = kDone;
            screen.Frames(2);
            ASSERT_EQ(screen.State(), THiscore::kOnline);
            EXPECT_EQ(fake.CallList(), "tables, scores 1");
            const std::vector<const char*> marks = {"congratulations", "dnq", "yourrankglobalinfo"};
            // ShownOf names those of the three that are visible, so a match with one name also
            // shows that the other two are hidden.
            EXPECT_EQ(screen.ShownOf(marks), c.marked);
            screen.Press(c.clearedBy);
            // A mode change needs one answer and view needs two. Two frames fit both, since a
            // spare frame in kOnline changes nothing.
            screen.Frames(2);
            ASSERT_EQ(screen.State(), THiscore::kOnline);
            EXPECT_EQ(screen.ShownOf(marks), "yourrankglobalinfo");
        });
    }
}

// What decides is whether a list has arrived, not the state by itself: in the first test the same
// press in kFailed asked for scores, because a list was already held. The rounds share one screen
// and build on each other, so their order matters: the failure answers the request that the round
// before left open.
TEST(HiscoreStates, TablePressesBeforeAListOfTablesHasArrivedChangeNothing) {
    FakeScoreClient fake;
    fake.FillOnline(3);
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        struct Where {
            const char* what;
            int state;
        };
        // Never fetched; asked for and not answered; asked for and failed.
        for (Where where : {Where{"local", THiscore::kLocal}, Where{"asking", THiscore::kTablesRequested},
                            Where{"failed", THiscore::kFailed}}) {
            SCOPED_TRACE(where.what);
            if (where.state == THiscore::kFailed) {
                fake.mStatus = kFailed;
                screen.Frames(1);
                fake.mStatus = kPending;
            } else if (where.state == THiscore::kTablesRequested) {
                screen.Press("view");
            }
            ASSERT_EQ(screen.State(), where.state);
            const size_t calls = fake.mCalls.size();
            for (const char* press : {"categoryleft", "categoryright"}) {
                screen.Press(press);
                EXPECT_EQ(screen.State(), where.state) << press;
                EXPECT_EQ(fake.mCalls.size(), calls) << press;
            }
        }
        // Once a list has come, the same presses ask for a table.
        fake.mStatus = kDone;
        screen.Press("view");
        screen.Frames(2);
        ASSERT_EQ(screen.State(), THiscore::kOnline);
        screen.Press("categoryright");
        // The index stands at 1, the last of the tables, so the right arrow wraps round to 0.
        EXPECT_EQ(fake.mCalls.back(), "scores 0");
        EXPECT_EQ(screen.State(), THiscore::kScoresRequested);
    });
}

// A mode press works in kOnline, but in these states an accepted one would change the settings as
// well as the screen. The checks run after each press, since a right and a left that both took
// effect would cancel out by the end.
TEST(HiscoreStates, ModePressesWhileFetchingOrAfterAFailureChangeNothing) {
    FakeScoreClient fake;
    fake.FillOnline(3);
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        for (int state : {THiscore::kTablesRequested, THiscore::kScoresRequested, THiscore::kFailed}) {
            SCOPED_TRACE(state);
            screen.Reach(state, fake);
            const size_t calls = fake.mCalls.size();
            for (const char* press : {"gamemoderight", "gamemodeleft"}) {
                screen.Press(press);
                EXPECT_EQ(Mode(), TSettings::kModeAdventure) << press;
                EXPECT_EQ(screen.State(), state) << press;
                EXPECT_EQ(fake.mCalls.size(), calls) << press;
                EXPECT_EQ(screen.Text("gamemode"), "Adventure") << press;
            }
        }
    });
}

// One poll goes with each frame while the score screen is on top: 3 frames give 3, 10 covered
// frames add none, and 3 more after the dialog has gone give 6. The fake keeps its starting
// answer, which leaves the request open throughout.
TEST(HiscoreStates, ADialogOverTheScreenHoldsItsPollsUntilItCloses) {
    FakeScoreClient fake;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        screen.Press("view");
        screen.Frames(3);
        EXPECT_EQ(fake.mPolls, 3);
        TModalWindow* cover = new TModalWindow;
        cover->SetName(str("cover"));
        screen.mManager->PushModal(cover);
        screen.Frames(10);
        EXPECT_EQ(fake.mPolls, 3);
        screen.mManager->PopModal(str("cover"));
        screen.Frames(3);
        EXPECT_EQ(fake.mPolls, 6);
        EXPECT_EQ(screen.State(), THiscore::kTablesRequested);
    });
}

// The screen asks for index 1 by default, which a list of one table does not have. It falls back
// to the last index that exists, here 0.
TEST(HiscoreStates, AShorterListOfTablesShowsItsLastTable) {
    FakeScoreClient fake;
    fake.FillOnline(3);
    fake.mTables = {"Forever"};
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        screen.Reach(THiscore::kOnline, fake);
        EXPECT_EQ(fake.CallList(), "tables, scores 0");
        EXPECT_TRUE(screen.Shown("category"));
        EXPECT_EQ(screen.Text("category"), "Forever");
        // One table: both arrows come back to it.
        screen.Press("categoryright");
        // From index 0 of one table, a step right and a step left both wrap to 0.
        EXPECT_EQ(fake.mCalls.back(), "scores 0");
        screen.Press("categoryleft");
        EXPECT_EQ(fake.mCalls.back(), "scores 0");
    });
}

// The globals read live values: each call sees the client's eligibility and the screen's state at
// that moment. They go with the score window and not with the script, which can still be asked for
// them after the window has gone.
TEST(HiscoreStates, TheScriptsGlobalsReadTheScreenWhileItLivesAndAreNilAfter) {
    FakeScoreClient fake;
    fake.FillOnline(3);
    fake.mEligible = true;
    TWindowScript* script = nullptr;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        script = screen.mManager->GetScript();
        ASSERT_TRUE(uitest::Lua(script, "gState, gAvailable = GetState(), ScoreAvailable()"));
        // The script sees the states as plain numbers: kLocal is 0, and kTablesRequested, expected
        // after view, is 1.
        EXPECT_EQ(uitest::Global(script, "gState"), "0");
        EXPECT_EQ(uitest::Global(script, "gAvailable"), "true");
        screen.Press("view");
        fake.mEligible = false;
        ASSERT_TRUE(uitest::Lua(script, "gState, gAvailable = GetState(), ScoreAvailable()"));
        EXPECT_EQ(uitest::Global(script, "gState"), "1");
        EXPECT_EQ(uitest::Global(script, "gAvailable"), "false");
        // UpdateText from the script refreshes what the window shows.
        fake.mEligible = true;
        screen.Press("viewlocal");
        fake.mEligible = false;
        ASSERT_TRUE(uitest::Lua(script, "UpdateText()"));
        EXPECT_FALSE(screen.Shown("eligible"));
        fake.mEligible = true;
        ASSERT_TRUE(uitest::Lua(script, "UpdateText()"));
        EXPECT_TRUE(screen.Shown("eligible"));
        // Gone with the window.
        screen.mManager->PopModal(str("hiscore"));
        screen.Frames(1);
        // A global left behind would call into a window that is no longer there.
        for (const char* global : {"GetState", "ScoreAvailable", "UpdateText"}) {
            EXPECT_EQ(uitest::Global(script, global), "nil") << global;
        }
    });
}

}  // namespace
