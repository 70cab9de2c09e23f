// Deck: which faces a level is dealt, and the shuffled list the board draws them from.
#pragma once
#include "board/Suit.h"
#include "board/Tile.h"

#include <cstdint>
#include <memory>

class GameState;
class TRandom;

// CreateDeck chooses the faces into one bucket per suit; CreateRandomList
// turns the buckets into the dealing list and shuffles it. Taking a tile
// marks its entry (-1, -1); the count of entries in use stays until the
// list is rebuilt or destroyed. Never more than kCapacity tiles in the
// buckets or the list. Every choice seeds a fresh RandomSeed generator.
// Main thread only.
class Deck {
public:
    static constexpr int kCapacity = Suit::kCapacity;

    Deck();
    ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    // Appends copies of the tile to its suit's bucket. False, adding none,
    // for a null tile, a face outside the catalogue or copies past kCapacity.
    bool AddTile(const Tile* tile, int copies);

    // Empties the buckets and chooses the faces for a board of numCells
    // cells: in the settings' game mode, for their progress and the map's
    // current location. The list is not touched.
    bool CreateDeck(int numCells);
    // The same for a given mode (TSettings::EGameMode), progress (null: none, so
    // no pieces and nothing won) and adventure location:
    // - speed: the next speed-auction piece and unique ordinary faces;
    // - adventure: the tutorial level's fixed faces until it is seen, else
    //   the day's antiques of the location and, once more than eight days
    //   are won, two gift tiles;
    // - then (classic and editor too) whole families of ordinary faces
    //   adding up to k = ceil(0.4 n) faces for the n cells left, each face
    //   twice, and further pairs of those faces until the cells are filled
    //   (one tile more for an odd n).
    // False, leaving the buckets empty, for a board the mode cannot fill:
    // numCells outside 0..kCapacity, more speed faces than the ordinary
    // families hold, or a k no choice of the open families adds up to.
    bool CreateDeck(int numCells, int gameMode, const GameState* state, int location);

    // The list made anew from the buckets (bucket 0 first, each in its
    // order), then shuffled.
    void CreateRandomList();
    // Each entry in use, first to last, swaps with one drawn from all of them.
    void Shuffle();
    // Takes the first ordinary entry (neither an antique nor a speed piece);
    // (-1, -1) when none is left.
    Tile GetTileFromDeck();
    // Takes the first entry of that face; (-1, -1) when none is left.
    Tile GetTileFromDeck(int suit, int index);
    // Takes the first antique or speed piece, else the first ordinary entry.
    Tile GetAntiqueTileFromDeck();
    // Antiques and speed pieces still in the list.
    int GetNumberOfAntiques() const;
    // Every entry taken and the count 0.
    void DestroyRandomList();

    // A reshuffle of the board's faces puts them in one by one and takes
    // them out from the end. False when the list is full.
    bool AppendTile(const Tile& tile);
    // The last entry in use, which leaves the list; (-1, -1) when it is empty.
    Tile TakeLastTile();

    // Entries in use, taken ones included.
    int GetNumTiles() const { return mNumTiles; }
    // Entry i; (-1, -1) outside the entries in use.
    Tile GetTile(int i) const;

private:
    void ClearBuckets();
    bool Holds(const Tile& tile) const;
    bool AddSpeedFaces(TRandom& random, int& cells, const GameState* state);
    void AddTutorialFaces(int& cells);
    void AddAntiques(int& cells, const GameState& state, int location);
    bool AddFamilies(TRandom& random, int& cells, int beaten);
    // AddTile that counts the added tiles off the cells left.
    bool Add(const Tile& tile, int copies, int& cells);

    std::unique_ptr<Suit> mBuckets[Suit::kNumSuits];
    Tile mTiles[kCapacity];
    int16_t mNumTiles = 0;
    // Tiles held by all buckets.
    int mBucketTiles = 0;
};
