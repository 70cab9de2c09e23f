// The editor's layout record: opening a file, title and description, the check for a layout of the same title, saving and its metrics.
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "app/Metric.h"
#include "app/TSettings.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "prefs/TPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

using editortest::Cell;
using editortest::LayoutFile;
using editortest::RecordingEditor;
using editortest::RunWithPlayer;
using editortest::UserFilePath;
using zvtest::ReadFile;

namespace {

// Drives the layout editor's record through a RecordingEditor: a test puts tiles or opens a file,
// sets title and description, saves, and reads the written file back as a separate Layout. The
// tests that touch files do so inside RunWithPlayer, which sets up the resource files and the
// player name they need. A good save has three results to agree on: the file in the player's
// folder, the path in the record, and the two static names in TGame and EditorModel. Those statics
// outlive an editor object, so a test that depends on their earlier value sets it first.
const std::vector<Cell> kTwoTiles = {{0, 20, 6, 1}, {0, 22, 6, 1}};

std::string Path(const str& s) {
    return s.c_str();
}

// The record saved at path, read back.
Layout Saved(const char* path) {
    // EXPECT_TRUE is used because a fatal ASSERT returns without a value and would not compile in
    // a function that returns a Layout. After a failed read the caller therefore goes on with
    // whatever the record holds, and the path printed here tells which file was at fault.
    Layout layout;
    LayoutGrid grid;
    EXPECT_TRUE(Layout::LoadLayout(str(path), &layout, grid)) << path;
    return layout;
}

// Folders count as well as files, which the search for a stray folder "a" relies on. A failed stat
// for whatever reason reads as absent.
bool OnDisk(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(EditorOpen, AFileOpensOnItsTopLayerWithItsTilesCountedFromTheGrid) {
    // The file claims 99 tiles on 100 layers; it holds three on layers 0 and 2.
    std::string file = LayoutFile("Tall", "01000c04|07000e04|01020d05|80010000|");
    RunWithPlayer({{"levels/tall.xml", file}}, "", [] {
        RecordingEditor editor;
        ASSERT_TRUE(editor.OpenLayout(str("levels/tall.xml")));
        EXPECT_EQ(editor.GetNumTiles(), 3);
        // The highest layer that holds a tile is 2, so neither the claimed 100 layers nor the
        // bottom layer decides where editing starts.
        EXPECT_EQ(editor.GetCurrentLayer(), 2);
        // The second entry, 07000e04, holds the value 07, layer 00, then 0e and 04 in hexadecimal,
        // which are 14 and 4.
        EXPECT_EQ(editor.GetCell(0, 14, 4), 7);
        EXPECT_EQ(editor.GetLayoutTitle(), str("Tall"));
        // Taking the record also empties it, so the empty text expected after the failed open
        // speaks for that call alone.
        EXPECT_EQ(editor.TakeJoined(), "counters");

        // What does not read changes nothing.
        EXPECT_FALSE(editor.OpenLayout(str("levels/missing.xml")));
        EXPECT_EQ(editor.GetNumTiles(), 3);
        EXPECT_EQ(editor.GetLayoutTitle(), str("Tall"));
        EXPECT_EQ(editor.TakeJoined(), "");
    });
}

// Each title and description goes in through SaveLayoutInfo and comes back through the getters.
// The long ones keep 59 and 1023 characters, one short of 60 and 1024, which leaves room for a
// closing zero. A missing half makes the result false, yet the half that was given is still
// stored.
TEST(EditorInfo, TitleAndDescriptionAreCutToTheirFieldsAndBothAreNeeded) {
    const std::string long100(100, 't'), long2000(2000, 'd');
    const struct {
        std::string title, description;
        std::string titleKept, descriptionKept;
        bool specified;
    } cases[] = {
        {"Big Tower", "Tall and thin", "Big Tower", "Tall and thin", true},
        {long100, long2000, long100.substr(0, 59), long2000.substr(0, 1023), true},
        {"Only a title", "", "Only a title", "", false},
        {"", "Only a description", "", "Only a description", false},
        {"", "", "", "", false},
    };
    for (const auto& c : cases) {
        // The description is cut to 20 characters here only to keep the 2000-character case from
        // flooding a failure message.
        SCOPED_TRACE(c.title + " / " + c.description.substr(0, 20));
        RecordingEditor editor;
        EXPECT_EQ(editor.SaveLayoutInfo(str(c.title.c_str()), str(c.description.c_str())), c.specified);
        EXPECT_EQ(editor.InfoSpecified(), c.specified);
        EXPECT_EQ(Path(editor.GetLayoutTitle()), c.titleKept);
        EXPECT_EQ(Path(editor.GetLayoutDescription()), c.descriptionKept);
    }
}

TEST(EditorSave, SavingRatesSignsAndWritesThePlayersFileAndMakesItTheNextRound) {
    const std::string longName(60, 'n');
    RunWithPlayer({}, longName.c_str(), [&] {
        RecordingEditor editor;
        editor.Put(kTwoTiles);
        editor.SaveLayoutInfo(str("Big Tower"), str("Tall and thin"));
        ASSERT_TRUE(editor.SaveLayout());
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:Big Tower.xml");
        EXPECT_STREQ(EditorModel::gCurrentLayoutPath.c_str(), "user:Big Tower.xml");
        EXPECT_STREQ(editor.GetLayout().mPath.c_str(), "user:Big Tower.xml");

        Layout saved = Saved("user:Big Tower.xml");
        // The player's name signs the record and is cut like the title: of 60 characters 49
        // remain.
        EXPECT_EQ(std::string(saved.mCreatorName), longName.substr(0, 49));
        EXPECT_STREQ(saved.mLevelTitle, "Big Tower");
        EXPECT_STREQ(saved.mLevelDescription, "Tall and thin");
        // The difficulty is worked out from the tiles at the save, so the file must agree with
        // what the editor calculates for the same grid.
        EXPECT_EQ(saved.mGameDifficulty, editor.CalculateDifficulty());
        EXPECT_EQ(saved.mNumTiles, 2);
        EXPECT_EQ(saved.mNumLayers, 1);
        // Hexadecimal 16 and 14 are 22 and 20, the positions of the two tiles. The one at 22 is
        // written first although it was put last, so the text follows the writer's order and not
        // the order of placing.
        EXPECT_STREQ(saved.mLevelData.c_str(), "01001606|01001406|");
        EXPECT_FALSE(saved.mIsDeleted);

        // The game screen may have moved on; the editor names its layout again.
        TGame::gCurrentLayoutName = str();
        // The call names no editor object, so the name can only come back from static state that
        // the save left behind.
        EditorModel::SetCurrentLayout();
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:Big Tower.xml");
    });
}

TEST(EditorSave, SavingUnderAnotherTitleMarksTheOldFileDeleted) {
    RunWithPlayer({}, "Ann", [] {
        RecordingEditor editor;
        editor.Put(kTwoTiles);
        editor.SaveLayoutInfo(str("First"), str("d"));
        ASSERT_TRUE(editor.SaveLayout());
        // Saving again under the same title replaces the file and marks nothing.
        ASSERT_TRUE(editor.SaveLayout());
        EXPECT_FALSE(Saved("user:First.xml").mIsDeleted);
        editor.SaveLayoutInfo(str("Second"), str("d"));
        ASSERT_TRUE(editor.SaveLayout());
        // The old file still loads after the rename: it stays on disk with its deleted flag set
        // and is not removed. Code that lists layouts has to look at the flag, not just at the
        // file's presence.
        EXPECT_TRUE(Saved("user:First.xml").mIsDeleted);
        EXPECT_FALSE(Saved("user:Second.xml").mIsDeleted);
        EXPECT_STREQ(Saved("user:Second.xml").mCreatorName, "Ann");
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:Second.xml");
    });
}

TEST(EditorSave, AnEditedCopyOfASharedLayoutIsThePlayersOwn) {
    std::string shared = LayoutFile("Shared", "01001400|01001600|", 42, true);
    RunWithPlayer({}, "Ann", [&] {
        // The file is written inside the run because UserFilePath resolves "user:" names to the
        // folder of the current player.
        ASSERT_TRUE(zvtest::WriteFile(UserFilePath("user:downloaded_7.xml"), shared));
        RecordingEditor editor;
        ASSERT_TRUE(editor.OpenLayout(str("user:downloaded_7.xml")));
        EXPECT_EQ(editor.GetLayout().mLayoutId, 42);
        editor.SaveLayoutInfo(str("Mine now"), str("d"));
        ASSERT_TRUE(editor.SaveLayout());
        Layout saved = Saved("user:Mine now.xml");
        // The id 42 and the rating belong to the shared layout. The player's copy starts with -1
        // for both the id and the rating given, and unrated, or it would pass for the layout it
        // was made from.
        EXPECT_EQ(saved.mLayoutId, -1);
        EXPECT_FALSE(saved.mHasRated);
        EXPECT_EQ(saved.mRatingGiven, -1);
        EXPECT_EQ(saved.mGameDifficulty, 1);
        EXPECT_STREQ(saved.mCreatorName, "Ann");
    });
}

TEST(EditorSave, ABuiltInLayoutIsEditedAsATemplateAndStaysUnchanged) {
    std::string builtIn = LayoutFile("Built in", "01001406|01001606|");
    RunWithPlayer({{"levels/builtin.xml", builtIn}}, "Ann", [&] {
        // The resource name is turned into its real path so that the file's bytes can be compared
        // after each save.
        std::string real = TFile::TranslateResource(str("levels/builtin.xml"), true).c_str();
        ASSERT_FALSE(real.empty());
        RecordingEditor editor;
        ASSERT_TRUE(editor.OpenLayout(str("levels/builtin.xml")));
        // A built-in layout opens with an empty path. The record thus has no earlier file of its
        // own, and the first save has nothing to mark as deleted.
        EXPECT_STREQ(editor.GetLayout().mPath.c_str(), "");
        // Opened on its top layer, the floor.
        editor.UsePointToToggleTile(editortest::PointOf(0, 24, 6), true);
        // The next tile belongs to layer 1, so the editor has to leave layer 0 before the point is
        // used.
        editor.LayerUp();
        editor.UsePointToToggleTile(editortest::PointOf(1, 21, 6), true);
        // Two tiles from the file, one added at 24 on layer 0 and one at 21 on layer 1 make 4.
        ASSERT_EQ(editor.GetNumTiles(), 4);
        ASSERT_TRUE(editor.SaveLayout());
        EXPECT_EQ(ReadFile(real), builtIn);
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:Built in.xml");
        Layout saved = Saved("user:Built in.xml");
        EXPECT_EQ(saved.mNumTiles, 4);
        EXPECT_EQ(saved.mNumLayers, 2);
        // Saved again under another title, the template's copy is the one marked.
        editor.SaveLayoutInfo(str("Renamed"), str("d"));
        ASSERT_TRUE(editor.SaveLayout());
        EXPECT_TRUE(Saved("user:Built in.xml").mIsDeleted);
        EXPECT_EQ(ReadFile(real), builtIn);
    });
}

TEST(EditorSave, TitlesThatNameOtherFoldersStayInThePlayersFolder) {
    const struct {
        const char* title;
        const char* path;  // "" when no file can be named
    } cases[] = {
        {"../x", "user:x.xml"},
        {"a/b", "user:ab.xml"},
        {"..", ""},
        {"\xe6\x97\xa5\xe6\x9c\xac", ""},  // no letter a file name keeps
    };
    RunWithPlayer({}, "Ann", [&] {
        std::string home = TFile::mUserDir.c_str();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title);
            // Both names are static and would carry over from the case before. Giving them a known
            // value shows that a refused save leaves them alone.
            TGame::gCurrentLayoutName = str("user:before.xml");
            EditorModel::gCurrentLayoutPath = str("user:before.xml");
            RecordingEditor editor;
            editor.Put(kTwoTiles);
            editor.SaveLayoutInfo(str(c.title), str("d"));
            // The path column doubles as the expected result: an empty path means that the save
            // must return false.
            EXPECT_EQ(editor.SaveLayout(), *c.path != 0);
            std::string expected = *c.path ? c.path : "user:before.xml";
            EXPECT_EQ(Path(TGame::gCurrentLayoutName), expected);
            EXPECT_EQ(Path(EditorModel::gCurrentLayoutPath), expected);
            if (*c.path) {
                std::string disk = UserFilePath(c.path);
                // The slash is part of the comparison, so a sibling folder whose name merely
                // begins like the player's folder does not pass.
                EXPECT_EQ(disk.substr(0, home.size() + 1), home + "/");
                EXPECT_TRUE(OnDisk(disk));
            }
        }
        // Used unchanged, "../x" would have landed beside the player's folder and "a/b" would have
        // needed a folder "a" inside it.
        EXPECT_FALSE(OnDisk(home + "/../x.xml"));
        EXPECT_FALSE(OnDisk(home + "/a"));
    });
}

TEST(EditorSave, AFailedWriteKeepsTheRecordAndBothLayoutNames) {
    RunWithPlayer({}, "Ann", [] {
        RecordingEditor editor;
        editor.Put(kTwoTiles);
        editor.SaveLayoutInfo(str("Kept"), str("d"));
        ASSERT_TRUE(editor.SaveLayout());
        // A folder where the new file would go: no rename can replace it.
        editor.SaveLayoutInfo(str("Blocked"), str("d"));
        // The folder must really be created, otherwise the save would succeed and the test would
        // not reach the failing write.
        ASSERT_EQ(mkdir(UserFilePath("user:Blocked.xml").c_str(), 0700), 0);
        // The 9 is a marker in memory. A save that reset the id before its write had succeeded
        // would lose it, and the check after the failure would show that.
        editor.Record().mLayoutId = 9;
        EXPECT_FALSE(editor.SaveLayout());
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:Kept.xml");
        EXPECT_STREQ(EditorModel::gCurrentLayoutPath.c_str(), "user:Kept.xml");
        EXPECT_STREQ(editor.GetLayout().mPath.c_str(), "user:Kept.xml");
        EXPECT_EQ(editor.GetLayout().mLayoutId, 9);
        // The old file may be marked only once the new one is written. In the other order a failed
        // write would leave the player without a live copy.
        EXPECT_FALSE(Saved("user:Kept.xml").mIsDeleted);
    });
}

TEST(EditorExists, OnlyAnotherLiveLayoutOfTheSameFileNameCounts) {
    RunWithPlayer({}, "Ann", [] {
        // A failed ASSERT_TRUE returns from this lambda only, and the test body goes on.
        auto put = [](const char* name, const std::string& bytes) {
            ASSERT_TRUE(zvtest::WriteFile(UserFilePath(name), bytes));
        };
        // The last argument sets the deleted flag.
        put("user:gone.xml", LayoutFile("Gone", "01001400|", -1, false, true));
        put("user:broken.xml", "not a layout at all");
        put("user:bigtower.xml", LayoutFile("Big Tower", "01001400|"));

        // The editor's own layout, saved under a title with spaces.
        RecordingEditor own;
        own.Put(kTwoTiles);
        own.SaveLayoutInfo(str("My Tower"), str("d"));
        ASSERT_TRUE(own.SaveLayout());
        // The file is there, but it is the one this editor saved, so it does not count as another
        // layout.
        EXPECT_FALSE(own.FileExists());

        const struct {
            const char* title;
            bool exists;
        } cases[] = {
            {"My Tower", true},      // saved with its spaces, found with them
            {"my tower", true},      // the same file in another case
            {"../My Tower", true},   // the file the save would write
            {"Gone", false},         // marked deleted
            {"Broken", true},        // there, though it does not read
            {"Nowhere", false},
            {"Big Tower", false},    // another file: spaces are kept
            {"bigtower", true},
            {"..", false},           // names no file
            {"", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title);
            // A fresh editor has saved nothing, so "My Tower", which its own editor did not count,
            // is another's layout here.
            RecordingEditor editor;
            editor.SaveLayoutInfo(str(c.title), str("d"));
            EXPECT_EQ(editor.FileExists(), c.exists);
        }
    });
}

// A fixed clock makes the metric line comparable as text. Months count from 0, so 2 prints as 03,
// and hour 15 prints as 03 with PM.
std::tm FixedTime() {
    std::tm t = std::tm();
    t.tm_year = 2007 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

// Action 0 adds the columns "1, 0", action 1 adds "0, 1", and another number such as 5 writes the
// line without columns. With storing off, neither the file nor the counter changes.
TEST(EditorMetrics, ActionsAndSavesAreCountedOnlyWhileMetricsAreStored) {
    const struct {
        bool storing;
        int action;
        const char* line;  // "" when nothing is written
    } cases[] = {
        {true, 0, "\"PatternCreator\", 03/07/2007 03:04:05 PM, 1, 0\n"},
        {true, 1, "\"PatternCreator\", 03/07/2007 03:04:05 PM, 0, 1\n"},
        {true, 5, "\"PatternCreator\", 03/07/2007 03:04:05 PM\n"},
        {false, 0, ""},
        {false, 1, ""},
        {false, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.storing ? "storing, action " : "not storing, action ") << c.action);
        RunWithPlayer({}, "Ann", [&] {
            // The clock has to be in place before the metric is saved, since the time goes into
            // the line.
            Metric::SetClockSource(&FixedTime);
            TPlatform::SetConfig(str("store_metrics"), str(c.storing ? "1" : "0"));
            EditorModel::SaveEditorMetric(c.action);
            EXPECT_EQ(ReadFile(UserFilePath("user:metrics.txt")), c.line);

            RecordingEditor editor;
            editor.Put(kTwoTiles);
            editor.SaveLayoutInfo(str("Counted"), str("d"));
            ASSERT_TRUE(editor.SaveLayout());
            ASSERT_TRUE(editor.SaveLayout());
            TSettings* settings = TSettings::GetInstance();
            int user = settings->GetCurrentUser();
            // Two saves count 2, even under the same title. The -1 is the default passed to
            // GetInt, so it means that no counter was ever stored.
            EXPECT_EQ(settings->mPrefs->GetInt(str("metric_patternscreated"), -1, user), c.storing ? 2 : -1);
            // A save writes no line of its own.
            EXPECT_EQ(ReadFile(UserFilePath("user:metrics.txt")), c.line);
            // The clock source is static, so it is put back for the tests that run after this one.
            Metric::SetClockSource(nullptr);
        });
    }
}

}  // namespace
