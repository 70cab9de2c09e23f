// TTile: a tile face's images, names, money value, diamonds and appraisal texts, and the uncle's random gift (the catalogue's statics).
#pragma once
#include "board/Tile.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

class GameState;
class TTexture;

// Which texts of a face to show: 0 the "b" set (any face, during play),
// every other value the "c" set (a collected piece, with its value).
enum EAppraisalType : int { kAppraisalB = 0, kAppraisalC = 1 };

// The catalogue half of the tile window class. Every face of a suit and
// index inside the catalogue has an image path and a name; the name keys its
// texts and amount in the string table. Faces outside the catalogue have
// the empty path and name and are never looked up: their texts are empty,
// their amount 0 and their face texture empty.
class TTile {
public:
    // Folder of all tile images, below the assets root.
    static const char* const mTileFolder;
    // Blank tile bodies, below the tile folder, each under the one spelling
    // every caller uses (no extension: the texture loader finds the file).
    static const char* const mTileOffName;
    static const char* const mTileOnName;
    static const char* const mTileHintName;
    static const char* const mTileAntiqueName;
    static const char* const mTileAntiqueOnName;
    static const char* const mTileAntiqueHintName;
    static const char* const mTileJarvoName;
    static const char* const mTileJarvoOnName;
    static const char* const mTileJarvoHintName;
    static const char* const mTileMediumName;
    static const char* const mTileMediumAntiqueName;
    // The longest "tiles/" + path of any face.
    static constexpr int kLongestFileName = 41;

    // Images and names.
    // The face's path below the tile folder ("common/book/book6"); every
    // index of suit 0 gives the one gift face. Empty outside the catalogue.
    static str GetTilePath(int suit, int index);
    // The path after its last slash ("book6"); empty with the path.
    static str GetTileName(int suit, int index);
    // "tiles/" + path, to which callers append "_md" or "_lg"; empty outside
    // the catalogue.
    static str FormatFileName(int suit, int index);
    // The medium face texture ("tiles/" + path + "_md"); empty when the face
    // is outside the catalogue (nothing is loaded) or its image is missing.
    static boost::shared_ptr<TTexture> GetTileFace(int suit, int index);

    // Values and texts.
    // The amount text read as atoi does: blanks, a sign, digits up to the
    // first other character ("1,000" is 1); 0 without digits or key.
    static int GetAppraisalAmount(int suit, int index);
    // The sum of a collectable suit's amounts (suits 78..129); 0 for any
    // other suit, without a look-up. Kept within the int range.
    static int GetSuitValue(int suit);
    static str GetAppraisalTitle(EAppraisalType type, int suit, int index);
    static str GetAppraisalBody(EAppraisalType type, int suit, int index);
    // 0 for suits below 78 and faces outside the catalogue; else 0 to 3 by
    // the amount against the settings' three thresholds.
    static int GetDiamondNumber(int suit, int index);
    // Diamonds for an amount: each threshold reached, tested in the order
    // one, two, three, sets its count, so the last one reached wins.
    static int CountDiamonds(int amount, int oneReq, int twoReq, int threeReq);

    // The uncle's ordinary gift: a random face of suits 1..77 and 127..129,
    // each suit as likely, that is not among the state's ten recent gifts
    // (any face without a state).
    static Tile GetRandomTile(const GameState* state);
};
