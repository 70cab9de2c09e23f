// Layouts: the file's round trip, level data into a grid, file names, typed titles and saving into the per-user folder.
#include "HeadlessEngine.h"
#include "TestSupport.h"
#include "board/Layout.h"
#include "files/TFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

using zvtest::ReadFile;
using zvtest::RunHeadlessEngine;

namespace {

// Indices in the order the grid takes them. The value is an int so that 0x80 can be written in the
// tables, though the grid stores it as a negative signed char.
struct Cell {
    int layer, column, row, value;
};

// Clears the grid first, so the list names its whole content. The size comes from the type
// LayoutGrid: an array parameter is a pointer, and sizeof grid would clear only a few bytes.
void Fill(LayoutGrid grid, std::initializer_list<Cell> cells) {
    memset(grid, 0, sizeof(LayoutGrid));
    for (const Cell& c : cells)
        grid[c.layer][c.column][c.row] = static_cast<signed char>(c.value);
}

// Compares the whole array, so a stray value in a cell that no test names is caught as well. The
// type gives the size here for the same reason as in Fill.
bool SameGrid(const LayoutGrid a, const LayoutGrid b) {
    return memcmp(a, b, sizeof(LayoutGrid)) == 0;
}

// Gives the long texts whose length is known from the count: ten letters 200 times are 2000 bytes.
// Zero times gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The per-user folder of the headless engine started by RunHeadlessEngine.
std::string UserFile(const char* name) {
    // Good only inside a RunHeadlessEngine body, while mUserDir names that run's folder.
    return std::string(TFile::mUserDir.c_str()) + "/" + name;
}

// Title and data go into the XML as they are, without escaping, so neither may hold markup. The
// tile and layer counts are fixed at 1 and suit data with a single tile on the lowest layer.
std::string LayoutFile(const char* title, const char* data) {
    return std::string("<?xml version=\"1.0\"?>\n<level>\n<creatorName>Fixture</creatorName><levelTitle>") + title +
           "</levelTitle><levelDescription>d</levelDescription><numTiles>1</numTiles><numLayers>1</numLayers>"
           "<gameDifficulty>1</gameDifficulty><layoutID>-1</layoutID><levelData>" +
           data + "</levelData><hasrated>0</hasrated><ratinggiven>-1</ratinggiven><isdeleted>0</isdeleted>\n</level>\n";
}

}  // namespace

// Each case fills a record from a grid, writes it, and reads it into a second record and a second
// grid, so a value can only match by having passed through the file.
TEST(LayoutFile, WrittenRecordsReadBackAsTheyWere) {
    // Holds the five characters that XML reserves; each has to be escaped on writing and restored
    // on reading.
    const std::string marks = "Fish & Chips <big> \"quoted\" 'single'";
    const std::string long70 = Repeat("abcdefghij", 7);
    const std::string long2000 = Repeat("abcdefghij", 200);
    // Shows that a cut never splits a letter. Twenty-five of them are 50 bytes where 49 fit, so 24
    // letters stay, 48 bytes, and not half of the next one.
    const std::string e = "\xc3\xa9";  // a two-byte letter
    struct Case {
        const char* what;
        std::string creator, title, description;
        // The texts after cutting: at most 49 bytes for the creator, 59 for the title and 1023 for
        // the description.
        std::string creatorBack, titleBack, descriptionBack;
        std::initializer_list<Cell> cells;
        // Each group is value, layer, column and row, two hex digits apiece: layer 0, column 12,
        // row 4, value 1 becomes 01000c04. Lower layers come first, while within layer 0 the tile
        // at column 3, row 2 precedes the one at 0, 0.
        const char* levelData;
        // The layer count is the highest layer in use plus one, so a lone tile on layer 2 gives 3.
        // The cell with 0x80, negative as a signed char, is written to the data but counted
        // neither as a tile nor as a layer.
        int tiles, layers;
    } cases[] = {
        {"marks", marks, marks, marks, marks, marks, marks, {{0, 12, 4, 1}}, "01000c04|", 1, 1},
        {"long texts", long70, long70, long2000, long70.substr(0, 49), long70.substr(0, 59),
         long2000.substr(0, 1023), {{2, 12, 4, 1}}, "01020c04|", 1, 3},
        {"cut letters", Repeat(e, 25), Repeat(e, 30), Repeat(e, 600), Repeat(e, 24), Repeat(e, 29), Repeat(e, 511),
         {{0, 0, 0, 1}}, "01000000|", 1, 1},
        {"high value", "c", "t", "d", "c", "t", "d", {{0, 5, 6, 1}, {2, 5, 6, 0x80}}, "01000506|80020506|", 1, 1},
        {"two places", "c", "t", "d", "c", "t", "d", {{0, 0, 0, 1}, {0, 3, 2, 7}}, "07000302|01000000|", 2, 1},
        {"second layer", "c", "t", "d", "c", "t", "d", {{0, 0, 0, 1}, {0, 3, 2, 7}, {1, 3, 2, 1}},
         "07000302|01000000|01010302|", 3, 2},
    };
    RunHeadlessEngine({}, [&](TPlatform*) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Layout out;
            // The texts are cut here, on their way into the fixed buffers, so the file already
            // holds the short form; sizeof passes each buffer's own limit.
            Layout::CopyText(out.mCreatorName, sizeof out.mCreatorName, c.creator.c_str());
            Layout::CopyText(out.mLevelTitle, sizeof out.mLevelTitle, c.title.c_str());
            Layout::CopyText(out.mLevelDescription, sizeof out.mLevelDescription, c.description.c_str());
            out.mGameDifficulty = 3;
            out.mLayoutId = 1234;
            out.mHasRated = true;
            out.mRatingGiven = 4;
            LayoutGrid grid;
            Fill(grid, c.cells);
            // Derives the level data and both counts from the grid, and so has to run before the
            // record is written.
            out.FillInData(grid);
            EXPECT_STREQ(out.mLevelData.c_str(), c.levelData);
            EXPECT_EQ(out.mNumTiles, c.tiles);
            EXPECT_EQ(out.mNumLayers, c.layers);

            // A new file for each case, so none reads back what an earlier one wrote.
            str path = str::getFormatted("user:case%d.xml", n++);
            ASSERT_TRUE(out.WriteLayout(path));
            Layout back;
            LayoutGrid cells;
            ASSERT_TRUE(Layout::LoadLayout(path, &back, cells));
            EXPECT_EQ(std::string(back.mCreatorName), c.creatorBack);
            EXPECT_EQ(std::string(back.mLevelTitle), c.titleBack);
            EXPECT_EQ(std::string(back.mLevelDescription), c.descriptionBack);
            EXPECT_EQ(back.mNumTiles, c.tiles);
            EXPECT_EQ(back.mNumLayers, c.layers);
            EXPECT_EQ(back.mGameDifficulty, 3);
            EXPECT_EQ(back.mLayoutId, 1234);
            EXPECT_TRUE(back.mHasRated);
            EXPECT_EQ(back.mRatingGiven, 4);
            EXPECT_FALSE(back.mIsDeleted);
            EXPECT_STREQ(back.mLevelData.c_str(), c.levelData);
            EXPECT_TRUE(SameGrid(cells, grid));
            // Five characters in, past the prefix "user:": the name is the bare file name, while
            // the path keeps the prefix.
            EXPECT_STREQ(back.mName.c_str(), path.c_str() + 5);
            EXPECT_STREQ(back.mPath.c_str(), path.c_str());
        }
    });
}

TEST(LayoutFile, LowerCaseElementNamesAndUnknownElementsRead) {
    // The root element is in another case too, and two elements that the record does not know
    // stand among the others; they must be passed over without losing those that follow.
    std::string file =
        "<LEVEL><creatorname>Ann</creatorname><LevelTitle>Hill</LevelTitle><numtiles>2</numtiles>"
        "<leveldescription>" + Repeat("abcdefghij", 200) + "</leveldescription>"
        "<layoutsize>999</layoutsize><colour>red</colour><leveldata>01000000|01000200|</leveldata>"
        "<isdeleted>1</isdeleted><hasrated>yes</hasrated></LEVEL>";
    RunHeadlessEngine({{"levels/lower.xml", file}}, [](TPlatform*) {
        Layout layout;
        LayoutGrid grid;
        ASSERT_TRUE(Layout::LoadLayout("levels/lower.xml", &layout, grid));
        EXPECT_STREQ(layout.mCreatorName, "Ann");
        EXPECT_STREQ(layout.mLevelTitle, "Hill");
        EXPECT_EQ(strlen(layout.mLevelDescription), 1023u);  // cut on reading too
        EXPECT_EQ(layout.mNumTiles, 2);
        EXPECT_TRUE(layout.mIsDeleted);
        EXPECT_FALSE(layout.mHasRated);  // only "1" is true
        // From the second group, 01000200: value 1, layer 0, column 2, row 0.
        EXPECT_EQ(grid[0][2][0], 1);
        EXPECT_STREQ(layout.mName.c_str(), "lower.xml");
    });
}

TEST(LayoutFile, FailedReadLeavesRecordAndGridAsTheyWere) {
    RunHeadlessEngine({{"levels/notxml.xml", "plain words, no elements"},
                       {"levels/other.xml", "<settings><numtiles>4</numtiles></settings>"}},
                      [](TPlatform*) {
                          // One path has no file. The other is well-formed XML with the wrong
                          // root, and its tile count of 4 must not get into the record.
                          for (const char* path : {"levels/missing.xml", "levels/other.xml"}) {
                              SCOPED_TRACE(path);
                              Layout layout;
                              strcpy(layout.mLevelTitle, "kept");
                              layout.mNumTiles = 9;
                              LayoutGrid grid, before;
                              // A tile in the grid beforehand, so that a grid cleared by a failed
                              // read would be noticed.
                              Fill(grid, {{3, 3, 3, 1}});
                              // Here sizeof grid is the whole array, since grid is a local and not
                              // a parameter.
                              memcpy(before, grid, sizeof grid);
                              EXPECT_FALSE(Layout::LoadLayout(path, &layout, grid));
                              EXPECT_STREQ(layout.mLevelTitle, "kept");
                              EXPECT_EQ(layout.mNumTiles, 9);
                              EXPECT_TRUE(layout.mPath.length() == 0);
                              EXPECT_TRUE(SameGrid(grid, before));
                          }
                      });
}

// Empty data leaves the grid alone, while any other data clears it first, even when no group in it
// can be used. Digits are read by position: in "0100000|01000200|" the missing digit shifts what
// follows, and the good second group is lost too.
TEST(LayoutData, GroupsFillTheGridAndBadGroupsAreSkipped) {
    struct Case {
        const char* what;
        const char* data;
        std::initializer_list<Cell> cells;  // the grid afterwards
    } cases[] = {
        {"empty data keeps the grid", "", {{6, 37, 15, 1}}},
        {"one tile clears the rest", "01000000|", {{0, 0, 0, 1}}},
        {"layer 9 ignored", "01090000|01000102|", {{0, 1, 2, 1}}},
        {"column 0x28 ignored", "01002800|", {}},
        {"row 0x10 ignored", "01000010|", {}},
        {"value 0 ignored", "00000000|07000304|", {{0, 3, 4, 7}}},
        {"upper-case digits", "0700030A|01011F0B|", {{0, 3, 10, 7}, {1, 31, 11, 1}}},
        {"short group skipped", "0100000|01000200|", {}},
        {"short last group", "01000200|0100", {{0, 2, 0, 1}}},
        {"no separator after the last", "01000200|01000001", {{0, 2, 0, 1}, {0, 0, 1, 1}}},
        {"non-hex skipped", "01g00000|0x000100|01000300|", {{0, 3, 0, 1}}},
        {"value 0x80 kept", "80000000|", {{0, 0, 0, 0x80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout layout;
        layout.mLevelData = c.data;
        LayoutGrid grid, expected;
        // One tile is there from the start, which tells a grid left alone from one that was
        // cleared.
        Fill(grid, {{6, 37, 15, 1}});
        Fill(expected, c.cells);
        layout.UseData(grid);
        EXPECT_TRUE(SameGrid(grid, expected));
    }
}

// The name is what follows the last slash or the prefix's colon; a path with neither is returned
// whole, and an empty one stays empty.
TEST(LayoutName, StripFilenameKeepsTheNameAfterFoldersAndPrefix) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"user:My pyramid.xml", "My pyramid.xml"},
        {"levels/speed/speed_01.xml", "speed_01.xml"},
        {"levels/level_001.xml", "level_001.xml"},
        {"plain.xml", "plain.xml"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Layout::StripFilename(c.path).c_str(), c.name) << c.path;
}

TEST(LayoutName, TypedTitlesBecomeSafeFileNames) {
    // 37 times 8 characters plus 3 make 299, well over the 59 that are kept. The cut falls after
    // "Pyr" in the eighth word, so no space at the end comes into it.
    const std::string long300 = Repeat("Pyramid ", 37) + "Top";
    struct Case {
        std::string title;
        // Letters, digits, spaces, hyphens and underscores stay, and spaces at either end go.
        // Dots, slashes and colons are dropped, so "../x" becomes "x" and ".." leaves nothing and
        // is refused.
        std::string file;  // "" when refused
    } cases[] = {
        {"My pyramid", "My pyramid"},
        {"../x", "x"},
        {"a/b", "ab"},
        {".", ""},
        {"..", ""},
        {"", ""},
        {"   ", ""},
        {"  Tea - Time_2  ", "Tea - Time_2"},
        {"a\x01" "b\tc", "abc"},
        {"Caf\xc3\xa9", "Caf"},
        {"user:x", "userx"},
        {long300, long300.substr(0, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(std::string(Layout::FileTitle(c.title.c_str()).c_str()), c.file);
        // A refused title must give an empty path and not "user:.xml"; otherwise the path is the
        // prefix, the cleaned title and the extension, as in "user:My pyramid.xml".
        std::string path = c.file.empty() ? "" : "user:" + c.file + ".xml";
        EXPECT_EQ(std::string(Layout::UserLayoutPath(c.title.c_str()).c_str()), path);
    }
}

// The record remembers the file it was last saved to or loaded from, and a successful save under a
// different name marks that earlier file.
TEST(LayoutSave, SavingUnderAnotherNameMarksTheOldFileDeleted) {
    RunHeadlessEngine({}, [](TPlatform*) {
        Layout layout;
        strcpy(layout.mLevelTitle, "A");
        layout.mLevelData = "01000000|";
        ASSERT_TRUE(layout.WriteLayout("user:a.xml"));
        // Saving again to the same file, even spelled in another case, marks nothing.
        ASSERT_TRUE(layout.WriteLayout("user:A.xml"));
        // A separate record for looking at the files: loading into the one being saved would
        // change the path it remembers.
        Layout check;
        LayoutGrid grid;
        ASSERT_TRUE(Layout::LoadLayout("user:a.xml", &check, grid));
        EXPECT_FALSE(check.mIsDeleted);

        ASSERT_TRUE(layout.WriteLayout("user:b.xml"));
        EXPECT_STREQ(layout.mPath.c_str(), "user:b.xml");
        EXPECT_STREQ(layout.mName.c_str(), "b.xml");
        // The old file is still there and still loads with its title; only its deleted flag has
        // changed.
        ASSERT_TRUE(Layout::LoadLayout("user:a.xml", &check, grid));
        EXPECT_TRUE(check.mIsDeleted);
        EXPECT_STREQ(check.mLevelTitle, "A");
        ASSERT_TRUE(Layout::LoadLayout("user:b.xml", &check, grid));
        EXPECT_FALSE(check.mIsDeleted);
        EXPECT_EQ(grid[0][0][0], 1);
        // The new file is listed in the per-user folder at once.
        EXPECT_TRUE(TFile::Exists("user:b.xml"));
    });
}

// The old file may be marked only after the new one is in place. If the order were reversed, a
// failed save would leave the player with no listed copy.
TEST(LayoutSave, UnwritableTargetFailsAndKeepsTheOldFileListed) {
    RunHeadlessEngine({}, [](TPlatform*) {
        Layout layout;
        strcpy(layout.mLevelTitle, "A");
        ASSERT_TRUE(layout.WriteLayout("user:a.xml"));
        // A folder where the file would go: no rename can replace it.
        ASSERT_EQ(mkdir(UserFile("blocked.xml").c_str(), 0700), 0);
        EXPECT_FALSE(layout.WriteLayout("user:blocked.xml"));
        // After a failure the record still belongs to its old file, so the next save starts from
        // the right one.
        EXPECT_STREQ(layout.mPath.c_str(), "user:a.xml");
        EXPECT_STREQ(layout.mName.c_str(), "a.xml");
        Layout check;
        LayoutGrid grid;
        ASSERT_TRUE(Layout::LoadLayout("user:a.xml", &check, grid));
        EXPECT_FALSE(check.mIsDeleted);
        // Only the per-user folder is written.
        EXPECT_FALSE(layout.WriteLayout("levels/a.xml"));
        EXPECT_FALSE(layout.WriteLayout("common:a.xml"));
        // Has the right prefix, but the path climbs out of the folder; the prefix alone does not
        // make a target acceptable.
        EXPECT_FALSE(layout.WriteLayout("user:../a.xml"));
        EXPECT_STREQ(layout.mPath.c_str(), "user:a.xml");
    });
}

TEST(LayoutSave, BuiltInLayoutSavedElsewhereStaysUnchanged) {
    // Kept as a string so that the file on disk can be compared with it byte for byte.
    std::string file = LayoutFile("Built in", "01000000|");
    RunHeadlessEngine({{"levels/builtin.xml", file}}, [&](TPlatform*) {
        Layout layout;
        LayoutGrid grid;
        ASSERT_TRUE(Layout::LoadLayout("levels/builtin.xml", &layout, grid));
        // The file's real place on disk, which lets ReadFile look at it without going through the
        // layout code.
        std::string real = TFile::TranslateResource("levels/builtin.xml", true).c_str();
        ASSERT_FALSE(real.empty());
        ASSERT_TRUE(layout.WriteLayout("user:copy.xml"));
        // The layout was loaded from this file and saved under another name, yet no deleted mark
        // is written into it: marking is for files in the per-user folder.
        EXPECT_EQ(ReadFile(real), file);
        // Saved again from its new place, the copy is the file it came from.
        ASSERT_TRUE(layout.WriteLayout("user:copy2.xml"));
        Layout check;
        ASSERT_TRUE(Layout::LoadLayout("user:copy.xml", &check, grid));
        // The first save moved the record's path to copy.xml, so the second save marks that file
        // and leaves the built-in one alone again.
        EXPECT_TRUE(check.mIsDeleted);
        EXPECT_EQ(ReadFile(real), file);
    });
}
