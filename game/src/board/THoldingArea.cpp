// THoldingArea: the drawer's window identity, its slots' pictures, the drop, the submit rule, appraisal and preview.
#include "board/THoldingArea.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"
#include "render/TTexture.h"
#include "widgets/TImage.h"

// Collects up to four board tiles into one set and decides when that set can be submitted. A
// release on the drawer and a finished flight both end in Drop, which checks the slot and the
// suit, takes the tile from the board, fills the slot's pictures and then asks CanSubmit. The
// slots fill from 0 without gaps, so mNumTiles is both the count and the next free index. Pictures
// and buttons are looked up by name through the board's game at each use, so the board must be
// linked before ClearArea can blank them.
ZV_IMPLEMENT_WINDOW(THoldingArea, TWindow)

namespace {

// The flight's target of slot 0 on the screen, and the box each face is
// centred in, inside the drawer.
const TPoint kFirstTarget(278, 522);
const TPoint kFirstFaceBox(160, 39);
const int kFaceBoxWidth = 45;
const int kFaceBoxHeight = 69;

const char* const kJarvoBody = "tiles/blank/tile_medium_jarvo_headon";

// The tutorial level teaches three of a kind with suit 58 and four of a
// family with suit 36: each counts only in its own size.
const int kThreeOfAKindSuit = 58;
const int kFourOfAFamilySuit = 36;

// The right and bottom edges are excluded, so two areas that share an edge never both hold a
// point.
bool Holds(TWindow* window, const TPoint& screenPoint) {
    if (!window)
        return false;
    TRect r;
    window->GetWindowRect(&r);
    return screenPoint.x >= r.left && screenPoint.x < r.right && screenPoint.y >= r.top && screenPoint.y < r.bottom;
}

// The gift body's path already starts with the tile folder, while the two medium names lie below
// it and need the prefix. Speed-auction suits, 127 and up, are no antiques here and get the
// ordinary medium body.
str BodyFor(const TTile* tile) {
    if (Suit::IsJarvoTile(tile->mSuit))
        return str(kJarvoBody);
    const char* body = Suit::IsAntiqueTile(tile->mSuit) ? TTile::mTileMediumAntiqueName : TTile::mTileMediumName;
    return str(TTile::mTileFolder) + "/" + body;
}

}  // namespace

THoldingArea::THoldingArea() {}

THoldingArea::~THoldingArea() {
    // The board outlives no screen, but a board that asks after its drawer
    // must not find this one gone.
    if (mTileManager && mTileManager->mHoldingArea == this)
        mTileManager->SetHoldingArea(nullptr);
}

// Slot 2 gives (278 + 132, 522) = (410, 522). TMoveTile moves its landing on by the same pitch for
// each tile that arrived during the flight.
TPoint THoldingArea::FlightTarget(int slot) {
    return TPoint(kFirstTarget.x + kSlotPitch * slot, kFirstTarget.y);
}

// A 40 by 60 face in slot 1 lies at x = 160 + 66 + 2 = 228 and y = 39 + 4 = 43. A face larger than
// the box gets a negative offset and overhangs it on both sides.
TPoint THoldingArea::FacePosition(int slot, int w, int h) {
    return TPoint(kFirstFaceBox.x + kSlotPitch * slot + (kFaceBoxWidth - w) / 2,
                  kFirstFaceBox.y + (kFaceBoxHeight - h) / 2);
}

void THoldingArea::InitWindow() {
    ClearArea();
}

// Compares with slot 0 alone, which suffices because each tile passed this test when it was
// dropped. It does not look at the room left; Drop tests that itself.
bool THoldingArea::AmIEligible(const TTile* tile) const {
    if (!tile)
        return false;
    if (mNumTiles == 0)
        return true;
    const TTile* first = mSlots[0].tile;
    if (!first || tile->mSuit != first->mSuit)
        return false;
    return !Suit::IsAntiqueTile(tile->mSuit) || tile->mIndex == first->mIndex;
}

bool THoldingArea::CanSubmit() const {
    if (mNumTiles <= 0 || !mSlots[0].tile)
        return false;
    const TTile* first = mSlots[0].tile;
    // These two suits are settled here, before the general rules: three tiles of suit 58 pass
    // whatever their indexes, and a matching pair of it does not.
    if (mTileManager && mTileManager->InTutorialLevel()) {
        if (first->mSuit == kThreeOfAKindSuit)
            return mNumTiles == 3;
        if (first->mSuit == kFourOfAFamilySuit)
            return mNumTiles == 4;
    }
    if (Suit::IsAntiqueTile(first->mSuit)) {
        // Every copy of an antique, or none of them: a live copy left on the
        // board would be stranded.
        if (mTileManager && mTileManager->DoesContain(first))
            return false;
        // The two faces need no comparison here, since AmIEligible lets an antique join only with
        // the first tile's index.
        if (mNumTiles == 2)
            return true;
        if (mNumTiles < 3)
            return false;
        for (int i = 1; i < mNumTiles; ++i) {
            const TTile* t = mSlots[i].tile;
            if (!t || t->mSuit != first->mSuit || t->mIndex != first->mIndex)
                return false;
        }
        return true;
    }
    // An ordinary pair must show one face, but three or four need only share the suit: indexes 1
    // and 4 fail as a pair, and a third tile of any index completes the set.
    if (mNumTiles == 2)
        return mSlots[1].tile && mSlots[1].tile->mIndex == first->mIndex;
    return mNumTiles >= 3;
}

void THoldingArea::ClearArea() {
    boost::shared_ptr<TTexture> none = TTexture::Get(str(), 0);
    for (short i = 0; i < kNumSlots; ++i) {
        mSlots[i] = Selection();
        // An empty texture draws nothing and keeps the image's size, so the
        // drop area stays where the script put it.
        if (TImage* image = GetBackgroundImage(i))
            image->SetTexture(none, 1.0f);
        if (TImage* image = GetForegroundImage(i))
            image->SetTexture(none, 1.0f);
    }
    mNumTiles = 0;
    if (TWindow* submit = GetScreenChild("game_submit_button"))
        submit->SetFlags(0);
}

TWindow* THoldingArea::GetScreenChild(const char* name) const {
    TGame* game = mTileManager ? mTileManager->mGame : nullptr;
    return game ? game->GetChildWindow(str(name), -1) : nullptr;
}

TImage* THoldingArea::GetImage(const str& name) const {
    return TWindow::GetCast<TImage>(GetScreenChild(name.c_str()));
}

TImage* THoldingArea::GetBackgroundImage(short slot) const {
    return GetImage(str::getFormatted("game_set_tile_background_%d", int(slot)));
}

TImage* THoldingArea::GetForegroundImage(short slot) const {
    return GetImage(str::getFormatted("game_set_tile_image_%d", int(slot)));
}

// Filled slots are skipped, and a full drawer gives -1 because the loop never runs.
int THoldingArea::GetSlotFromPoint(const TPoint& screenPoint) const {
    for (short i = mNumTiles; i < kNumSlots; ++i) {
        if (Holds(GetBackgroundImage(i), screenPoint))
            return i;
    }
    return -1;
}

int THoldingArea::GetSlotUnder(const TPoint& screenPoint) const {
    for (short i = 0; i < kNumSlots; ++i) {
        if (Holds(GetBackgroundImage(i), screenPoint))
            return i;
    }
    return -1;
}

void THoldingArea::Drop(const TPoint& screenPoint) {
    TTileManager* board = mTileManager;
    // The point must lie on the next free slot exactly; with one tile held, a drop on slot 2 or 3
    // is ignored, which keeps the slots free of gaps.
    if (!board || mNumTiles >= kNumSlots || GetSlotFromPoint(screenPoint) != mNumTiles)
        return;
    TTile* selected = board->GetSelection();
    // Tested before the hand-over, so that a refused tile stays with the board.
    if (!selected || !AmIEligible(selected))
        return;
    TTile* tile = board->HandOverSelection();
    if (!tile)
        return;
    board->PlaySound(TTileManager::kTilePlacedSound);
    short slot = mNumTiles;
    // The cell is stored beside the tile, and the slot index is taken before the count grows.
    mSlots[slot] = Selection{tile, tile->mLayer, tile->mColumn, tile->mRow};
    ++mNumTiles;

    if (TImage* body = GetBackgroundImage(slot))
        body->SetTexture(TTexture::Get(BodyFor(tile), 0), kTileScale);
    if (TImage* face = GetForegroundImage(slot)) {
        boost::shared_ptr<TTexture> texture = TTile::GetTileFace(tile->mSuit, tile->mIndex);
        face->SetTexture(texture, kTileScale);
        if (texture) {
            // Placed by the drawer's corner, wherever the script nested it.
            TPoint at = FacePosition(slot, int(texture->GetWidth()), int(texture->GetHeight()));
            // FacePosition is relative to the drawer while SetWindowPos expects the parent's
            // coordinates, so the point goes through screen coordinates in between.
            ClientToScreen(&at);
            if (TWindow* parent = face->GetParent())
                parent->ScreenToClient(&at);
            face->SetWindowPos(at.x, at.y);
        }
    }

    // Must follow the increment, since CanSubmit counts the tile just placed.
    if (CanSubmit()) {
        TWindow* submit = GetScreenChild("game_submit_button");
        // Only the set's first moment of completeness is announced.
        if (submit && (submit->GetFlags() & 0xFF00u) == 0) {
            board->PlaySound(TTileManager::kSetsActivatedSound);
            submit->SetFlags(kVisible);
        }
        if (TWindow* inactive = GetScreenChild("game_submit_button_inactive"))
            inactive->SetFlags(0);
    }
    board->EnableUndo(board->CanUndo());
}

bool THoldingArea::OnMouseUp(const TPoint& point) {
    TPoint screen = point;
    ClientToScreen(&screen);
    Drop(screen);
    return true;
}

// A press on an empty slot is consumed without an appraisal; outside the slots, or with the
// appraisal cursor off, it is reported as unhandled.
bool THoldingArea::OnMouseDown(const TPoint& point) {
    TTileManager* board = mTileManager;
    if (!board || !board->mAppraisalMode)
        return false;
    TPoint screen = point;
    ClientToScreen(&screen);
    int slot = GetSlotUnder(screen);
    if (slot < 0)
        return false;
    if (slot < mNumTiles && mSlots[slot].tile)
        board->PromptAppraisal(mSlots[slot].tile);
    return true;
}

bool THoldingArea::OnMouseMove(const TPoint& point) {
    TGame* game = mTileManager ? mTileManager->mGame : nullptr;
    // Cleared before the slot is looked up, so moving onto an empty slot or between slots also
    // ends the last preview.
    if (game)
        game->SetPreviewTile(nullptr);
    TPoint screen = point;
    ClientToScreen(&screen);
    int slot = GetSlotUnder(screen);
    if (slot < 0)
        return false;
    if (game && slot < mNumTiles && mSlots[slot].tile)
        game->SetPreviewTile(mSlots[slot].tile);
    return true;
}
