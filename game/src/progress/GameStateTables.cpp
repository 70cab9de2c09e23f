// GameState's built-in tables: their data, the one builder and their release.
#include "progress/GameState.h"

#include "progress/Blurb.h"
#include "progress/Level.h"
#include "progress/StoryPoint.h"
#include "progress/Tutorial.h"

#include <iterator>

// Holds the game's fixed content and turns the compact rows below into the heap records the rest
// of GameState points to. CreateGameTables first releases any earlier set, resets the id counters,
// then builds levels, story points, tutorials, locations, blurbs and finally rankings.
// DeleteGameState frees the records and nulls their pointers, which is why the tables start out
// null and can be rebuilt at will. Antique lists and prices are constant arrays that are never
// freed; GetAntiqueList selects among them by location.
Level* GameState::mTutorialLevel = nullptr;
Level* GameState::mLevels[kNumLevels] = {};
Level* GameState::mSpeedLevels[kNumSpeedLevels] = {};
LocationRecord* GameState::mLocations[kNumLocations] = {};
StoryPoint* GameState::mStoryPoints[kNumStoryPoints] = {};
Tutorial* GameState::mTutorials[kNumTutorials] = {};
Blurb* GameState::mBlurbs[kNumBlurbs] = {};

// Each location's antiques (suit, index); the picks scan and draw by position.
const Tile GameState::mGrammasAtticTiles[8] = {
    {83, 3}, {81, 1}, {90, 0}, {83, 2}, {112, 1}, {100, 3}, {87, 0}, {88, 1},
};
// The array sizes are spelled out, so adding a piece means changing the bound here and in the
// class declaration; GetAntiqueList picks up the new length by itself.
const Tile GameState::mYardSaleTiles[10] = {
    {99, 0}, {85, 0}, {83, 0}, {103, 0}, {84, 1}, {93, 0}, {105, 0}, {87, 1}, {109, 1}, {88, 3},
};
const Tile GameState::mFleaMarketTiles[12] = {
    {88, 2}, {114, 0}, {79, 1}, {96, 0}, {108, 3}, {101, 1}, {83, 6}, {102, 0}, {108, 1}, {97, 1}, {110, 1}, {111, 0},
};
const Tile GameState::mAntiqueShopTiles[13] = {
    {113, 2}, {105, 2}, {86, 2}, {91, 2}, {83, 1}, {116, 0}, {82, 0}, {110, 0}, {83, 7}, {100, 4}, {114, 1},
    {92, 0},  {80, 1},
};
const Tile GameState::mEstateSaleTiles[15] = {
    {95, 1}, {113, 1}, {108, 2}, {103, 1}, {108, 0}, {100, 0}, {91, 1}, {98, 1},
    {80, 2}, {83, 4},  {101, 0}, {83, 5},  {92, 1},  {80, 0},  {93, 1},
};
// The diving helmet (116, 0) stands in the antique shop's list too.
const Tile GameState::mTexasAuctionTiles[19] = {
    {89, 0},  {105, 1}, {96, 2}, {109, 2}, {78, 0},  {106, 5}, {86, 3},  {109, 0}, {115, 0}, {106, 1},
    {101, 2}, {95, 0},  {89, 1}, {116, 0}, {112, 0}, {106, 3}, {106, 2}, {106, 4}, {86, 0},
};
const Tile GameState::mBidhallsTiles[23] = {
    {94, 0},  {88, 0},  {81, 0}, {113, 3}, {106, 0}, {107, 0}, {118, 0}, {104, 0}, {79, 0}, {113, 0}, {104, 1}, {91, 0},
    {98, 0},  {97, 0},  {100, 1}, {108, 4}, {86, 1}, {108, 5}, {90, 1},  {96, 1},  {84, 0}, {100, 2}, {92, 2},
};
// The clocks, pocket watches and lock of the speed rounds, in the order they are won.
const Tile GameState::mSpeedAuctionTiles[kNumSpeedAuctionTiles] = {
    {128, 0}, {128, 1}, {128, 2}, {128, 3}, {127, 0}, {127, 1}, {129, 0},
};
// NextSlotPrice reads this by the number of slots bought beyond the first ones, so the order is
// the order of purchase.
const int32_t GameState::mCollectionSlotPrices[kNumSlotPrices] = {
    50, 500, 500, 1000, 1000, 1000, 1000, 2500, 2500, 2500, 2500, 2500, 5000, 5000, 7500,
};

namespace {

// Speed rounds by groups of rows: first and last round (1-based), the zone in
// which a conveyor tile can be matched, the spawn interval and the step.
struct SpeedRows {
    // Both ends are inclusive. The zone is in screen pixels, the interval in milliseconds, and the
    // step in pixels per update.
    int first, last, zoneLeft, zoneRight, interval, step;
};
// The rows must cover every round once, without gaps or overlaps: a gap would leave a null level,
// and an overlap would replace a level already allocated without freeing it. As they stand they
// run from 1 to 32.
const SpeedRows kSpeedRows[] = {
    {1, 2, 150, 650, 2000, 3},   {3, 5, 200, 600, 1800, 3},   {6, 9, 250, 550, 1800, 3},
    {10, 11, 150, 650, 1800, 3}, {12, 14, 150, 650, 1600, 3}, {15, 16, 200, 600, 1600, 3},
    {17, 19, 200, 600, 2100, 4}, {20, 22, 200, 600, 2000, 4}, {23, 24, 250, 550, 2000, 4},
    {25, 26, 150, 650, 1800, 4}, {27, 29, 150, 650, 1600, 4}, {30, 32, 200, 600, 1600, 4},
};
// In milliseconds, so every speed round lasts one minute.
const int kSpeedTimeLimit = 60000;

// Row i describes location i, so a location id doubles as an index into mLocations. Each row names
// the next location as the one it opens, and the last points back to the attic.
const LocationRecord kLocationRows[kNumLocations] = {
    {kLocationGrammasAttic, 7, kLocationYardSale},     {kLocationYardSale, 7, kLocationFleaMarket},
    {kLocationFleaMarket, 7, kLocationAntiqueShop},    {kLocationAntiqueShop, 7, kLocationEstateSale},
    {kLocationEstateSale, 7, kLocationTexasAuction},   {kLocationTexasAuction, 7, kLocationBidHalls},
    {kLocationBidHalls, 8, kLocationEndAuction},
    // Needs no wins, so the attic is always open.
    {kLocationEndAuction, 0, kLocationGrammasAttic},
};

struct StoryRow {
    EStoryPointType type;
    // Carries a number only in the kStoryDay rows; the unlock rows leave it 0.
    int day;
    const char* key;
    // The location whose unlocking the story belongs to, or -1 in the day rows.
    int location;
};
// Also the order in which a due story is looked for.
const StoryRow kStoryRows[GameState::kNumStoryPoints] = {
    {kStoryLocationUnlock, 0, "story_unlock_estatesale", kLocationEstateSale},
    {kStoryLocationUnlock, 0, "story_unlock_texasauction", kLocationTexasAuction},
    {kStoryLocationUnlock, 0, "story_unlock_fleamarket", kLocationFleaMarket},
    {kStoryLocationUnlock, 0, "story_unlock_bidhalls", kLocationBidHalls},
    {kStoryLocationUnlock, 0, "story_unlock_antiqueshop", kLocationAntiqueShop},
    {kStoryLocationUnlock, 0, "story_unlock_grammasattic", kLocationGrammasAttic},
    {kStoryLocationUnlock, 0, "story_unlock_yardsale", kLocationYardSale},
    {kStoryDay, 50, "story_day_50", -1},
    {kStoryDay, 60, "story_day_60", -1},
    {kStoryDay, 70, "story_day_70", -1},
    {kStoryDay, 80, "story_day_80", -1},
    {kStoryDay, 90, "story_day_90", -1},
    {kStoryDay, 95, "story_day_95", -1},
};

struct TutorialRow {
    ETutorialType type;
    const char* key;  // the title key is the key and "_title"
    int dueAt;
    ETutorialContext context;
    bool optional;
};
// A row's position fixes the tutorial's index in mTutorials and its creation order, so inserting
// one in the middle shifts all that follow.
const TutorialRow kTutorialRows[GameState::kNumTutorials] = {
    {kTutorialStep, "tutorial_normalpair", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_blockedpair", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_threeofakind", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_fourofafamily", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_hintpair", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_antiquepair", -1, kTutorialContextPlain, false},
    {kTutorialStep, "tutorial_end", -1, kTutorialContextPlain, false},
    {kTutorialDiscovery, "tutorial_discover_shuffle", -1, kTutorialContextAction, true},
    {kTutorialDiscovery, "tutorial_discover_appraisal", -1, kTutorialContextAction, true},
    {kTutorialDiscovery, "tutorial_level_unclebramo", 9, kTutorialContextPlain, true},
    {kTutorialLevel, "tutorial_level_multipleantiques", 4, kTutorialContextPlain, true},
    {kTutorialLevel, "tutorial_level_antiquesets", 13, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_notreasuresleft", -1, kTutorialContextPlain, false},
    {kTutorialDiscovery, "tutorial_discover_speedauction", -1, kTutorialContextPlain, false},
    {kTutorialDiscovery, "tutorial_discover_treasuregallery", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_treasuregallery2", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_endtreasuregallery", -1, kTutorialContextPlain, false},
    {kTutorialDiscovery, "tutorial_discover_editor_initial", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_editor_move", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_editor_layer", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_editor_delete", -1, kTutorialContextPlain, true},
    {kTutorialDiscovery, "tutorial_discover_editor_save", -1, kTutorialContextPlain, true},
};
// Shared by all tutorials; the rows have no position of their own.
const TPoint kTutorialPosition(241, 195);

// Splits the blurbs: indexes 0 to 12 become tips 1 to 13, and from index 13 on they are facts,
// numbered from 1 again.
const int kNumTips = 13;

// Fills in the neutral timings, which have no meaning outside speed rounds, so callers give only
// the path.
Level* StoryLevel(str path) {
    return new Level(path, kLevelStory, 0, 800, 0, 0, 0);
}

// Taking the array by reference lets the compiler deduce its length, so a table can grow without a
// change here.
template <typename T, size_t N>
void DeleteAll(T* (&rows)[N]) {
    // The loop variable refers to the table's own entry; with a copy, the null would be lost and
    // the table would keep a dangling pointer.
    for (T*& row : rows) {
        delete row;
        row = nullptr;
    }
}

}  // namespace

// Can be called repeatedly: each call replaces the whole set, so Level, StoryPoint, Tutorial or
// other record pointers taken from the tables before it must not be used afterwards.
void GameState::CreateGameTables() {
    DeleteGameState();
    // Reset before any record is constructed, so that a rebuild numbers the records as the first
    // build did instead of counting on.
    StoryPoint::mNumberOfStoryPoints = 0;
    Tutorial::mNumberOfTutorials = 0;
    Blurb::mNumberOfBlurbs = 0;

    // The order of the records below is their ids' order.
    mTutorialLevel = StoryLevel("levels/tutorial/tutorial.xml");
    // File names count from 1 while the table counts from 0: mLevels[0] loads
    // levels/level_001.xml.
    for (int i = 0; i < kNumLevels; ++i)
        mLevels[i] = StoryLevel(str::getFormatted("levels/level_%03d.xml", i + 1));
    for (const SpeedRows& r : kSpeedRows) {
        // Rounds are 1-based, hence n - 1. Round 4, for example, falls in the row 3 to 5 and fills
        // mSpeedLevels[3] with the zone 200 to 600 and an interval of 1800.
        for (int n = r.first; n <= r.last; ++n)
            mSpeedLevels[n - 1] = new Level(str::getFormatted("levels/speed/speed_%02d.xml", n), kLevelSpeed,
                                            r.zoneLeft, r.zoneRight, r.interval, r.step, kSpeedTimeLimit);
    }
    for (int i = 0; i < kNumStoryPoints; ++i) {
        const StoryRow& r = kStoryRows[i];
        mStoryPoints[i] = new StoryPoint(r.type, r.day, r.key, r.location);
    }
    for (int i = 0; i < kNumTutorials; ++i) {
        const TutorialRow& r = kTutorialRows[i];
        mTutorials[i] = new Tutorial(r.type, r.key, str(r.key) + "_title", kTutorialPosition, r.dueAt, r.context,
                                     r.optional);
    }
    for (int i = 0; i < kNumLocations; ++i)
        mLocations[i] = new LocationRecord(kLocationRows[i]);
    for (int i = 0; i < kNumBlurbs; ++i) {
        if (i < kNumTips)
            mBlurbs[i] = new Blurb(Blurb::kTip, str::getFormatted("blurb_tip_%d", i + 1));
        else
            mBlurbs[i] = new Blurb(Blurb::kFact, str::getFormatted("blurb_fact_%d", i - kNumTips + 1));
    }
    // The speed-auction pieces, the antique lists and the prices are constant
    // data; the rankings come last.
    BuildRankings();
}

// Deleting null does nothing, so this also works before the first build and twice in a row. The
// rankings are not touched, being objects held by value.
void GameState::DeleteGameState() {
    delete mTutorialLevel;
    mTutorialLevel = nullptr;
    DeleteAll(mLevels);
    DeleteAll(mSpeedLevels);
    DeleteAll(mStoryPoints);
    DeleteAll(mTutorials);
    DeleteAll(mLocations);
    DeleteAll(mBlurbs);
}

// The returned pointer refers to constant data that the caller must not delete. The count is
// written on every path, so it must not be null.
const Tile* GameState::GetAntiqueList(int location, int* count) {
    struct List {
        const Tile* tiles;
        int count;
    };
    // The order follows ELocationType from kLocationGrammasAttic (0) to kLocationBidHalls (6),
    // because the location is used directly as the index.
    static const List kLists[] = {
        {mGrammasAtticTiles, int(std::size(mGrammasAtticTiles))},
        {mYardSaleTiles, int(std::size(mYardSaleTiles))},
        {mFleaMarketTiles, int(std::size(mFleaMarketTiles))},
        {mAntiqueShopTiles, int(std::size(mAntiqueShopTiles))},
        {mEstateSaleTiles, int(std::size(mEstateSaleTiles))},
        {mTexasAuctionTiles, int(std::size(mTexasAuctionTiles))},
        {mBidhallsTiles, int(std::size(mBidhallsTiles))},
    };
    // kLocationEndAuction (7) has no list and ends here too. With a count of 0, GetAntiqueTile
    // finds nothing to deal and returns an empty tile.
    if (location < 0 || location >= int(std::size(kLists))) {
        *count = 0;
        return nullptr;
    }
    *count = kLists[location].count;
    return kLists[location].tiles;
}
