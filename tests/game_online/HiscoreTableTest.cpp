// What the score screen shows: the mode and table arrows, paging, the children of each state and switch, the rows and their names.
#include "FakeScoreClient.h"
#include "ScoreScreenWorld.h"

#include "app/TSettings.h"
#include "online/THiscore.h"
#include "text/TTextGraphic.h"
#include "widgets/TText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using onlinetest::TScoreScreen;
using onlinetest::TScreenOptions;

namespace {

// Drives the score screen with a fake score client and compares what its children show with tables
// of expected values. A test fills the fake with rows, table names or a rank before
// TScoreScreen::Run calls its lambda with the running screen. The lambda then presses buttons,
// runs frames and reads texts and visible children by name. Requests are answered by hand: mStatus
// is set to done, a frame or two runs, and where another request may follow it goes back to
// pending. The two switches of this helper reach the screen as config strings, "1" for on.
TScreenOptions With(FakeScoreClient* fake, bool localOnly = false, bool anonymous = false) {
    TScreenOptions options;
    options.client = fake;
    options.config = {{"hiscorelocal", localOnly ? "1" : "0"}, {"hiscoreanon", anonymous ? "1" : "0"}};
    return options;
}

// Whether the text is whole UTF-8: every sequence complete, no stray
// continuation byte.
bool WholeUtf8(const std::string& text) {
    // The index moves by whole sequences, so it always stands where a lead byte is due. For
    // "\xC3\xA9" the lead gives n = 2 and the next index is 2; a stray "\xA9" in lead position
    // matches no pattern, gives n = 0 and fails.
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // Must come before the loop below, which reads text[i + k]. A lone "\xC3" at the end needs
        // two bytes where one is left, and is turned down here instead of being read past the end.
        if (n == 0 || i + n > text.size())
            return false;
        // A continuation byte has the top bits 10, so 0xA9 & 0xC0 gives 0x80 and passes, while a
        // plain letter such as 'a' gives 0x40 and fails.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    // Empty text never enters the loop and counts as whole.
    return true;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Names of the rank texts of the ten rows. The name is one above the index, so index 0 is row "1";
// the tests walk this list to ask which rows are visible.
const std::vector<const char*> kRowTexts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// Read to the right, the ring is adventure, speed, editor, classic and adventure again. The cases
// cross its end to the left, from adventure to classic, and take the inner steps in one or both
// directions.
TEST(HiscoreTables, ModeArrowsWrapRoundTheFourModesAndCaptionEach) {
    struct Case {
        int from;
        const char* press;
        int to;
        const char* caption;
    } cases[] = {
        {TSettings::kModeAdventure, "gamemodeleft", TSettings::kModeClassic, "Classic"},
        {TSettings::kModeClassic, "gamemodeleft", TSettings::kModeEditor, "Your Own Layouts"},
        {TSettings::kModeEditor, "gamemoderight", TSettings::kModeClassic, "Classic"},
        {TSettings::kModeAdventure, "gamemoderight", TSettings::kModeSpeed, "Speed Auction"},
        {TSettings::kModeSpeed, "gamemoderight", TSettings::kModeEditor, "Your Own Layouts"},
        {TSettings::kModeSpeed, "gamemodeleft", TSettings::kModeAdventure, "Adventure"},
    };
    FakeScoreClient fake;
    // Classic gets one row and adventure two, while speed and editor get none. The differing
    // counts reveal a table that keeps rows of the mode shown before.
    fake.mLocal[TSettings::kModeClassic] = {{1, "Ann", 700, true}};
    fake.mLocal[TSettings::kModeAdventure] = {{1, "Bea", 9000, true}, {2, "Cy", 800, true}};
    TSettings* settings = nullptr;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        settings = TSettings::GetInstance();
        // The screen opens on the adventure table, whatever was played last.
        EXPECT_EQ(settings->mCurrentGameMode, TSettings::kModeAdventure);
        EXPECT_EQ(screen.Text("gamemode"), "Adventure");
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.from << " " << c.press);
            // Each case sets its own starting mode, so its result does not depend on where the
            // press before it ended.
            settings->SetCurrentGameMode(c.from);
            screen.Press(c.press);
            EXPECT_EQ(settings->mCurrentGameMode, c.to);
            EXPECT_EQ(screen.Text("gamemode"), c.caption);
            // The local table of that mode, and nothing of another.
            const size_t rows = fake.mLocal[c.to].size();
            // Rows below the count must show and the rest up to the tenth must be hidden: for
            // adventure, 1 and 2 are visible and 3 to 10 are not.
            for (size_t i = 0; i < kRowTexts.size(); ++i) {
                EXPECT_EQ(screen.Shown(kRowTexts[i]), i < rows) << "row " << i + 1;
            }
            // The name is compared only if there is a row, because element 0 of an empty list may
            // not be read.
            if (rows > 0) {
                EXPECT_EQ(screen.Text("name1"), fake.mLocal[c.to][0].name);
            }
        }
    });
}

// Starting from index 1 of three tables, two presses to the right give 2 and then 0. The presses
// to the left that follow give 2, 1, 0 and 2, so the end of the list is crossed in both
// directions.
TEST(HiscoreTables, TableArrowsWrapRoundTheListBothWays) {
    FakeScoreClient fake;
    fake.FillOnline(4);
    fake.mTables = {"Today", "This Week", "All Time"};
    struct Step {
        const char* press;
        int table;
        const char* caption;
    } steps[] = {
        {"categoryright", 2, "All Time"}, {"categoryright", 0, "Today"}, {"categoryleft", 2, "All Time"},
        {"categoryleft", 1, "This Week"}, {"categoryleft", 0, "Today"}, {"categoryleft", 2, "All Time"},
    };
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        screen.Reach(THiscore::kOnline, fake);
        EXPECT_EQ(screen.Text("category"), "This Week");
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << s.press << " to " << s.table);
            screen.Press(s.press);
            // The press has to ask the client for the new table by its index, so the last recorded
            // call is for instance "scores 2". This is checked before the answer arrives.
            EXPECT_EQ(fake.mCalls.back(), "scores " + std::to_string(s.table));
            // One frame with the request done lets the screen take the answer. The status then
            // returns to pending, so the request of the next press does not look answered before
            // its time.
            fake.mStatus = ScoreClient::kRequestDone;
            screen.Frames(1);
            fake.mStatus = ScoreClient::kRequestPending;
            // A failed ASSERT leaves just the lambda, which ends the remaining steps, since they
            // all start from the online view.
            ASSERT_EQ(screen.State(), THiscore::kOnline);
            EXPECT_EQ(screen.Text("category"), s.caption);
        }
    });
}

// A page moves by ten rows but stops where five are left. With 23 rows the start goes from 1 to
// 11, and then to 19 instead of 21, because 23 - 5 + 1 = 19. Going up from 19 gives 9, and from
// there the start stops at 1 instead of -1. A further press at either end changes nothing.
TEST(HiscoreTables, PagingATableOfTwentyThreeRowsKeepsTheLastPageFiveRowsLong) {
    struct Step {
        const char* press;
        int firstRank;  // of the first row shown
        int rows;
        bool up, down;  // the paging buttons shown
    } steps[] = {
        {nullptr, 1, 10, false, true},
        {"scrolldown", 11, 10, true, true},
        {"scrolldown", 19, 5, true, false},
        {"scrolldown", 19, 5, true, false},
        {"scrollup", 9, 10, true, true},
        {"scrollup", 1, 10, false, true},
        {"scrollup", 1, 10, false, true},
    };
    FakeScoreClient fake;
    fake.FillOnline(23);
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        screen.Reach(THiscore::kOnline, fake);
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << (s.press ? s.press : "shown") << " from " << s.firstRank);
            // The first step has no press and checks the table as it opens.
            if (s.press)
                screen.Press(s.press);
            EXPECT_EQ(screen.Text("1"), std::to_string(s.firstRank) + ".");
            EXPECT_EQ(screen.Text("name1"), "player" + std::to_string(s.firstRank));
            for (size_t i = 0; i < kRowTexts.size(); ++i) {
                EXPECT_EQ(screen.Shown(kRowTexts[i]), int(i) < s.rows) << "row " << i + 1;
            }
            // Checks the rank of the last visible row as well: from 19 with five rows, index 4
            // must read "23.".
            if (s.rows > 1) {
                EXPECT_EQ(screen.Text(kRowTexts[size_t(s.rows - 1)]), std::to_string(s.firstRank + s.rows - 1) + ".");
            }
            EXPECT_EQ(screen.Shown("scrollup"), s.up);
            EXPECT_EQ(screen.Shown("scrolldown"), s.down);
        }
        // The local view starts at its top again and does not page.
        screen.Press("scrolldown");
        // The table was scrolled down just before, so the online view is left away from its top.
        // Otherwise the check for "1." at the end would prove nothing.
        screen.Press("viewlocal");
        EXPECT_FALSE(screen.Shown("scrollup"));
        EXPECT_FALSE(screen.Shown("scrolldown"));
        // The answer is marked done before the press, so the frames after it can bring the online
        // table back.
        fake.mStatus = ScoreClient::kRequestDone;
        screen.Press("view");
        screen.Frames(2);
        EXPECT_EQ(screen.Text("1"), "1.");
    });
}

// The children UpdateText sets, as a player sees them: each state with
// scores online or local only, with a score to submit; in the online view
// also by the submission's outcome and whether the player has a rank.
TEST(HiscoreTables, EachStateShowsItsChildrenWithScoresOnlineOrLocalOnly) {
    // ShownOf gives the visible names in the order of this list, joined by spaces. The expected
    // strings below follow that order, so a child added or moved here must take the same place in
    // them.
    const std::vector<const char*> children = {
        "rightpanel", "rightpanelsmall", "local", "global", "topplayers", "info", "eligible", "eligibleasterisk",
        "server", "error", "category", "congratulations", "dnq", "yourrank", "yourrankglobalinfo", "rankvalue"};
    struct Case {
        int state;
        bool localOnly;
        // In state 4 the outcome and the rank combine. "yourrank" shows whenever there is a rank;
        // "yourrankglobalinfo" shows only with neither a rank nor an outcome. An accepted score
        // without a rank therefore leaves "congratulations" without a rank line.
        int submitted;  // 0 none, 1 accepted, 2 did not qualify
        bool ranked;
        const char* shown;
    } cases[] = {
        {0, false, 0, false, "rightpanel local info eligible eligibleasterisk"},
        {0, true, 0, false, "rightpanelsmall topplayers"},
        {1, false, 0, false, "rightpanelsmall server"},
        {1, true, 0, false, "rightpanelsmall server"},
        {2, false, 0, false, "rightpanelsmall server"},
        {2, true, 0, false, "rightpanelsmall server"},
        {5, false, 0, false, "rightpanelsmall error"},
        {5, true, 0, false, "rightpanelsmall error"},
        {4, false, 0, false, "rightpanelsmall global category yourrankglobalinfo"},
        {4, false, 0, true, "rightpanelsmall global category yourrank"},
        {4, false, 1, false, "rightpanelsmall global category congratulations"},
        {4, false, 1, true, "rightpanelsmall global category congratulations yourrank"},
        {4, false, 2, false, "rightpanelsmall global category dnq"},
        {4, false, 2, true, "rightpanelsmall global category dnq yourrank"},
        {4, true, 0, false, "rightpanelsmall category yourrankglobalinfo"},
        {4, true, 0, true, "rightpanelsmall category yourrank"},
        {4, true, 1, false, "rightpanelsmall category congratulations"},
        {4, true, 1, true, "rightpanelsmall category congratulations yourrank"},
        {4, true, 2, false, "rightpanelsmall category dnq"},
        {4, true, 2, true, "rightpanelsmall category dnq yourrank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.localOnly ? " local only" : " online")
                                        << " submitted " << c.submitted << (c.ranked ? " ranked" : ""));
        // Fake and screen are new for each case, so an outcome or a rank cannot carry over into
        // the next.
        FakeScoreClient fake;
        fake.FillOnline(3);
        fake.mEligible = true;
        // A rank of 0 means that the player has none.
        fake.mRank = c.ranked ? 2 : 0;
        TScoreScreen::Run(With(&fake, c.localOnly), [&](TScoreScreen& screen) {
            if (c.submitted != 0) {
                // With an outcome to test, the online view is reached by way of the submission and
                // not by Reach: the outcome is reported first, then the finished request leads to
                // the table.
                screen.Window()->SubmissionDone(c.submitted == 1);
                fake.mStatus = ScoreClient::kRequestDone;
                screen.Frames(2);
                fake.mStatus = ScoreClient::kRequestPending;
                ASSERT_EQ(screen.State(), THiscore::kOnline);
            } else {
                screen.Reach(c.state, fake);
            }
            EXPECT_EQ(screen.ShownOf(children), c.shown);
            if (c.ranked && c.state == 4) {
                EXPECT_EQ(screen.Text("yourrank"), "Your rank: 2");
            }
            // Outcome and rank change nothing outside the online view.
            if (c.state != 4) {
                // The cases outside state 4 all start without a rank, so setting one here is a
                // real change. UpdateText is called directly to work out the children again, and
                // the same names must come back.
                fake.mRank = 2;
                screen.Window()->UpdateText();
                EXPECT_EQ(screen.ShownOf(children), c.shown);
            }
        });
    }
    // Without a score to submit the local view has no note of one.
    FakeScoreClient fake;
    // This fake has not been given mEligible, unlike those above, and the two "eligible" children
    // are gone from the first case's result.
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        EXPECT_EQ(screen.ShownOf(children), "rightpanel local info");
    });
}

TEST(HiscoreTables, LocalOnlyMovesTheTablePanelRight) {
    for (bool localOnly : {false, true}) {
        FakeScoreClient fake;
        TScoreScreen::Run(With(&fake, localOnly), [&](TScoreScreen& screen) {
            TWindow* panel = screen.Window()->GetChildWindow(str("leftpanel"), -1);
            // Stops here if the panel is not found, since the next lines use the pointer.
            ASSERT_NE(panel, nullptr);
            // Only the left edge depends on the switch, 20 or 150; the top stays at 96 in both.
            EXPECT_EQ(panel->GetRect().left, localOnly ? 150 : 20);
            EXPECT_EQ(panel->GetRect().top, 96);
        });
    }
}

// Marks need both switches off. Either one alone clears them for named rows too, and with both off
// the anonymous row 2 still has none.
TEST(HiscoreTables, RowsShowRankMoneyAndTheRegisteredMarkOnlyWhenScoresAreOnlineAndNamed) {
    struct Case {
        bool localOnly, anonymousScores;
        const char* marks;  // for rows 1 to 3: named, anonymous, named
    } cases[] = {
        {false, false, "p1_1 p1_3"},
        {true, false, ""},
        {false, true, ""},
        {true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.localOnly << c.anonymousScores);
        FakeScoreClient fake;
        // The last field marks a row as anonymous. Two rows share rank 2, so the third must read
        // "2." and not "3.", which shows that the rank comes from the entry and not from the row's
        // position.
        fake.mOnline = {{1, "Ann", 1234567, false}, {2, "Bo", 999, true}, {2, "Cy", 0, false}};
        TScoreScreen::Run(With(&fake, c.localOnly, c.anonymousScores), [&](TScoreScreen& screen) {
            screen.Reach(THiscore::kOnline, fake);
            EXPECT_EQ(screen.Text("1"), "1.");
            EXPECT_EQ(screen.Text("2"), "2.");
            EXPECT_EQ(screen.Text("3"), "2.");
            EXPECT_EQ(screen.Text("score1"), "$1,234,567 ");
            EXPECT_EQ(screen.Text("score2"), "$999 ");
            EXPECT_EQ(screen.Text("score3"), "$0 ");
            // "p1_4" is asked for as well, although there are three entries: a row without an
            // entry must not show a mark.
            EXPECT_EQ(screen.ShownOf({"p1_1", "p1_2", "p1_3", "p1_4"}), c.marks);
        });
    }
}

TEST(HiscoreTables, NamesFromOutsideShowAsPlainTextWithoutABrokenCharacter) {
    // 150 two-byte characters: the client's 255-byte cut ends in half of one.
    const std::string accents = Repeat("\xC3\xA9", 150);
    // The uncut cases are a plain name and one with markup and a backslash. The cut ones cover
    // two-byte characters, one long word without spaces, and many short words that could wrap.
    struct Case {
        std::string name;
        bool cut;  // too wide for the row: its beginning and an ellipsis
    } cases[] = {
        {"Ann", false},
        {"<b>Bo</b> \\n", false},
        {accents, true},
        {Repeat("W", 300), true},
        {Repeat("Ma ", 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        FakeScoreClient fake;
        fake.mOnline = {{1, c.name, 100, false}};
        // The table name gets the same 300 bytes. A cut at 255 leaves 127 whole characters, which
        // are 254 bytes, and one lead byte that has to be dropped.
        fake.mTables = {accents};
        TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
            screen.Reach(THiscore::kOnline, fake);
            const std::string shown = screen.Text("name1");
            EXPECT_TRUE(WholeUtf8(shown)) << shown;
            if (!c.cut) {
                // Text gives the string as the widget holds it, so a name with markup is compared
                // in its escaped form: the tags are to be seen as typed and not to take effect.
                EXPECT_EQ(shown, ZvEscapeRichText(str(c.name.c_str())).c_str());
                // Leaves the lambda for this name only; the loop goes on with the next.
                return;
            }
            const std::string ellipsis = "\xE2\x80\xA6";
            // Guards the subtraction below, which would wrap round for a shorter text, and makes
            // sure that something stands before the ellipsis.
            ASSERT_GT(shown.size(), ellipsis.size());
            EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
            const std::string start = shown.substr(0, shown.size() - ellipsis.size());
            // A result of 0 means that the text before the ellipsis is an unchanged beginning of
            // the name. How long it is stays open, as that depends on the width of the row.
            EXPECT_EQ(c.name.compare(0, start.size(), start), 0) << shown;
            // On one line, within the row.
            TTextGraphic* graphic = ZvCast<TText>(screen.Window()->GetChildWindow(str("name1"), -1))->GetTextGraphic();
            EXPECT_EQ(graphic->GetLineCount(), 1);
            // The table's name keeps every whole character the cut left.
            EXPECT_EQ(screen.Text("category"), Repeat("\xC3\xA9", 127));
        });
    }
}

}  // namespace
