// GameState: one profile's progress (the record and its keys, classic scores, rankings, the case, the music), the queries on it, and the adventure's built-in tables.
#pragma once
#include "board/Tile.h"
#include "core/str.h"
#include "progress/LocationRecord.h"
#include "progress/Ranking.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class Blurb;
class ClassicScoreList;
class DisplayCase;
class Level;
class ScoreTracker;
class StoryPoint;
class TPrefs;
class TSound;
class Tutorial;

// Lives in memory as one object, owned by the settings, and is kept key by
// key ("tf_" keys) in the preference set of the profile it was loaded for:
// every load and save goes to that profile until the next LoadGameState,
// which the settings run whenever the current profile changes. Loaded values
// are brought into range before use. Main thread only.
//
// The built-in tables are class statics, built once by CreateGameTables
// before the settings exist and freed by DeleteGameState after they are
// gone; between the two they do not change. Rows are in table order, so each
// record's id is its row.
class GameState {
public:
    static constexpr int kNumLevelsBeaten = 50;
    static constexpr int kNumJarvoTiles = 10;
    static constexpr int kNumRecentBlurbs = 5;
    static constexpr int kNumSeenStoryPoints = 13;
    static constexpr int kNumSeenTutorials = 22;
    static constexpr int kNumLocationWins = 8;
    static constexpr int kNumCollectionSlots = 25;
    static constexpr int kFirstSlotsOwned = 10;
    static constexpr int kNumLocationTracks = 7;
    static constexpr int kNumRankings = 20;
    // The built-in tables.
    static constexpr int kNumLevels = 50;
    static constexpr int kNumSpeedLevels = 32;
    static constexpr int kNumStoryPoints = 13;
    static constexpr int kNumTutorials = 22;
    static constexpr int kNumBlurbs = 19;
    static constexpr int kNumSpeedAuctionTiles = 7;
    static constexpr int kNumSlotPrices = 15;

    // Reset values, the seven location tracks (music type 1001; a missing
    // track stays an empty handle), then LoadGameState().
    explicit GameState(TPrefs* prefs);
    // Frees the case and the list and lets go of the tracks; saves nothing.
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // mUserIndex from the global "curuser": -1 when absent, negative or past
    // the last profile.
    void LoadUserIndex();
    // Reset values, the profile index, every key of the profile, then a new
    // display case for that profile. Without a profile the reset values stay.
    void LoadGameState();
    // Every field of the record to its reset value in memory (the profile
    // index and the tracks stay); the case is emptied.
    void ResetWithoutSave();
    // ResetWithoutSave, then Save when a profile is loaded.
    void Reset();
    // Stores every key and the case, then writes the preference file once.
    // False without a profile (nothing is stored) or when writing failed.
    bool Save();
    // A new empty classic-score list in place of the old one.
    void ResetClassicScores();

    // One load and one save per key. A save stores its key and writes the
    // file, returning false without a profile or when writing failed.
    void LoadGameStarted();
    bool SaveGameStarted();
    void LoadGameEnded();
    bool SaveGameEnded();
    void LoadIntroSeen();
    bool SaveIntroSeen();
    void LoadGallerySeen();
    bool SaveGallerySeen();
    void LoadHasSeenTutorial();
    bool SaveTutorialSeen();
    void LoadNumberBeaten();
    bool SaveNumberBeaten();
    void LoadSpeedLevelsPlayed();
    bool SaveSpeedLevelsPlayed();
    void LoadTotalScore();
    bool SaveTotalScore();
    void LoadLevelsBeaten();
    bool SaveLevelsBeaten();
    void LoadJarvoTiles();
    bool SaveJarvoTiles();
    void LoadRecentBlurbs();
    bool SaveRecentBlurbs();
    void LoadStoryPoints();
    bool SaveStoryPoints();
    void LoadTutorials();
    bool SaveTutorials();
    void LoadLocationWins();
    bool SaveLocationWins();
    void LoadCollectionSlots();
    bool SaveCollectionSlots();
    void LoadCollectionSlotsPurchased();
    bool SaveCollectionSlotsPurchased();
    void LoadCurrentRanking();
    bool SaveCurrentRanking();
    void LoadHighestRankingAttained();
    bool SaveHighestRankingAttained();
    void LoadClassicScores();
    bool SaveClassicScores();
    void LoadNoShowList();
    bool SaveNoShowList();
    void LoadNoDownloadList();
    bool SaveNoDownloadList();

    bool HasGameStarted() const { return mGameStarted; }
    bool HasTutorialLevelBeenSeen() const { return mTutorialSeen; }

    // Loops one of the seven tracks, chosen by a fresh RandomSeed draw (the
    // track is loaded when it is first chosen).
    void PlayMusicForCurrentLocation();
    // Stops every playback of the seven tracks.
    void KillMusicForCurrentLocation();

    // Collection slots: 0 .. mSlotsPurchased - 1 are owned.
    // Whether an owned slot holds exactly that tile (never the empty tile).
    bool IsTileInCollection(int suit, int index) const;
    // Slot i; the empty tile when it is not owned.
    Tile GetTileFromSlot(int i) const;
    // A complete suit in the owned slots counts its suit value once, every
    // other piece its appraisal amount; the display case counts nothing.
    int GetCollectionValue() const;

    // Moves of the gallery (no save; the callers save the slots and the
    // case). A drop on display-case slot i: a tile from the case swaps with
    // slot i's content, a tile from an owned collection slot swaps that slot
    // with case slot i. Nothing for the empty tile, a tile held nowhere, or
    // an i outside the case.
    void PlaceTileInGallery(Tile tile, int i);
    // A drop on collection slot i: a tile from an owned collection slot swaps
    // the two slots, a tile from the case swaps that case slot with slot i.
    // Nothing for the empty tile, a tile held nowhere, or an i that is not
    // an owned slot (a piece put there would no longer be owned).
    void PlaceTileInCollection(Tile tile, int i);
    // Empties the first case slot holding the tile (logged).
    void RemoveTileFromGallery(Tile tile);
    // Empties the first owned collection slot holding the tile (logged).
    void RemoveTileFromCollection(Tile tile);
    // In the case or in an owned collection slot; never the empty tile.
    bool IsTileOwned(const Tile& tile) const;

    // Buying and giving back collection slots. A slot is bought with more
    // money than its price (mCollectionSlotPrices by slots owned - 10).
    // Whether another slot can be bought with the saved total.
    bool CanBuyCollectionSlot() const;
    // False once 25 are owned. With a game's ledger the price is booked
    // there (type 13) if its total covers it; without one it comes off the
    // saved total, which is saved. The count is saved; true on a purchase.
    bool BuyCollectionSlot(ScoreTracker* tracker);
    // Gives back the last `count` slots bought (never the first ten): a
    // piece in a slot given back moves into the case. A piece the full case
    // cannot take keeps its slot, and nothing before it is given back. The
    // slots, the count and the case are saved together.
    void TakeBackCollectionSlots(int count);

    // Antiques, speed-auction pieces and the uncle's gifts
    // (GameStatePieces.cpp). Every draw seeds a fresh RandomSeed generator.
    // A random piece of the location's list (0..6) that is not owned and is
    // not the excluded face (given as index, suit); (-1, -1) when none is
    // left or the location has no list.
    Tile GetAntiqueTile(int location, int index, int suit) const;
    Tile GetAntiqueTile(int location, const Tile& excluded) const;
    // After an odd number of speed rounds played, the first speed-auction
    // piece not owned; else, and once all seven are owned, (-1, -1).
    Tile GetNextSpeedAuctionTile() const;
    // The newest of the ten recent gifts; the oldest drops out (no save).
    void PushJarvoTile(int suit, int index);
    bool IsRecentJarvoTile(int suit, int index) const;
    // Whether one of the eight treasures (suits 119..126, index 0) is not owned.
    bool AnyJarvoTreasuresLeft() const;
    // A random treasure not owned; (-1, -1) when all eight are.
    Tile GetJarvoTreasure() const;

    // The course of the adventure (GameStateAdventure.cpp). They read the
    // built-in tables, so these must be built; nothing here saves.
    // The row (0..49) of the first story level with exactly this path; -1.
    static int GetLevelNumber(const str& path);
    static bool LevelExists(const str& path);
    // Records a won story level as the next beaten one. Other paths (speed
    // rounds, the tutorial level, classic layouts), and every win once 50
    // are recorded, change nothing.
    void SaveAsBeaten(const str& path);
    void IncrementSpeedLevelsPlayed();
    // The level to play next: the tutorial level until it is seen, a speed
    // round after the third story win and every third after it (once each),
    // else the next day; with all 50 days won (or a count past it) a random
    // one of the last ten.
    Level* GetLevel() const;
    // Whether GetLevel gives a speed round now.
    bool IsNextLevelSpeedRound() const;

    // One more win in every location row of that location.
    void AddWinToLocation(int location);
    // Whether a row that unlocks the location has its wins; location 0
    // always is.
    bool CanAccessLocation(int location) const;
    // The wins needed before the location can open (0, 7, ... 42; 50 for
    // the end auction and any value not in the table).
    static int GetMinimumLevelReq(int location);
    // The wins still missing in the first incomplete row of 0..6; 0 when all
    // are complete.
    int GetDaysForNextLocation() const;
    // The friendly name ("_friendly" key) of the first incomplete row's
    // location; empty once rows 0..6 are complete.
    str GetNameOfCurrentLocation() const;

    // The story due now, or null: the first unseen unlock story of an open
    // location (the attic's waits, with every story after it, until the case
    // holds a piece) or unseen story of the coming day, in table order.
    StoryPoint* GetStoryPoint() const;
    // Records a story id (0..12) in the first free entry unless it is there.
    void SaveStoryPointAsSeen(int id);

    // The id of the tutorial with that key; -1 for none.
    static int GetTutorialID(const str& key);
    // The row of an id 0..21 not yet seen; null otherwise.
    Tutorial* GetTutorial(int id) const;
    // False for a key that names no tutorial.
    bool HasSeenTutorial(const str& key) const;
    // As SaveStoryPointAsSeen, for tutorial ids 0..21.
    void SaveTutorialAsSeen(int id);

    // A random tip or fact whose id is not among the five recent ones (null
    // only without the tables).
    Blurb* GetBlurb() const;
    // The newest of the five recent ids; the oldest drops out.
    void PushBlurb(int id);

    // The layout market's two lists of layout ids (GameStateMarket.cpp),
    // texts of ",id," entries. Adding an id already listed changes nothing;
    // removing takes out every entry of the id.
    void AddLayoutToNoShow(int id);
    void RemoveLayoutFromNoShow(int id);
    bool IsLayoutNoShow(int id) const;
    void AddLayoutToNoDownload(int id);
    void RemoveLayoutFromNoDownload(int id);
    bool IsLayoutNoDownload(int id) const;

    // Rankings.
    // Row i for 0 <= i <= 19, row 0 for any other i.
    static Ranking* GetRanking(int i);
    // The highest row whose minimum value is reached (row 0 for any value).
    static int GetRankingRowForValue(int value);
    // The current ranking from the collection value; the highest one only
    // ever rises. Both are saved.
    void CalculateRanking();
    // Makes the twenty rows in order; called by the table builder.
    static void BuildRankings();

    // Whether (suit, index) names a face of the tile catalogue.
    static bool IsFace(int suit, int index);

    // The record, read directly by the screens.
    TPrefs* mPrefs;
    int mUserIndex = -1;
    bool mGameStarted = false;
    bool mGameEnded = false;
    bool mIntroSeen = false;
    bool mGallerySeen = false;
    bool mTutorialSeen = false;
    int32_t mNumberBeaten = 0;
    int32_t mSpeedLevelsPlayed = 0;
    int32_t mTotalScore = 0;
    int32_t mSlotsPurchased = kFirstSlotsOwned;
    int32_t mCurrentRanking = -1;
    int32_t mHighestRanking = -1;
    int32_t mLevelsBeaten[kNumLevelsBeaten];
    Tile mJarvoTiles[kNumJarvoTiles];
    int32_t mRecentBlurbs[kNumRecentBlurbs];
    int32_t mSeenStoryPoints[kNumSeenStoryPoints];
    int32_t mSeenTutorials[kNumSeenTutorials];
    int32_t mLocationWins[kNumLocationWins];
    Tile mCollectionSlots[kNumCollectionSlots];
    // Entries 0..6 the tracks once played; the eighth stays empty.
    boost::shared_ptr<TSound> mLocationMusic[kNumLocationTracks + 1];
    ClassicScoreList* mClassicScores = nullptr;
    str mNoShowList;
    str mNoDownloadList;
    DisplayCase* mDisplayCase = nullptr;

    static Ranking mRankings[kNumRankings];

    // The built-in tables.
    // Builds every table in order (after freeing any built before), with
    // the record counters started again at 0, the rankings last.
    static void CreateGameTables();
    // Frees every table and clears its pointers (the rankings are values).
    static void DeleteGameState();
    // The antiques a location deals, in table order (locations 0 to 6);
    // null with a count of 0 for any other location.
    static const Tile* GetAntiqueList(int location, int* count);

    static Level* mTutorialLevel;
    static Level* mLevels[kNumLevels];  // day n is row n - 1
    static Level* mSpeedLevels[kNumSpeedLevels];
    static LocationRecord* mLocations[kNumLocations];
    static StoryPoint* mStoryPoints[kNumStoryPoints];
    static Tutorial* mTutorials[kNumTutorials];
    static Blurb* mBlurbs[kNumBlurbs];

    static const Tile mGrammasAtticTiles[8];
    static const Tile mYardSaleTiles[10];
    static const Tile mFleaMarketTiles[12];
    static const Tile mAntiqueShopTiles[13];
    static const Tile mEstateSaleTiles[15];
    static const Tile mTexasAuctionTiles[19];
    static const Tile mBidhallsTiles[23];
    static const Tile mSpeedAuctionTiles[kNumSpeedAuctionTiles];
    // The price of the next collection slot, by slots owned minus 10.
    static const int32_t mCollectionSlotPrices[kNumSlotPrices];

private:
    // Collection slots owned, within 0..25.
    int OwnedSlots() const;
    // The price of the next slot; -1 when none can be bought.
    int NextSlotPrice() const;
    bool ReadFlag(const char* key) const;
    int32_t ReadInt(const char* key, int32_t fallback) const;
    str ReadText(const char* key) const;
    void ReadWords(const char* key, int32_t* words, int count, int32_t reset);
    void ReadTiles(const char* key, Tile* tiles, int count);
    bool StoreInt(const char* key, int32_t value);
    bool StoreText(const char* key, const str& value);
    bool StoreWords(const char* key, const int32_t* words, int count);
    bool StoreTiles(const char* key, const Tile* tiles, int count);

    // Stores the keys of the given savers (and the case when asked), then
    // writes the file once. False without a profile or when a key or the
    // file failed.
    typedef bool (GameState::*Saver)();
    bool SaveTogether(const Saver* savers, int count, bool withCase);

    // While true the single saves leave the writing of the file to SaveTogether.
    bool mSaving = false;
};
