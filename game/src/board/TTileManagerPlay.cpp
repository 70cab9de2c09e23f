// TTileManager: play: resolving a selection into a pair, the effects and texts of a match, the uncle's offer, the end and loss of a level, appraisals.
#include "board/TTileManager.h"

#include "app/Localizer.h"
#include "app/TSettings.h"
#include "board/ScoreTracker.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "screens/DialogOpener.h"
#include "screens/RAppraisal.h"
#include "screens/REndLevel.h"
#include "strings/TStringTable.h"
#include "windows/TWindowManager.h"

#include <cstdio>

const TColor TTileManager::kMoneyColour(0.81f, 0.81f, 0.08f, 1.0f);

namespace {

const char* const kEndLevelText =
    "gEndLevel = function()\tDoModal( 'scripts/endlevel.lua' );end;table.insert( gCommandQueue, gEndLevel );";
const char* const kLossText =
    "gDoModal = function()\tDoModal('scripts/loss.lua');end;table.insert( gCommandQueue, gDoModal );";

// The tutorial suits whose first pair moves the tutorial on, and the
// screen's step-seen entry of each.
struct TutorialStep {
    int suit;
    int entry;
};
const TutorialStep kPairSteps[] = {{75, 1}, {63, 2}, {73, 8}, {126, 9}};
const int kSetLessonEntry = 6;  // suit 36

str Text(const char* label) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(str(label)) : str();
}

}  // namespace

bool TTileManager::InTutorialLevel() const {
    TSettings* settings = TSettings::GetInstance();
    return mGameMode == TSettings::kModeAdventure && settings && settings->mGameState &&
           !settings->mGameState->HasTutorialLevelBeenSeen();
}

void TTileManager::RemoveSelectedTile(short i, bool orphan) {
    if (i < 0 || i >= mNumSelected || !mSelections[i].tile)
        return;
    TTile* tile = mSelections[i].tile;
    if (orphan && tile->GetParent())
        tile->GetParent()->OrphanChild(tile);
    tile->mRemoved = true;
    if (mGame && mGame->mPreviewTile == tile)
        mGame->SetPreviewTile(nullptr);
    if (!tile->mOffBoard)
        --mTilesLeft;
    DeSelectTile(i, tile);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveMouseListener(tile);
}

void TTileManager::HandleSelect(TTile* tile, bool checkFree) {
    if (!tile || mNumSelected >= kMaxSelections)
        return;
    for (short i = 0; i < mNumSelected; ++i) {
        if (mSelections[i].tile == tile) {
            DeSelectTile(i, tile);
            PlaySound(kDeselectSound);
            return;
        }
    }
    // A conveyor tile is taken at the first cell; a board tile at its own,
    // which must hold it.
    short layer = 0, column = 0, row = 0;
    if (!tile->mOffBoard) {
        layer = tile->mLayer;
        column = tile->mColumn;
        row = tile->mRow;
        if (GetTile(layer, column, row) != tile)
            return;
    }
    if (checkFree && !tile->AmIClear())
        return;
    SelectTile(tile, layer, column, row);
    if (mNumSelected != 2) {
        KillSound(kSelectSound);
        PlaySound(kSelectSound);
        return;
    }

    TTile* first = mSelections[0].tile;
    TTile* second = mSelections[1].tile;
    if (Suit::IsJarvoTile(first->mSuit) && Suit::IsJarvoTile(second->mSuit)) {
        // The uncle's dialog books his gift; the pair itself is worth nothing.
        RecordUndo(mSelections, 2, -1);
        first->OnMouseUp(TPoint(0, 0));
        second->OnMouseUp(TPoint(0, 0));
        RemoveSelectedTile(1, true);
        RemoveSelectedTile(0, true);
        PromptJarvo();
        return;
    }
    // The speed round hands over only pairs it has matched itself.
    int entry = mGameMode == TSettings::kModeSpeed ? mScoreTracker->AddSpeedScore()
                                                   : mScoreTracker->AddScore(mSelections, 2);
    if (entry < 0) {
        PlaySound(kSelectSound);
        DeSelectTile(0, first);
        return;
    }
    if (mGame) {
        for (const TutorialStep& step : kPairSteps) {
            if (first->mSuit == step.suit && !mGame->mTutorialStepDone[step.entry])
                mGame->mTutorialStepReady = true;
        }
    }
    first->OnMouseUp(TPoint(0, 0));
    second->OnMouseUp(TPoint(0, 0));
    if (mGame)
        mGame->UpdateScore();
    RecordUndo(mSelections, 2, entry);
    if (Suit::IsAntiqueTile(first->mSuit)) {
        // Both stay on the board, selected, while the level closes.
        PlayEndLevelAnim(EndTile());
        return;
    }
    FadeSelectedTile(1);
    RemoveSelectedTile(1, true);
    FadeSelectedTile(0);
    RemoveSelectedTile(0, true);
    DisplayDialogIfEnd();
}

void TTileManager::FadeSelectedTile(short i) {
    if (i < 0 || i >= mNumSelected || !mSelections[i].tile)
        return;
    TTile* tile = mSelections[i].tile;
    TPoint at(tile->mHomePos.x - 23, tile->mHomePos.y + 64);
    if (!InTutorialLevel()) {
        // Each tile of the pair shows half of its money.
        char money[64];
        snprintf(money, sizeof money, "$%.2f", mScoreTracker->GetLastScore() * 0.5);
        FloatText(str(money), at, 25);
    } else if (mGame && mGame->mTutorialStepDone[kSetLessonEntry]) {
        FloatText(Text("tutorial_exclamation_5"), at, 16);
    } else {
        FloatText(Text("tutorial_exclamation_1"), at, 25);
    }
    PlayMatchAnim(tile);
}

void TTileManager::PromptJarvo() {
    PlaySound(kUncleSound);
    int price = mGame ? mGame->mJarvoGiftCost : 0;
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    str body = table ? table->GetString(str("choosejarvo_body"), Localizer::LocalizeCurrency(price)) : str();
    DialogOpener::Open("scripts/choosejarvo.lua", "choosejarvo_body_text", body);
}

// End and loss.

void TTileManager::DisplayDialogIfEnd() {
    // The speed round decides its own end; a level already over has no loss.
    if (mGameMode == TSettings::kModeSpeed || mLevelLaunched || (mGame && mGame->mLevelOver))
        return;
    if (mTilesLeft == 0) {
        LaunchEndGame(Tile());
        return;
    }
    if (LossConditionExists())
        DialogOpener::RunLua(kLossText);
}

void TTileManager::LaunchEndGame(Tile endTile) {
    // Once per level: a second call would queue a second tally and book the
    // level twice.
    if (mLevelLaunched)
        return;
    mLevelLaunched = true;
    if (mGame)
        mGame->mLevelOver = true;
    REndLevel::mEndLevelTile = endTile;
    REndLevel::mParentGame = mGame;
    REndLevel::mScoreTracker = mScoreTracker;
    DialogOpener::RunLua(kEndLevelText);
}

// Appraisals.

void TTileManager::ResetCursor() {
    if (TSettings* settings = TSettings::GetInstance())
        settings->ResetCursor();
    mAppraisalMode = false;
}

void TTileManager::StartAppraisal() {
    if (mAppraisalMode) {
        ResetCursor();
        return;
    }
    if (mScoreTracker->GetTotalScore() < mScoreTracker->mAppraisalCost)
        return;
    if (TSettings* settings = TSettings::GetInstance())
        settings->SetCursorToMagnify();
    mAppraisalMode = true;
}

void TTileManager::PromptAppraisal(TTile* tile) {
    ResetCursor();
    RAppraisal::mAppraisalTile = tile;
    BuyAppraisal();
}

void TTileManager::BuyAppraisal() {
    ResetCursor();
    int cost = mScoreTracker->mAppraisalCost;
    if (mScoreTracker->GetTotalScore() < cost)
        return;
    if (mGame)
        ++mGame->mAppraisalsBought;
    mScoreTracker->AddScore(-cost, 1.0, kScorePurchase);
    if (mGame)
        mGame->UpdateScore();
    RAppraisal::mShouldShowValue = false;
    RAppraisal::mAppraisalType = 0;
    DialogOpener::Open("scripts/appraisal.lua");
}

void TTileManager::TakeBackCollectionSlots() {
    TSettings* settings = TSettings::GetInstance();
    if (settings && settings->mGameState)
        settings->mGameState->TakeBackCollectionSlots(mScoreTracker->GetNumberScoreOfType(kScoreCollectionSlot));
}

// Seams to the layers that come with their own parts of the game.

// The animation layer shows these once the screen has one; the observer
// sees them either way.
void TTileManager::FloatText(const str& text, const TPoint& at, unsigned size) {
    if (!mEffectObserver)
        return;
    Effect effect{Effect::kFloatText, text, at, kMoneyColour, size, nullptr};
    mEffectObserver(effect);
}

void TTileManager::PlayMatchAnim(TTile* tile) {
    if (!mEffectObserver)
        return;
    Effect effect{Effect::kMatch, str(), TPoint(), TColor(), 0, tile};
    mEffectObserver(effect);
}

// The end-of-level sequence runs once per board. Until a layer plays it,
// the level ends at once on the tile it ended on.
void TTileManager::PlayEndLevelAnim(Tile endTile) {
    if (mEndAnimStarted)
        return;
    if (mEffectObserver) {
        Effect effect{Effect::kEndLevel, str(), TPoint(), TColor(), 0, nullptr};
        mEffectObserver(effect);
    }
    mEndAnimStarted = true;
    LaunchEndGame(endTile);
}

void TTileManager::PlaySetsAnim() {
    if (!mEffectObserver)
        return;
    Effect effect{Effect::kSets, str(), TPoint(), TColor(), 0, nullptr};
    mEffectObserver(effect);
}

Tile TTileManager::EndTile() const {
    const TTile* tile = mNumSelected > 0 ? mSelections[0].tile : nullptr;
    return tile ? Tile(tile->mSuit, tile->mIndex) : Tile();
}

// The undo stack takes each move once it exists; the undo button follows it.
void TTileManager::RecordUndo(const Selection*, short, int) {}
