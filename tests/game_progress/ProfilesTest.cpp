// Profiles and progress: each profile's record and case stay in its own set through switches and deletions.
#include "ProgressTestSupport.h"

#include "app/TSettings.h"
#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

using progresstest::AddProfiles;
using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// Creates, switches and deletes profiles through the settings object, then checks the result in
// the file through a separate store. Book puts a profile's money and tile into the current record
// and saves them; ExpectStored opens its own TPrefs and GameState, so values held only in the
// settings' record cannot satisfy it. SettingsScope ties the settings singleton to a block and has
// to be opened inside RunProgress, where the engine is up. The last test uses a GameState without
// settings, to separate the loaded profile from the stored "curuser".
struct SettingsScope {
    SettingsScope() { TSettings::CreateSettings(); }
    ~SettingsScope() { TSettings::DeleteSettings(); }
    TSettings* operator->() const { return TSettings::GetInstance(); }
};

// A profile's own progress: its money and one tile in its case.
struct Mark {
    const char* name;
    int money;
    Tile tile;
};

const Mark kMarks[] = {{"Ann", 100, Tile(119, 0)}, {"Bob", 200, Tile(120, 0)}, {"Cy", 300, Tile(121, 0)}};

// The tile must be new to the case, or StoreTile may fail the assertion. A failed ASSERT leaves
// only this helper; the calling test goes on.
void Book(GameState* g, const Mark& mark) {
    g->mTotalScore = mark.money;
    ASSERT_TRUE(g->mDisplayCase->StoreTile(mark.tile.index, mark.tile.suit));
    ASSERT_TRUE(g->Save());
}

// What the file holds for a profile, read by a store of its own.
void ExpectStored(int user, const Mark& mark) {
    auto prefs = OpenPrefs();
    ASSERT_LT(user, int(prefs->GetNumUsers()));
    EXPECT_EQ(std::string(prefs->GetStr(str("name"), str(), user).c_str()), mark.name);
    // GameState takes its profile from "curuser" when it is constructed, so the key has to be set
    // before the next line.
    prefs->SetInt(str("curuser"), user, -1, false);
    GameState g(prefs.get());
    EXPECT_EQ(g.mTotalScore, mark.money) << mark.name;
    EXPECT_EQ(g.mDisplayCase->mSlots[0], mark.tile) << mark.name;
    EXPECT_EQ(g.mDisplayCase->GetSizeOfCollection(), 1) << mark.name;
}

}  // namespace

TEST(ProgressProfiles, SettingsOwnTheProgressOfTheCurrentProfile) {
    RunProgress([] {
        SettingsScope s;
        ASSERT_TRUE(s->mGameState);
        // No profile exists yet, and the settings still hold a record, with user index -1.
        EXPECT_EQ(s->mGameState->mUserIndex, -1);
        for (const Mark& mark : kMarks) {
            s->CreateNewUser(str(mark.name));
            // A new profile starts with nothing.
            EXPECT_EQ(s->mGameState->mUserIndex, s->GetCurrentUser());
            EXPECT_EQ(s->mGameState->mTotalScore, 0);
            EXPECT_EQ(s->mGameState->mDisplayCase->GetSizeOfCollection(), 0);
            Book(s->mGameState, mark);
        }
        // Switching loads Ann's saved values in place of Cy's, which were current after the loop.
        s->SetCurrentUser(0);
        EXPECT_EQ(s->mGameState->mTotalScore, 100);
        EXPECT_EQ(s->mGameState->mDisplayCase->mSlots[0], Tile(119, 0));
        // Choosing no profile empties the record in memory. The loop below shows that the three
        // stored sets are untouched by this.
        s->SetCurrentUser(-1);
        EXPECT_EQ(s->mGameState->mUserIndex, -1);
        EXPECT_EQ(s->mGameState->mTotalScore, 0);
        for (int user = 0; user < 3; ++user)
            ExpectStored(user, kMarks[user]);
    });
}

TEST(ProgressProfiles, DeletingAProfileLeavesEveryOtherProgressInItsOwnSet) {
    RunProgress([] {
        SettingsScope s;
        for (const Mark& mark : kMarks) {
            s->CreateNewUser(str(mark.name));
            Book(s->mGameState, mark);
        }
        // Deleting the first moves the others down and makes the last current.
        s->SetCurrentUser(0);
        s->DeleteUser(0);
        // Ann, Bob and Cy were 0, 1 and 2. Without Ann, Bob is 0 and Cy is 1, so the current
        // record must show Cy's 300.
        ASSERT_EQ(s->GetCurrentUser(), 1);
        EXPECT_EQ(s->mGameState->mUserIndex, 1);
        EXPECT_EQ(s->mGameState->mTotalScore, 300);
        // Saving after the deletion proves that the record writes to Cy's new index 1 and not to
        // his former index 2.
        s->mGameState->mTotalScore = 333;
        ASSERT_TRUE(s->mGameState->Save());
        ASSERT_TRUE(s->mGameState->mDisplayCase->SaveCase());

        ExpectStored(0, kMarks[1]);
        ExpectStored(1, {"Cy", 333, Tile(121, 0)});
    });
}

TEST(ProgressProfiles, SavesGoToTheLoadedProfileUntilTheNextLoad) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann", "Bob"}, 0);
        GameState g(prefs.get());
        // "curuser" changes behind the record's back.
        prefs->SetInt(str("curuser"), 1, -1, true);
        g.mTotalScore = 55;
        EXPECT_TRUE(g.SaveTotalScore());
        EXPECT_TRUE(g.mDisplayCase->StoreTile(0, 122));
        EXPECT_TRUE(g.mDisplayCase->SaveCase());
        // The second argument is the default, returned when the key is absent. Ann's set, user 0,
        // received the 55, and the -1 for user 1 shows that Bob's has no such key.
        EXPECT_EQ(prefs->GetInt(str("tf_totalscore"), -1, 0), 55);
        EXPECT_EQ(prefs->GetInt(str("tf_totalscore"), -1, 1), -1);
        EXPECT_EQ(prefs->GetBinary(str("tf_displaycase"), nullptr, 0, 1), -1);

        // Only this load reads "curuser" again. Bob has nothing stored, so Ann's 55 and her tile
        // must give way to reset values.
        g.LoadGameState();
        EXPECT_EQ(g.mUserIndex, 1);
        EXPECT_EQ(g.mTotalScore, 0);
        EXPECT_EQ(g.mDisplayCase->GetSizeOfCollection(), 0);
    });
}
