// ScoreTracker: the ledger of one level's money, one entry per pair, set, bonus, gift or purchase, and the prices of scoring.
#pragma once
#include "board/Tile.h"

#include <memory>
#include <vector>

struct Selection;

// The kind of a ledger entry; the end-of-level tally, its animation and the
// gallery read the entries by kind.
enum EScoreType : int {
    kScorePair = 0,
    kScoreSetOf3 = 1,  // never booked; the tally counts it with the runs
    kScoreSetOf4 = 2,  // never booked; likewise
    kScoreRunOf3 = 3,
    kScoreRunOf4 = 4,
    kScoreAntiquePair = 5,
    kScoreRemainingTiles = 6,
    kScoreJarvoGift = 7,
    kScoreCarriedTotal = 8,
    kScoreSpeedMatch = 9,
    kScorePurchase = 10,  // a hint, shuffle or appraisal (negative)
    kScoreSecondsLeft = 11,
    kScoreCorrection = 12,  // keeps the total from going below 0
    kScoreCollectionSlot = 13,  // negative
    kNumScoreTypes = 14,
};

// One entry of the ledger.
struct ScoreEntry {
    int mValue = 0;
    // A run's tile values in selection order (their sum is mValue); 0 in the
    // slots not used and for every other kind of entry.
    int mTileValues[4] = {0, 0, 0, 0};
    double mMultiplier = 1.0;
    EScoreType mType = kScorePair;

    // mValue times mMultiplier truncated toward zero, kept within the int range.
    int GetWorth() const;
};

// Entries are kept by index so that undo can take one out again: a removed
// entry leaves an empty slot, and indices never move. The ledger grows as
// entries come. Totals are summed wide and kept within the int range.
// Main thread only.
class ScoreTracker {
public:
    // The tuning values from the configuration; an empty or missing key
    // gives its default. The ledger starts empty.
    ScoreTracker();
    ~ScoreTracker();
    ScoreTracker(const ScoreTracker&) = delete;
    ScoreTracker& operator=(const ScoreTracker&) = delete;

    // Appends an entry with no tile values; its index.
    int AddScore(int value, double multiplier, EScoreType type);
    // Books the faces of a pair (2, same suit and index) or a set (3 or 4 of
    // one suit, any indices); the new entry's index, or -1 when they do not
    // score.
    int AddScore(const Tile* faces, short count);
    // The same for selected tiles; an entry without a tile does not score.
    int AddScore(const Selection* selections, short count);
    // The entry the faces would book, drawing the tile values; null when they
    // do not score. An antique pair is worth 0 (type 5), the uncle's gift
    // pair 0 (type 0); any other pair one tile value times the pair factor;
    // three or four tiles one value each, times the run factor.
    std::unique_ptr<ScoreEntry> ScoreSelection(const Tile* faces, short count);
    std::unique_ptr<ScoreEntry> ScoreSelection(const Selection* selections, short count);
    // {speed base value, 1.0, type 9}; its index.
    int AddSpeedScore();
    // {remaining-tile value, count, type 6}; its index.
    int AddRemainingTileScore(int count);
    // Empties a slot. A negative index, one past the ledger or an empty slot
    // changes nothing. When the total is then below 0, a correction entry
    // brings it back to 0.
    void RemoveScore(int index);

    int GetTotalScore() const;
    int GetTotalScoreOfType(EScoreType type) const;
    int GetNumberScoreOfType(EScoreType type) const;
    // The worth of the last slot used; 0 when it is empty or none is used.
    int GetLastScore() const;
    // Slots used so far, emptied ones included; it never decreases.
    int GetNumEntries() const { return int(mEntries.size()); }
    // The entry in slot i; null for an emptied slot or an i outside the ledger.
    const ScoreEntry* GetEntry(int i) const;

    // One tile's random value: min + rand() mod (max - min); the minimum
    // when the maximum is not above it.
    int DrawTileValue() const;
    // Seeds rand(), which draws the tile values, through the game's one seed.
    static void SeedTileValues();

    // The tuning values, read by the board and the in-game screen.
    int mSpeedBaseTileValue;
    int mMatchValueMin;
    int mMatchValueMax;
    int mRemainingTileValue;
    double mMatchMultiplier;
    double mRunOf3Multiplier;
    double mRunOf4Multiplier;
    int mAppraisalCost;
    int mHintCost;
    int mShuffleCost;

private:
    int Append(std::unique_ptr<ScoreEntry> entry);
    int Sum(EScoreType type, int* count) const;

    std::vector<std::unique_ptr<ScoreEntry>> mEntries;
};
