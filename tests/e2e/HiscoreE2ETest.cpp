// The score screen end to end: reached from the first screen, its local tables through the game modes, and an online table from the loopback score server.
#include "E2ETestSupport.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using e2etest::Brightness;
using e2etest::Differing;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

// The velvet of the registered player's rosette, and the light label of the
// wooden buttons.
const uint32_t kVelvet = 0x7C1C24;
const uint32_t kLightLabel = 0xFCF6E4;

TEST(E2EHiscore, TheFirstScreenOpensTheLocalTablesWithTheWonDaysScoreAndCyclesTheModes) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("hiscore_local");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;

    // Shipped settings: scores stay local; no online view, nothing to submit.
    const std::string buttons =
        " | view hidden | viewlocal hidden | submit hidden | scrollup hidden | scrolldown hidden";
    const std::string headers = " | local - | global - | topplayers Top Players | category -";
    const std::string adventure = headers + " | row 1. Pat $1,234,567  | row - - - | row - - -" + buttons;
    const std::string empty = headers + " | row - - - | row - - - | row - - -" + buttons;
    const std::string classic = headers + " | row 1. Pat $48,250  | row - - - | row - - -" + buttons;
    EXPECT_EQ(run.Step("opened"), "mode Adventure" + adventure) << run.output;
    EXPECT_EQ(run.Step("Speed Auction"), "mode Speed Auction" + empty) << run.output;
    EXPECT_EQ(run.Step("Your Own Layouts"), "mode Your Own Layouts" + empty) << run.output;
    EXPECT_EQ(run.Step("Classic"), "mode Classic" + classic) << run.output;
    EXPECT_EQ(run.Step("Adventure"), "mode Adventure" + adventure) << run.output;

    zvtest::TSavedFrame first, second;
    ASSERT_TRUE(run.Frame("hiscore_adventure", &first)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_classic", &second)) << run.output;
    for (const zvtest::TSavedFrame* frame : {&first, &second}) {
        // The ledger (moved right while scores stay local) stands light
        // against the wall; its first row is written in ink, the second is
        // empty, and no row has a player's rosette.
        EXPECT_GT(Brightness(*frame, TBox{200, 300, 500, 420}), Brightness(*frame, TBox{20, 200, 130, 420}) + 60);
        EXPECT_TRUE(HasColour(*frame, TBox{250, 222, 440, 246}, kInk, 24));
        EXPECT_TRUE(HasColour(*frame, TBox{430, 222, 556, 246}, kInk, 24));
        EXPECT_FALSE(HasColour(*frame, TBox{250, 252, 556, 276}, kInk, 24));
        EXPECT_FALSE(HasColour(*frame, TBox{222, 220, 250, 250}, kVelvet, 30));
        // The back button's label; no brass buttons beside it.
        EXPECT_TRUE(HasColour(*frame, TBox{60, 556, 140, 584}, kLightLabel, 30));
        EXPECT_LT(Brightness(*frame, TBox{460, 556, 760, 588}), Brightness(*frame, TBox{190, 552, 250, 590}) + 20);
    }
    // The two tables differ in their mode and their score.
    EXPECT_GT(Differing(first, second, TBox{250, 156, 490, 190}, 40), 40);
    EXPECT_GT(Differing(first, second, TBox{430, 222, 556, 246}, 40), 40);
}

TEST(E2EHiscore, OnlineTheScreenShowsTheServersTablesWithTheirRowsAndMarks) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    ASSERT_TRUE(zvtest::WriteFile(world.WorkPath() + "/hiscoreserver.txt",
                                  nettest::Server().Http("/go/hiscore") + "\n"));
    TRun run = world.Run("hiscore_online");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;

    const std::string local = "mode Adventure | local Your Best Scores | global - | topplayers - | category - | "
                              "row 1. Pat $1,234,567  | row - - - | row - - - | view shown | viewlocal hidden | "
                              "submit shown | scrollup hidden | scrolldown hidden";
    const std::string rows = " | row 1. mark Xavier $9,000  | row 2. mark Yolanda $8,000  | row 3. mark alice $7,000 "
                             " | view hidden | viewlocal shown | submit shown | scrollup hidden | scrolldown hidden";
    EXPECT_EQ(run.Step("local"), local) << run.output;
    EXPECT_EQ(run.Step("online"),
              "mode Adventure | local - | global Online Scores | topplayers - | category All Time" + rows)
        << run.output;
    EXPECT_EQ(run.Step("today"), "mode Adventure | local - | global Online Scores | topplayers - | category Today" + rows)
        << run.output;
    EXPECT_EQ(run.Step("back"), local) << run.output;

    zvtest::TSavedFrame before, online;
    ASSERT_TRUE(run.Frame("hiscore_online_local", &before)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_online", &online)) << run.output;
    // Beside the local table, the panel about the online tables, the
    // buttons to view them and to submit (brass, light).
    EXPECT_GT(Brightness(before, TBox{520, 140, 740, 200}), Brightness(before, TBox{0, 200, 18, 420}) + 60);
    const double wainscot = Brightness(before, TBox{190, 552, 250, 590});
    EXPECT_GT(Brightness(before, TBox{450, 552, 590, 590}), wainscot + 50);
    EXPECT_GT(Brightness(before, TBox{630, 552, 770, 590}), wainscot + 50);
    // Online: the ledger at the left, each registered player's rosette, the
    // names in ink; the wall shows between the ledger and the status panel.
    for (int row = 0; row < 3; ++row) {
        const int top = 220 + row * 30;
        EXPECT_TRUE(HasColour(online, TBox{94, top, 118, top + 26}, kVelvet, 40)) << row;
        EXPECT_TRUE(HasColour(online, TBox{120, top + 2, 310, top + 26}, kInk, 24)) << row;
    }
    EXPECT_FALSE(HasColour(online, TBox{120, 312, 428, 336}, kInk, 24));
    EXPECT_LT(Brightness(online, TBox{520, 300, 580, 420}), Brightness(online, TBox{640, 300, 740, 380}) - 40);
}

TEST(E2EHiscore, TheDaysScoreIsSentUnderATypedNameAndTheScreenShowsItMadeTheTable) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    // Answers slow enough for the sending notice to be seen.
    ASSERT_TRUE(zvtest::WriteFile(world.WorkPath() + "/hiscoreserver.txt",
                                  nettest::Server().Http("/slow/700/go/hiscore") + "\n"));
    TRun run = world.Run("hiscore_submit");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;

    const std::string notice = " | submiterror - | submiterrorok - | passwordedit masked";
    EXPECT_EQ(run.Step("opened"), "| eligiblescore $1,234,567 | nameedit Pat | accountedit  | submittoserver shown | "
                                   "submitconnect -" + notice) << run.output;
    // Emptied by the keys, the name leaves nothing to send.
    EXPECT_EQ(run.Step("erased"), "| eligiblescore $1,234,567 | nameedit  | accountedit  | submittoserver - | "
                                   "submitconnect -" + notice) << run.output;
    EXPECT_EQ(run.Step("typed"), "| eligiblescore $1,234,567 | nameedit Robin | accountedit  | submittoserver shown | "
                                  "submitconnect -" + notice) << run.output;
    EXPECT_EQ(run.Step("sending"), "| eligiblescore $1,234,567 | nameedit - | accountedit - | submittoserver - | "
                                    "submitconnect Sending your score to the score service... | submiterror - | "
                                    "submiterrorok - | passwordedit -") << run.output;
    // Sent under the typed name, without a password: no rosette.
    EXPECT_EQ(run.Step("outcome"), "mode Adventure | local - | global Online Scores | topplayers - | category All Time | "
                                    "row 1. Robin $1,234,567  | row 2. mark Xavier $9,000  | "
                                    "row 3. mark Yolanda $8,000  | view hidden | viewlocal shown | submit hidden | "
                                    "scrollup hidden | scrolldown hidden") << run.output;
    EXPECT_EQ(run.Step("marked"), "Congratulations! Your score made the table.") << run.output;
    // Nothing is left to send once the popup has come and gone.
    EXPECT_NE(run.Step("after the popup").find("row 1. Pat $1,234,567  | row - - - | row - - - | view shown | "
                                                "viewlocal hidden | submit hidden"),
              std::string::npos) << run.output;
    const std::string documents = nettest::ScoreDocuments("seeded-e2e-submit");
    EXPECT_NE(documents.find("name=\"Robin\""), std::string::npos) << documents;
    EXPECT_NE(documents.find("score=\"1234567\""), std::string::npos) << documents;
    EXPECT_EQ(documents.find("password"), std::string::npos) << documents;

    zvtest::TSavedFrame entry, sending, popup;
    ASSERT_TRUE(run.Frame("hiscore_submit_entry", &entry)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_submit_sending", &sending)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_info", &popup)) << run.output;
    // The entry: the dialog's parchment over the screen, the typed name in
    // ink on its light field, the send button's brass.
    EXPECT_GT(Brightness(entry, TBox{140, 380, 300, 430}), Brightness(entry, TBox{460, 300, 480, 420}) - 10);
    EXPECT_TRUE(HasColour(entry, TBox{326, 238, 420, 264}, kInk, 30));
    EXPECT_GT(Brightness(entry, TBox{326, 310, 630, 336}), Brightness(entry, TBox{140, 300, 300, 340}));
    EXPECT_GT(Brightness(entry, TBox{440, 450, 560, 474}), Brightness(entry, TBox{240, 450, 360, 474}) + 20);
    // Sending: the fields and buttons give way to the trophy and the notice.
    EXPECT_GT(Differing(entry, sending, TBox{320, 236, 640, 270}, 30), 1000);
    EXPECT_FALSE(HasColour(sending, TBox{326, 238, 420, 264}, kInk, 30));
    EXPECT_TRUE(HasColour(sending, TBox{250, 336, 550, 352}, kInk, 40));
    EXPECT_GT(Brightness(sending, TBox{240, 450, 560, 474}), Brightness(entry, TBox{240, 450, 360, 474}) + 50);
    // The popup: its title in ink and the medals' ribbons in a row.
    EXPECT_TRUE(HasColour(popup, TBox{320, 164, 480, 190}, 0x4A2C16, 30));
    for (int medal = 0; medal < 7; ++medal) {
        const int left = 212 + medal * 56;
        EXPECT_GT(Differing(popup, entry, TBox{left, 306, left + 40, 366}, 40), 300) << medal;
    }
}

}  // namespace
