// TileIndex: grouping tiles by face and suit.
#include "board/TileIndex.h"

#include "board/TTile.h"

namespace {

const std::vector<TTile*> kNone;

}  // namespace

void TileIndex::Clear() {
    // Groups are emptied, not dropped, so a rebuilt index reuses their room.
    for (auto& face : mFaces)
        face.second.clear();
    for (auto& suit : mSuits)
        suit.second.clear();
    mFirsts.clear();
}

void TileIndex::Build(const std::vector<TTile*>& tiles) {
    Clear();
    for (TTile* tile : tiles) {
        if (!tile)
            continue;
        std::vector<TTile*>& face = mFaces[FaceKey(tile->mSuit, tile->mIndex)];
        if (face.empty())
            mFirsts.push_back(tile);
        face.push_back(tile);
        mSuits[tile->mSuit].push_back(tile);
    }
}

const std::vector<TTile*>& TileIndex::OfFace(int suit, int index) const {
    auto found = mFaces.find(FaceKey(suit, index));
    return found == mFaces.end() ? kNone : found->second;
}

const std::vector<TTile*>& TileIndex::OfSuit(int suit) const {
    auto found = mSuits.find(suit);
    return found == mSuits.end() ? kNone : found->second;
}
