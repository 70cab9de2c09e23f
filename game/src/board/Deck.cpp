// Deck: choosing a level's faces by game mode and progress, and dealing them from a shuffled list.
#include "board/Deck.h"

#include "app/TSettings.h"
#include "core/TRandom.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"
#include "screens/TCityMap.h"

#include <bitset>
#include <utility>
#include <vector>

namespace {

const int kFirstFamily = 1;
const int kLastFamily = 77;
// All faces of the ordinary families, which bounds a speed deck and the
// sums of families.
const int kOrdinaryFaces = 231;
// Once this many days are won the late families are dealt too.
const int kLateFamiliesOpenAt = 24;
const int kLateFamilies[] = {5, 13, 17, 19, 23, 24, 27, 29, 30, 31, 32, 33, 38, 49};
// Past this many days won the uncle's gift tile is dealt.
const int kGiftTilesAfter = 8;

bool IsFace(const Tile& tile) {
    return Suit::IsInCatalogue(tile.suit) && tile.index >= 0 && tile.index < Suit::mSuitSizes[tile.suit];
}

bool IsEmpty(const Tile& tile) {
    return tile.suit == -1 || tile.index == -1;
}

bool IsPiece(const Tile& tile) {
    return Suit::IsAntiqueTile(tile.suit) || Suit::IsSpeedTile(tile.suit);
}

// Whether an ordinary fill may choose the family.
bool IsOpen(int family, int beaten) {
    if (family == 45 || family == 46)
        return false;
    if (beaten >= kLateFamiliesOpenAt)
        return true;
    for (int late : kLateFamilies) {
        if (late == family)
            return false;
    }
    return true;
}

// The tutorial level's fixed faces: its steps show a pair, three of a kind,
// four of a family and an antique.
struct Fixed {
    Tile tile;
    int copies;
};
const Fixed kTutorialFaces[] = {
    {{75, 0}, 2}, {{63, 0}, 2}, {{58, 0}, 3}, {{36, 0}, 1}, {{36, 1}, 1},
    {{36, 2}, 1}, {{36, 3}, 1}, {{73, 0}, 2}, {{126, 0}, 2},
};

// Copies of the day's first and second antique by days won.
struct Copies {
    int first, second;
};
Copies AntiqueCopies(int beaten) {
    if (beaten <= 3)
        return {2, 0};
    if (beaten <= 12)
        return {2, 2};
    if (beaten <= 17)
        return {4, 0};
    if (beaten <= 22)
        return {4, 2};
    if (beaten <= 29)
        return {3, 3};
    return {4, 4};
}

uint32_t Draw(TRandom& random, size_t below) {
    return random.Rand32() % uint32_t(below);
}

}  // namespace

Deck::Deck() = default;

Deck::~Deck() = default;

bool Deck::AddTile(const Tile* tile, int copies) {
    if (!tile || !IsFace(*tile) || copies < 0 || copies > kCapacity - mBucketTiles)
        return false;
    std::unique_ptr<Suit>& bucket = mBuckets[tile->suit];
    if (!bucket)
        bucket.reset(new Suit);
    for (int i = 0; i < copies; ++i)
        bucket->AddTile(tile);
    mBucketTiles += copies;
    return true;
}

bool Deck::Add(const Tile& tile, int copies, int& cells) {
    if (!AddTile(&tile, copies))
        return false;
    cells -= copies;
    return true;
}

void Deck::ClearBuckets() {
    for (std::unique_ptr<Suit>& bucket : mBuckets)
        bucket.reset();
    mBucketTiles = 0;
}

bool Deck::Holds(const Tile& tile) const {
    const Suit* bucket = mBuckets[tile.suit].get();
    for (short i = 0; bucket && i < bucket->GetNumTiles(); ++i) {
        if (bucket->GetTile(i) == tile)
            return true;
    }
    return false;
}

bool Deck::CreateDeck(int numCells) {
    const TSettings* settings = TSettings::GetInstance();
    return CreateDeck(numCells, settings ? settings->mCurrentGameMode : int(TSettings::kModeClassic),
                      settings ? settings->mGameState : nullptr, TCityMap::GetCurrentLocation());
}

bool Deck::CreateDeck(int numCells, int gameMode, const GameState* state, int location) {
    ClearBuckets();
    if (numCells < 0 || numCells > kCapacity)
        return false;
    int cells = numCells;
    // One generator for every draw of the deck, so one seed gives one deck.
    TRandom random = RandomSeed::Fresh();
    bool filled;
    if (gameMode == TSettings::kModeSpeed) {
        filled = AddSpeedFaces(random, cells, state);
    } else {
        if (gameMode == TSettings::kModeAdventure && state) {
            if (!state->HasTutorialLevelBeenSeen())
                AddTutorialFaces(cells);
            else
                AddAntiques(cells, *state, location);
        }
        filled = AddFamilies(random, cells, state && state->mNumberBeaten > 0 ? state->mNumberBeaten : 0);
    }
    if (!filled)
        ClearBuckets();
    return filled;
}

bool Deck::AddSpeedFaces(TRandom& random, int& cells, const GameState* state) {
    Tile piece = state ? state->GetNextSpeedAuctionTile() : Tile();
    if (!IsEmpty(piece))
        Add(piece, 1, cells);
    // Every face once: past the ordinary faces the draw below would never end.
    if (cells > kOrdinaryFaces)
        return false;
    while (cells > 0) {
        int family = kFirstFamily + int(Draw(random, kLastFamily));
        Tile face(family, int(Draw(random, size_t(Suit::mSuitSizes[family]))));
        if (!Holds(face) && !Add(face, 1, cells))
            return false;
    }
    return true;
}

void Deck::AddTutorialFaces(int& cells) {
    for (const Fixed& fixed : kTutorialFaces)
        Add(fixed.tile, fixed.copies, cells);
}

void Deck::AddAntiques(int& cells, const GameState& state, int location) {
    int beaten = state.mNumberBeaten;
    Copies copies = AntiqueCopies(beaten);
    Tile first = state.GetAntiqueTile(location, Tile());
    if (!IsEmpty(first))
        Add(first, copies.first, cells);
    if (copies.second > 0) {
        Tile second = state.GetAntiqueTile(location, first);
        if (!IsEmpty(second))
            Add(second, copies.second, cells);
    }
    if (beaten > kGiftTilesAfter)
        Add(Tile(0, 0), 2, cells);
}

bool Deck::AddFamilies(TRandom& random, int& cells, int beaten) {
    if (cells <= 0)
        return true;
    // ceil(0.4 n) in integers.
    int wanted = (2 * cells + 4) / 5;
    if (wanted > kOrdinaryFaces)
        return false;

    // Drawing families one by one and keeping each that still fits is taking
    // them in a random order; that alone can leave a gap no family left can
    // close. So the open families are shuffled, and one that fits is taken
    // only when the families after it can still make up the rest.
    std::vector<int> open;
    for (int family = kFirstFamily; family <= kLastFamily; ++family) {
        if (IsOpen(family, beaten))
            open.push_back(family);
    }
    for (size_t i = open.size(); i > 1; --i)
        std::swap(open[i - 1], open[Draw(random, i)]);
    typedef std::bitset<kOrdinaryFaces + 1> Sums;
    std::vector<Sums> reachable(open.size() + 1);  // sums the families from i on can make
    reachable[open.size()].set(0);
    for (size_t i = open.size(); i-- > 0;)
        reachable[i] = reachable[i + 1] | (reachable[i + 1] << size_t(Suit::mSuitSizes[open[i]]));
    if (!reachable[0].test(size_t(wanted)))
        return false;

    std::vector<int> chosen;
    int left = wanted;
    for (size_t i = 0; i < open.size() && left > 0; ++i) {
        int size = Suit::mSuitSizes[open[i]];
        if (size <= left && reachable[i + 1].test(size_t(left - size))) {
            chosen.push_back(open[i]);
            left -= size;
        }
    }
    for (int family : chosen) {
        for (int index = 0; index < Suit::mSuitSizes[family]; ++index) {
            if (!Add(Tile(family, index), 2, cells))
                return false;
        }
    }
    while (cells > 0) {
        int family = chosen[Draw(random, chosen.size())];
        if (!Add(Tile(family, int(Draw(random, size_t(Suit::mSuitSizes[family])))), 2, cells))
            return false;
    }
    return true;
}

void Deck::CreateRandomList() {
    DestroyRandomList();
    for (const std::unique_ptr<Suit>& bucket : mBuckets) {
        for (short i = 0; bucket && i < bucket->GetNumTiles() && mNumTiles < kCapacity; ++i)
            mTiles[mNumTiles++] = bucket->GetTile(i);
    }
    Shuffle();
}

void Deck::Shuffle() {
    if (mNumTiles == 0)
        return;
    TRandom random = RandomSeed::Fresh();
    for (int i = 0; i < mNumTiles; ++i)
        std::swap(mTiles[i], mTiles[Draw(random, size_t(mNumTiles))]);
}

Tile Deck::GetTileFromDeck() {
    for (int i = 0; i < mNumTiles; ++i) {
        if (!IsEmpty(mTiles[i]) && !IsPiece(mTiles[i]))
            return std::exchange(mTiles[i], Tile());
    }
    return Tile();
}

Tile Deck::GetTileFromDeck(int suit, int index) {
    if (IsEmpty(Tile(suit, index)))
        return Tile();
    for (int i = 0; i < mNumTiles; ++i) {
        if (mTiles[i] == Tile(suit, index))
            return std::exchange(mTiles[i], Tile());
    }
    return Tile();
}

Tile Deck::GetAntiqueTileFromDeck() {
    for (int i = 0; i < mNumTiles; ++i) {
        if (IsPiece(mTiles[i]))
            return std::exchange(mTiles[i], Tile());
    }
    return GetTileFromDeck();
}

int Deck::GetNumberOfAntiques() const {
    int count = 0;
    for (int i = 0; i < mNumTiles; ++i)
        count += IsPiece(mTiles[i]) ? 1 : 0;
    return count;
}

void Deck::DestroyRandomList() {
    for (int i = 0; i < mNumTiles; ++i)
        mTiles[i] = Tile();
    mNumTiles = 0;
}

bool Deck::AppendTile(const Tile& tile) {
    if (mNumTiles >= kCapacity)
        return false;
    mTiles[mNumTiles++] = tile;
    return true;
}

Tile Deck::TakeLastTile() {
    if (mNumTiles == 0)
        return Tile();
    --mNumTiles;
    return std::exchange(mTiles[mNumTiles], Tile());
}

Tile Deck::GetTile(int i) const {
    return i >= 0 && i < mNumTiles ? mTiles[i] : Tile();
}
