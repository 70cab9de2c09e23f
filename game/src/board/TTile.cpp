// TTile: the tile window: loading body and face, drawing, hover, press, drag, drop and secondary clicks.
#include "board/TTile.h"

#include "app/TSettings.h"
#include "board/Suit.h"
#include "board/TTileManager.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "render/TBegin2d.h"
#include "render/TTexture.h"
#include "screens/RAppraisal.h"
#include "windows/TWindowManager.h"

#include <cstdlib>
#include <cstring>

namespace {

TWindowManager* Manager() {
    return TWindowManager::GetInstance();
}

// The unfinished tutorial level of the current player; false without one,
// so tools and tests without a profile see no tutorial limits.
bool InTutorialLevel() {
    TSettings* settings = TSettings::GetInstance();
    return settings && settings->mGameState && !settings->mGameState->HasTutorialLevelBeenSeen();
}

str BodyPath(const char* body) {
    return str(TTile::mTileFolder) + str("/") + str(body);
}

}  // namespace

TTile::TTile(TTileManager* board, int suit, int index, bool offBoard)
    : TImage(true), mTileManager(board), mSuit(suit), mIndex(index), mOffBoard(offBoard) {
    DeSelect();
}

TTile::~TTile() {
    // The appraisal dialog is handed a tile to read when it opens; a tile
    // that goes first leaves it none rather than a dangling one.
    if (RAppraisal::mAppraisalTile == this)
        RAppraisal::mAppraisalTile = nullptr;
}

void TTile::Init(TWindowStyle& style) {
    TWindow::Init(style);
}

TGame* TTile::Game() const {
    return mTileManager ? mTileManager->mGame : nullptr;
}

// Looks.

const char* TTile::RestingBody() const {
    if (mSuit >= 78)
        return mTileAntiqueName;
    if (Suit::IsJarvoTile(mSuit))
        return mTileJarvoName;
    return mTileOffName;
}

const char* TTile::LitBody() const {
    if (mSuit >= 78)
        return mTileAntiqueOnName;
    if (Suit::IsJarvoTile(mSuit))
        return mTileJarvoOnName;
    return mTileOnName;
}

void TTile::InitTile(const char* body) {
    mFace = GetTileFace(mSuit, mIndex);
    mFaceScale = kFaceScale;
    if (InTutorialLevel() && (strcmp(body, mTileHintName) == 0 || strcmp(body, mTileAntiqueHintName) == 0))
        mKeepHint = true;
    if (mKeepHint) {
        if (strcmp(body, mTileOffName) == 0)
            body = mTileHintName;
        else if (strcmp(body, mTileAntiqueName) == 0)
            body = mTileAntiqueHintName;
    }
    mBackground = TTexture::Get(BodyPath(body), 0);
    if (mBackground)
        SetWindowSize(mBackground->GetWidth(), mBackground->GetHeight());
    if (TWindowManager* manager = Manager())
        manager->InvalidateScreen();
}

void TTile::InitTile() {
    InitTile(RestingBody());
}

void TTile::InitMediumTile() {
    mFace = GetTileFace(mSuit, mIndex);
    mBackground = TTexture::Get(BodyPath(Suit::IsSpeedTile(mSuit) ? mTileMediumAntiqueName : mTileMediumName), 0);
    if (mBackground)
        SetWindowSize(mBackground->GetWidth(), mBackground->GetHeight());
    if (TWindowManager* manager = Manager())
        manager->InvalidateScreen();
}

void TTile::Select(bool selected) {
    mSelected = selected;
    InitTile(LitBody());
}

void TTile::DeSelect() {
    mSelected = false;
    InitTile(RestingBody());
    if (TWindowManager* manager = Manager())
        manager->RemoveMouseListener(this);
}

bool TTile::AmIClear() const {
    if (mRemoved || !mTileManager)
        return false;
    return mTileManager->IsSlotClear(mLayer, mColumn, mRow);
}

void TTile::Draw() {
    if (mRemoved || !mFace || !mBackground)
        return;
    TBegin2d begin;
    float w = float(mBackground->GetWidth());
    float h = float(mBackground->GetHeight());
    mBackground->DrawSprite(w / 2, h / 2, mAlpha, 1.0f, 0.0f, 0);
    // The face sits on the body's raised top, up and to the right.
    if (mOffBoard)
        mFace->DrawSprite(w / 2, h / 2, mAlpha, 1.0f, 0.0f, 0);
    else
        mFace->DrawSprite(w / 2 + 3, h / 2 - 3, mAlpha, mFaceScale, 0.0f, 0);
}

// The tutorial level.

bool TTile::HeldByTutorial() const {
    TGame* game = Game();
    if (!mTileManager || mTileManager->mGameMode != TSettings::kModeAdventure || !InTutorialLevel())
        return false;
    auto before = [game](const char* key) { return !game || !game->IsTutorialQueued(key); };
    return (mSuit == 58 && before("tutorial_threeofakind")) || (mSuit == 36 && before("tutorial_fourofafamily")) ||
           (mSuit == 73 && before("tutorial_hintpair"));
}

// Pointer.

bool TTile::OnMouseDown(const TPoint& point) {
    TTileManager* board = mTileManager;
    if (!board || board->mTileMoving)
        return true;
    bool free = !mRemoved && board->IsSlotClear(mLayer, mColumn, mRow);
    bool speed = board->mGameMode == TSettings::kModeSpeed;
    // A press arms a drag whatever the click itself decides below.
    if (free && !board->mAppraisalMode && !speed) {
        mPressed = true;
        mPressPoint = point;
    }
    if (speed) {
        if (!mOffBoard) {
            if (TGame* game = Game())
                game->HandleSpeedTileMatch(this);
        }
        return true;
    }
    if (board->mAppraisalMode) {
        board->PromptAppraisal(this);
        return true;
    }
    if (!board->HandleClickForSet(this) || !free) {
        board->PlaySound(TTileManager::kNegativeSound);
        return true;
    }
    int inDrawer = board->GetDrawerCount();
    if (inDrawer > 3)
        return true;
    // An antique the board holds three or four of is collected, not paired.
    if (Suit::IsAntiqueTile(mSuit) && board->IsMoreThanTwo(this) && board->DrawerAccepts(this))
        return true;
    // While a set is being gathered, clicks select no pairs.
    if (inDrawer >= 1)
        return true;
    if (board->mNumSelected >= 1 && board->mGameMode == TSettings::kModeAdventure && InTutorialLevel()) {
        TGame* game = Game();
        bool held = mSuit == 58 || (mSuit == 73 && !(game && game->IsTutorialQueued("tutorial_hintpair")));
        if (held) {
            board->DeSelectAll();
            return true;
        }
    }
    board->HandleSelect(this, true);
    return true;
}

bool TTile::StartDragPast(const TPoint& point) {
    if (mDragging || !mPressed || !mPressPoint)
        return false;
    if (std::abs(point.x - mPressPoint->x) <= kDragThreshold || std::abs(point.y - mPressPoint->y) <= kDragThreshold)
        return false;
    mDragging = true;
    // A listener receives every pointer event, wherever the pointer goes.
    if (TWindowManager* manager = Manager())
        manager->AddMouseListener(this);
    SetWindowDepth(kDepthFront);
    return true;
}

bool TTile::OnMouseMove(const TPoint& point) {
    TTileManager* board = mTileManager;
    if (!board || board->mTileMoving)
        return true;
    if (mDragging) {
        TPoint screen = point;
        ClientToScreen(&screen);
        SetWindowPos(screen.x - kDragGrip, screen.y - kDragGrip);
        return true;
    }
    if (StartDragPast(point))
        return true;
    if (point.x < 0 || point.x > int(GetWindowWidth()) || point.y < 0 || point.y > int(GetWindowHeight())) {
        OnMouseLeave();
        return true;
    }
    // A tile nothing lies over listens, so that it sees the pointer leave.
    if (board->IsCompletelyVisible(mLayer, mColumn, mRow)) {
        if (TWindowManager* manager = Manager())
            manager->AddMouseListener(this);
    }
    if (!mRemoved && board->IsSlotClear(mLayer, mColumn, mRow) && !mSelected && !mHighlighted && !mOffBoard) {
        mHighlighted = true;
        board->PlaySound(TTileManager::kRolloverSound);
        InitTile(LitBody());
    }
    if (mFace) {
        if (TGame* game = Game())
            game->SetPreviewTile(this);
    }
    return true;
}

bool TTile::OnMouseLeave() {
    TWindowManager* manager = Manager();
    if (!mDragging && manager)
        manager->RemoveMouseListener(this);
    if (mHighlighted && !mSelected)
        InitTile(RestingBody());
    mHighlighted = false;
    if (TGame* game = Game())
        game->SetPreviewTile(nullptr);
    // Left with the button held: the drag starts when the press lay far
    // enough inside; otherwise the press is over, since its release goes
    // to another window. Nothing else of a move happens after the pointer left.
    if (mPressed && mPressPoint && !mDragging && !StartDragPast(TPoint(0, 0))) {
        mPressed = false;
        mPressPoint.reset();
    }
    return true;
}

bool TTile::OnMouseUp(const TPoint& point) {
    TTileManager* board = mTileManager;
    if (mDragging && board) {
        mDragging = false;
        if (TWindowManager* manager = Manager())
            manager->RemoveMouseListener(this);
        TPoint screen = point;
        ClientToScreen(&screen);
        // Home first: whatever the drop decides, the tile is back in place.
        SetWindowPos(mHomePos.x, mHomePos.y);
        if (!HeldByTutorial()) {
            if (!mSelected)
                board->HandleSelect(this, true);
            board->DropOnDrawer(screen);
        }
        board->DeSelectAll();
        board->RefreshTiles();
    }
    mPressed = false;
    mPressPoint.reset();
    return true;
}

bool TTile::OnExtendedMouseEvent(const TPoint& point, TMouseCodes::ExtendedMouseEvents event) {
    TTileManager* board = mTileManager;
    if (!board)
        return false;
    if (board->mAppraisalMode || board->mTileMoving || board->mGameMode == TSettings::kModeSpeed)
        return true;
    if (HeldByTutorial()) {
        board->DeSelectAll();
        return true;
    }
    if (event != TMouseCodes::kSecondaryButtonDown)
        return false;
    if (!AmIClear()) {
        board->PlaySound(TTileManager::kNegativeSound);
        return false;
    }
    board->ClearSelections();
    if (board->GetDrawerCount() > 3) {
        board->PlaySound(TTileManager::kNegativeSound);
        return false;
    }
    if (board->DrawerAccepts(this)) {
        OnMouseUp(point);
        board->SendToDrawer(this);
    } else {
        board->PlaySound(TTileManager::kNegativeSound);
    }
    return true;
}
