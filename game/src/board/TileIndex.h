// TileIndex: a board's tiles grouped by face and by suit, each group in grid order.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

class TTile;

// Built from a list of tiles in grid order; the groups keep that order. It
// holds the tiles, not their state: whether a tile is removed or free is
// asked of the tile when a group is read. Rebuild after faces change.
class TileIndex {
public:
    // Groups the tiles; null entries are skipped.
    void Build(const std::vector<TTile*>& tiles);
    void Clear();
    // The tiles of a face, of a suit; empty for none.
    const std::vector<TTile*>& OfFace(int suit, int index) const;
    const std::vector<TTile*>& OfSuit(int suit) const;
    // The faces present, each as the first tile of its group, in the order
    // the faces first come.
    const std::vector<TTile*>& FirstOfEachFace() const { return mFirsts; }

private:
    static int64_t FaceKey(int suit, int index) { return (int64_t(suit) << 32) | uint32_t(index); }

    std::unordered_map<int64_t, std::vector<TTile*>> mFaces;
    std::unordered_map<int, std::vector<TTile*>> mSuits;
    std::vector<TTile*> mFirsts;
};
