// ScoreTracker: booking, removing and adding up the entries of a level's ledger.
#include "board/ScoreTracker.h"

#include "app/TSettings.h"
#include "board/Selection.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "progress/RandomSeed.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Sums are built in 64 bits and clamped only here, at the end, so that large amounts cannot
// overflow on the way.
int Saturate(int64_t sum) {
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

// The faces of the selected tiles; false for a count outside 1..4 or an
// entry without a tile.
bool FacesOf(const Selection* selections, short count, Tile* faces) {
    // The upper limit of 4 matches the arrays of four faces that the callers pass in.
    if (!selections || count < 1 || count > 4)
        return false;
    for (short i = 0; i < count; ++i) {
        if (!selections[i].tile)
            return false;
        faces[i] = Tile(selections[i].tile->mSuit, selections[i].tile->mIndex);
    }
    return true;
}

}  // namespace

int ScoreEntry::GetWorth() const {
    // Truncation goes toward zero on both sides: 7 times 1.5 is worth 10, and -7 times 1.5 is
    // worth -10.
    double worth = std::trunc(double(mValue) * mMultiplier);
    // A NaN factor from a damaged setting is worth nothing rather than
    // undefined.
    if (std::isnan(worth))
        return 0;
    // The range is checked while the value is still a double, because converting one outside the
    // int range is undefined.
    return worth >= double(INT_MAX) ? INT_MAX : worth <= double(INT_MIN) ? INT_MIN : int(worth);
}

// The settings are read once, here; a configuration changed later reaches only trackers made
// afterwards.
ScoreTracker::ScoreTracker()
    : mSpeedBaseTileValue(TSettings::GetIntConfig(str("speed_basetilevalue"), 10)),
      mMatchValueMin(TSettings::GetIntConfig(str("score_matchvalue_min"), 7)),
      mMatchValueMax(TSettings::GetIntConfig(str("score_matchvalue_max"), 14)),
      mRemainingTileValue(TSettings::GetIntConfig(str("score_remainingtilevalue"), 20)),
      mMatchMultiplier(TSettings::GetDoubleConfig(str("score_matchmultiplier"), 1.0)),
      mRunOf3Multiplier(TSettings::GetDoubleConfig(str("score_runof3multiplier"), 2.0)),
      mRunOf4Multiplier(TSettings::GetDoubleConfig(str("score_runof4multiplier"), 3.0)),
      mAppraisalCost(TSettings::GetIntConfig(str("score_appraisalcost"), 500)),
      mHintCost(TSettings::GetIntConfig(str("score_hintcost"), 30)),
      mShuffleCost(TSettings::GetIntConfig(str("score_shufflecost"), 200)) {}

ScoreTracker::~ScoreTracker() = default;

// Slots are never erased from the vector, so the index returned stays valid for a later
// RemoveScore.
int ScoreTracker::Append(std::unique_ptr<ScoreEntry> entry) {
    mEntries.push_back(std::move(entry));
    return int(mEntries.size()) - 1;
}

int ScoreTracker::AddScore(int value, double multiplier, EScoreType type) {
    std::unique_ptr<ScoreEntry> entry(new ScoreEntry);
    entry->mValue = value;
    entry->mMultiplier = multiplier;
    entry->mType = type;
    return Append(std::move(entry));
}

int ScoreTracker::AddScore(const Tile* faces, short count) {
    if (!faces || count < 2 || count > 4)
        return -1;
    // Two tiles must be the same face, whereas three or four need only share the suit. Refused
    // faces return before anything is booked.
    if (count == 2 && faces[0] != faces[1])
        return -1;
    for (short i = 1; i < count; ++i) {
        if (faces[i].suit != faces[0].suit)
            return -1;
    }
    std::unique_ptr<ScoreEntry> entry = ScoreSelection(faces, count);
    return entry ? Append(std::move(entry)) : -1;
}

int ScoreTracker::AddScore(const Selection* selections, short count) {
    Tile faces[4];
    return FacesOf(selections, count, faces) ? AddScore(faces, count) : -1;
}

std::unique_ptr<ScoreEntry> ScoreTracker::ScoreSelection(const Selection* selections, short count) {
    Tile faces[4];
    return FacesOf(selections, count, faces) ? ScoreSelection(faces, count) : nullptr;
}

// Books nothing: the caller owns the entry, and AddScore is what appends it. Each call draws new
// random values, so two calls for the same faces can give different worths.
std::unique_ptr<ScoreEntry> ScoreTracker::ScoreSelection(const Tile* faces, short count) {
    std::unique_ptr<ScoreEntry> entry;
    if (!faces)
        return entry;
    if (count == 2 && faces[0] == faces[1]) {
        entry.reset(new ScoreEntry);
        if (Suit::IsAntiqueTile(faces[0].suit)) {
            entry->mType = kScoreAntiquePair;
        } else if (Suit::IsJarvoTile(faces[0].suit)) {
            entry->mMultiplier = 0.0;
        } else {
            // A pair draws one value for both tiles and leaves mTileValues at 0.
            entry->mValue = DrawTileValue();
            entry->mMultiplier = mMatchMultiplier;
        }
        return entry;
    }
    if (count != 3 && count != 4)
        return entry;
    for (short i = 1; i < count; ++i) {
        if (faces[i].suit != faces[0].suit)
            return entry;
    }
    entry.reset(new ScoreEntry);
    int64_t sum = 0;
    for (short i = 0; i < count; ++i) {
        // Every tile of a run draws its own value. With the default factor, 8, 10 and 13 add up to
        // 31 and the run of three is worth 62.
        entry->mTileValues[i] = DrawTileValue();
        sum += entry->mTileValues[i];
    }
    entry->mValue = Saturate(sum);
    entry->mMultiplier = count == 3 ? mRunOf3Multiplier : mRunOf4Multiplier;
    entry->mType = count == 3 ? kScoreRunOf3 : kScoreRunOf4;
    return entry;
}

int ScoreTracker::DrawTileValue() const {
    // Equal or reversed bounds would divide by zero or by a negative span.
    if (mMatchValueMax <= mMatchValueMin)
        return mMatchValueMin;
    // Widened first, since the difference of two configured ints may not fit in an int.
    int64_t span = int64_t(mMatchValueMax) - mMatchValueMin;
    // The maximum itself is never drawn: with the defaults 7 and 14 the span is 7 and the results
    // are 7 to 13.
    return Saturate(mMatchValueMin + int64_t(rand()) % span);
}

void ScoreTracker::SeedTileValues() {
    // This sets the state of the C library's shared generator, so any other use of rand() also
    // shifts the tile values that follow.
    srand(unsigned(RandomSeed::Get()));
}

int ScoreTracker::AddSpeedScore() {
    return AddScore(mSpeedBaseTileValue, 1.0, kScoreSpeedMatch);
}

int ScoreTracker::AddRemainingTileScore(int count) {
    // The count is stored as the multiplier: three tiles at the default 20 are worth 60. A count
    // of 0 still takes a slot.
    return AddScore(mRemainingTileValue, double(count), kScoreRemainingTiles);
}

void ScoreTracker::RemoveScore(int index) {
    if (index < 0 || index >= int(mEntries.size()) || !mEntries[size_t(index)])
        return;
    // The slot is emptied, not erased, so the indices of later entries hold.
    mEntries[size_t(index)].reset();
    int total = GetTotalScore();
    // If 100 was earned and 30 spent, removing the 100 leaves -30 and a correction of 30 is
    // appended. The total is widened before the sign changes because the smallest int has no
    // positive counterpart.
    if (total < 0)
        AddScore(Saturate(-int64_t(total)), 1.0, kScoreCorrection);
}

// Entries of one type, or of every type for kNumScoreTypes: their worth
// summed, and their count.
int ScoreTracker::Sum(EScoreType type, int* count) const {
    int64_t sum = 0;
    int n = 0;
    for (const auto& entry : mEntries) {
        if (entry && (type == kNumScoreTypes || entry->mType == type)) {
            // Each worth is already clamped, but the running sum is not, so large gains and costs
            // can still cancel out.
            sum += entry->GetWorth();
            ++n;
        }
    }
    if (count)
        *count = n;
    return Saturate(sum);
}

int ScoreTracker::GetTotalScore() const {
    return Sum(kNumScoreTypes, nullptr);
}

int ScoreTracker::GetTotalScoreOfType(EScoreType type) const {
    // kNumScoreTypes must be caught here, because Sum would take it as a request for every type.
    return type == kNumScoreTypes ? 0 : Sum(type, nullptr);
}

int ScoreTracker::GetNumberScoreOfType(EScoreType type) const {
    int count = 0;
    if (type != kNumScoreTypes)
        Sum(type, &count);
    return count;
}

int ScoreTracker::GetLastScore() const {
    // Only the final slot is looked at, with no search back past an emptied one. After a removal
    // that needed a correction, that slot is the correction.
    return mEntries.empty() || !mEntries.back() ? 0 : mEntries.back()->GetWorth();
}

const ScoreEntry* ScoreTracker::GetEntry(int i) const {
    // The ledger keeps ownership. The pointer survives later additions, since only the vector's
    // pointers move when it grows, but not the removal of its slot.
    return i < 0 || i >= int(mEntries.size()) ? nullptr : mEntries[size_t(i)].get();
}
