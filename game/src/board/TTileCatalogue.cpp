// TTile's catalogue statics: face images and names, amounts, suit values, diamonds, appraisal texts and the uncle's random gift.
#include "board/TTile.h"

#include "app/TSettings.h"
#include "board/FaceCatalogue.h"
#include "board/Suit.h"
#include "platform/TPlatform.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"
#include "render/TTexture.h"
#include "strings/TStringTable.h"

#include <climits>
#include <cstdint>

const char* const TTile::mTileFolder = "tiles";
const char* const TTile::mTileOffName = "blank/tile_off";
const char* const TTile::mTileOnName = "blank/tile_on";
const char* const TTile::mTileHintName = "blank/tile_off_hint";
const char* const TTile::mTileAntiqueName = "blank/tile_antique";
const char* const TTile::mTileAntiqueOnName = "blank/tile_antique_on";
const char* const TTile::mTileAntiqueHintName = "blank/tile_antique_hint";
const char* const TTile::mTileJarvoName = "blank/tile_jarvo";
const char* const TTile::mTileJarvoOnName = "blank/tile_jarvo_on";
const char* const TTile::mTileJarvoHintName = "blank/tile_jarvo_hint";
const char* const TTile::mTileMediumName = "blank/tile_medium_headon";
const char* const TTile::mTileMediumAntiqueName = "blank/tile_medium_antique_headon";

namespace {

// The face's entry in the generated table, or null outside the catalogue.
const char* FaceName(int suit, int index) {
    if (!Suit::IsInCatalogue(suit))
        return nullptr;
    // The gift tile has one face, whatever index it is asked for.
    if (Suit::IsJarvoTile(suit))
        index = 0;
    if (index < 0 || index >= Suit::mSuitSizes[suit])
        return nullptr;
    return facecatalogue::kNames[facecatalogue::kFirstFace[suit] + index];
}

TStringTable* Strings() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetStringTable() : nullptr;
}

// A face's text: the key format's first %s is the text set, the second the
// image name. Faces outside the catalogue have no keys, so nothing is asked.
str FaceText(const char* format, const char* set, int suit, int index) {
    const char* name = FaceName(suit, index);
    TStringTable* table = Strings();
    if (!name || !table)
        return str();
    return table->GetString(str::getFormatted(format, set, name));
}

const char* TextSet(EAppraisalType type) {
    return type == kAppraisalB ? "b" : "c";
}

}  // namespace

str TTile::GetTilePath(int suit, int index) {
    const char* name = FaceName(suit, index);
    if (!name)
        return str();
    return str(facecatalogue::kFolders[suit]) + "/" + name;
}

str TTile::GetTileName(int suit, int index) {
    const char* name = FaceName(suit, index);
    return name ? str(name) : str();
}

str TTile::FormatFileName(int suit, int index) {
    str path = GetTilePath(suit, index);
    if (path.length() == 0)
        return str();
    return str(mTileFolder) + "/" + path;
}

boost::shared_ptr<TTexture> TTile::GetTileFace(int suit, int index) {
    str file = FormatFileName(suit, index);
    if (file.length() == 0)
        return boost::shared_ptr<TTexture>();
    return TTexture::Get(file + "_md", 0);
}

int TTile::GetAppraisalAmount(int suit, int index) {
    return FaceText("appraisal_%s_amount_%s", "c", suit, index).to_int();
}

int TTile::GetSuitValue(int suit) {
    if (suit < 78 || suit >= Suit::kNumSuits)
        return 0;
    // A data file may hold any amounts: the sum saturates instead of
    // overflowing.
    int64_t total = 0;
    for (int i = 0; i < Suit::mSuitSizes[suit]; ++i)
        total += GetAppraisalAmount(suit, i);
    if (total > INT_MAX)
        return INT_MAX;
    if (total < INT_MIN)
        return INT_MIN;
    return int(total);
}

str TTile::GetAppraisalTitle(EAppraisalType type, int suit, int index) {
    return FaceText("appraisal_%s_title_%s", TextSet(type), suit, index);
}

str TTile::GetAppraisalBody(EAppraisalType type, int suit, int index) {
    return FaceText("appraisal_%s_body_%s", TextSet(type), suit, index);
}

int TTile::CountDiamonds(int amount, int oneReq, int twoReq, int threeReq) {
    int diamonds = 0;
    if (amount >= oneReq)
        diamonds = 1;
    if (amount >= twoReq)
        diamonds = 2;
    if (amount >= threeReq)
        diamonds = 3;
    return diamonds;
}

int TTile::GetDiamondNumber(int suit, int index) {
    if (!Suit::IsAntiqueTile(suit) && !Suit::IsJarvoAntique(suit) && !Suit::IsSpeedTile(suit))
        return 0;
    // No face, no piece to decorate: an amount of 0 would still earn one.
    if (!FaceName(suit, index))
        return 0;
    int amount = GetAppraisalAmount(suit, index);
    const TSettings* settings = TSettings::GetInstance();
    if (!settings)  // before the game's start or after it: the shipped defaults
        return CountDiamonds(amount, 0, 500000, 1000000);
    return CountDiamonds(amount, settings->mOneDiamondReq, settings->mTwoDiamondReq, settings->mThreeDiamondReq);
}

Tile TTile::GetRandomTile(const GameState* state) {
    // Suits 1..77 and 127..129 hold 238 faces and only ten gifts are recent,
    // so the draw always ends.
    TRandom random = RandomSeed::Fresh();
    for (;;) {
        int suit = int(random.Rand32() % unsigned(Suit::kNumSuits));
        if (Suit::IsJarvoTile(suit) || Suit::IsAntiqueTile(suit))
            continue;
        int index = int(random.Rand32() % unsigned(Suit::mSuitSizes[suit]));
        if (!state || !state->IsRecentJarvoTile(suit, index))
            return Tile(suit, index);
    }
}
