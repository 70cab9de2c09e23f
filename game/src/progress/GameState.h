// GameState: one profile's progress (the record and its keys, classic scores, rankings, the case, the music) and the adventure's built-in tables.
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
    bool ReadFlag(const char* key) const;
    int32_t ReadInt(const char* key, int32_t fallback) const;
    str ReadText(const char* key) const;
    void ReadWords(const char* key, int32_t* words, int count, int32_t reset);
    void ReadTiles(const char* key, Tile* tiles, int count);
    bool StoreInt(const char* key, int32_t value);
    bool StoreText(const char* key, const str& value);
    bool StoreWords(const char* key, const int32_t* words, int count);
    bool StoreTiles(const char* key, const Tile* tiles, int count);

    // While true the single saves leave the writing of the file to Save.
    bool mSaving = false;
};
