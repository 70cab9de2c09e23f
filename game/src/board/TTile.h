// TTile: the tile window (body and face, hover, press, drag and secondary clicks) and the catalogue of faces (images, names, values, diamonds, appraisal texts).
#pragma once
#include "board/Tile.h"
#include "core/str.h"
#include "widgets/TImage.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>

class GameState;
class TGame;
class TTexture;
class TTileManager;

// Which texts of a face to show: 0 the "b" set (any face, during play),
// every other value the "c" set (a collected piece, with its value).
enum EAppraisalType : int { kAppraisalB = 0, kAppraisalC = 1 };

// A tile the player sees: on the board, on the speed round's conveyor
// (off-board), or the gallery's carrier of a piece (no board). It has no
// window identity of its own: it answers as a TImage. The board owns the
// rules; the tile only asks it, and a tile without a board never does.
//
// The statics are the catalogue: every face of a suit and index inside the
// catalogue has an image path and a name; the name keys its texts and
// amount in the string table. Faces outside the catalogue have the empty
// path and name and are never looked up: their texts are empty, their
// amount 0 and their face texture empty.
class TTile : public TImage {
public:
    // The face on a board tile, drawn at the single-precision 11/15.
    static constexpr float kFaceScale = 0.73333335f;
    // A drag starts past this many pixels from the press on both axes.
    static constexpr int kDragThreshold = 5;
    // A dragged tile's corner lies this far left of and above the pointer.
    static constexpr int kDragGrip = 25;

    // A tile at rest of that face, sized to its body; cell (0, 0, 0), home
    // (0, 0). An off-board tile takes its look from InitMediumTile.
    TTile(TTileManager* board, int suit, int index, bool offBoard);
    ~TTile() override;
    // A tile ignores the image window's style keys.
    void Init(TWindowStyle& style) override;
    // Body, then face on its raised top; nothing for a removed tile or a
    // missing image.
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnExtendedMouseEvent(const TPoint& point, TMouseCodes::ExtendedMouseEvents event) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // Loads the face and the body of that name (below the tile folder) and
    // takes the body's size. During the unfinished tutorial level a hint
    // body is kept: from then on the tile rests on its hint body.
    void InitTile(const char* body);
    // The resting body of the tile's kind.
    void InitTile();
    // The conveyor's look: the head-on body and the face at full size.
    void InitMediumTile();
    // Sets the selected flag and shows the lit body.
    void Select(bool selected);
    // Clears the selected flag, shows the resting body and stops listening
    // to the pointer.
    void DeSelect();
    // Free by the board's rule at its cell; false when removed or without a board.
    bool AmIClear() const;
    // The resting and the lit body of the tile's kind: antique (suit 78 and
    // up), the uncle's gift (suit 0), ordinary.
    const char* RestingBody() const;
    const char* LitBody() const;

    // The tile's own face in the catalogue.
    str FormatFileName() const { return FormatFileName(mSuit, mIndex); }
    str GetAppraisalTitle(EAppraisalType type) const { return GetAppraisalTitle(type, mSuit, mIndex); }
    str GetAppraisalBody(EAppraisalType type) const { return GetAppraisalBody(type, mSuit, mIndex); }

    TTileManager* mTileManager;  // not owned; null for the gallery's carrier
    boost::shared_ptr<TTexture> mFace;
    boost::shared_ptr<TTexture> mBackground;
    int mSuit;
    int mIndex;
    bool mOffBoard;
    bool mRemoved = false;
    bool mHighlighted = false;
    bool mSelected = false;
    bool mKeepHint = false;
    bool mPressed = false;
    bool mDragging = false;
    std::optional<TPoint> mPressPoint;  // in tile coordinates
    TPoint mHomePos;                    // resting top-left corner, in the parent's coordinates
    int16_t mColumn = 0;
    int16_t mRow = 0;
    int16_t mLayer = 0;
    float mAlpha = 1.0f;
    float mFaceScale = 1.0f;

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

private:
    // Starts the drag when a pending press lies past the threshold from
    // the point.
    bool StartDragPast(const TPoint& point);
    // The tutorial level's suits that wait for their tutorial before a drop
    // or a secondary click may take them.
    bool HeldByTutorial() const;
    TGame* Game() const;
};
