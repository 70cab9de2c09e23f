// Suit: kind tests and names of the suits, and the bucket of one suit's tiles.
#include "board/Suit.h"

#include "board/FaceCatalogue.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"

str Suit::GetSuitKey(int suit) {
    if (!IsInCatalogue(suit))
        return str();
    // The gift tile's folder is the uncle's own, but its name is his family's.
    if (IsJarvoTile(suit))
        return str("suit_unclebramo");
    // The family is the last part of the image folder ("common/book").
    const char* folder = facecatalogue::kFolders[suit];
    const char* slash = strrchr(folder, '/');
    return str("suit_") + str(slash ? slash + 1 : folder);
}

str Suit::GetSuitName(int suit) {
    str key = GetSuitKey(suit);
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (key.length() == 0 || !table)
        return str();
    return table->GetString(key);
}

bool Suit::AddTile(const Tile* tile) {
    if (!tile || mTiles.size() >= size_t(kCapacity))
        return false;
    mTiles.push_back(*tile);
    return true;
}

Tile Suit::GetTile(short i) const {
    if (i < 0 || size_t(i) >= mTiles.size())
        return Tile();
    return mTiles[size_t(i)];
}
