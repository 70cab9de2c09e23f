// TGame: the in-game screen's window: the host of the round's board, its fields, dealing the board and the name of the next round's layout.
#pragma once
#include "core/str.h"
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class GameState;
class Layout;
class TAnimationLayer;
class TSound;
class TTexture;
class TTile;
class TTileManager;

class TGame;
ZV_DECLARE_FACTORY(TGame, TWindow)

// The window of one round ("GameWindow"): the board's tiles are its
// children. So far it hosts a board and deals it from the round's layout;
// the rest of the round's set-up, the per-frame task, tutorials and preview
// come later, and until then the operations the board and its tiles call on
// it do nothing.
class TGame : public TWindow {
public:
    // The most tiles a speed round's conveyor brings.
    static constexpr int kMaxConveyorTiles = 1330;

    TGame();
    ZV_DECLARE_CLASS()
    // Deletes the board (its tiles with it) and the layout.
    ~TGame() override;

    // The child "animationlayer" as an animation layer; null until the
    // layer exists.
    TAnimationLayer* GetAnimationLayer();

    // Fills the board from the round's layout: the tutorial round's fixed
    // tiles, the layout named by gCurrentLayoutName, or with no name the
    // built-in pyramid. False when there is nothing to play (the file
    // cannot be read, holds no tile, or its size is refused by the deck):
    // the round is then over without anything booked, the caller skips the
    // end-of-level test, and the closing of 'game' with a notice is queued.
    bool SetUpLayout();

    // Called by the board's tiles; each does nothing for now.
    // A speed round's click on a board tile.
    void HandleSpeedTileMatch(TTile* tile);
    // Moves the displayed score towards the ledger's total.
    void UpdateScore();
    // The tile the preview panel shows (null: the location); kept, not shown yet.
    void SetPreviewTile(TTile* tile);
    // Whether the round has queued the tutorial of that key; none is queued
    // until the tutorials exist.
    bool IsTutorialQueued(const char* key) const;

    // The layout file the next round deals; "" deals the built-in pyramid.
    // Set for adventure and speed rounds, by the layout market and by the
    // editor's save; the editor opens it when it is set up.
    static str gCurrentLayoutName;

    // The round's state, read and written by the board and the screen.
    TTile* mPreviewTile = nullptr;
    TTileManager* mTileManager = nullptr;  // owned
    uint32_t mLastTime = 0;                // ms, the top modal clock at the last update
    Layout* mLayout = nullptr;             // owned
    GameState* mGameState = nullptr;       // the settings' progress, not owned
    bool mInitialised = false;
    int32_t mShownScore = 0;
    int32_t mScoreStep = 0;
    bool mTutorialStepReady = false;
    bool mTutorialStepDone[10] = {};
    bool mIsTutorialRound = false;
    int32_t mFramesSinceTutorial = 0;
    boost::shared_ptr<TSound> mSpeedMusic;
    boost::shared_ptr<TSound> mEndgameMusic;
    TTile* mConveyorTiles[kMaxConveyorTiles] = {};
    boost::shared_ptr<TTexture> mBackground;
    boost::shared_ptr<TTexture> mBackgroundReveal;
    int32_t mTime = 0;  // ms: elapsed, or left in a speed round
    bool mLevelOver = false;
    bool mOptionsSliding = false;
    int16_t mConveyorCount = 0;
    int32_t mLaneLeft = 0;
    int32_t mLaneRight = 0;
    int32_t mSpawnInterval = 0;
    int16_t mConveyorFirst = 0;
    int16_t mConveyorEnd = 0;
    int32_t mLastSpawnTime = 0;
    int32_t mSpawnX = 0;
    int32_t mSpawnY = 0;
    int32_t mConveyorStep = 0;
    int32_t mTimeLimit = 0;
    int32_t mJarvoGiftCost = 0;
    double mJarvoBadIdeaPercentage = 0;
    double mJarvoTreasurePercentage = 0;
    int32_t mSecondRemainingValue = 0;
    int32_t mShufflesBought = 0;
    int32_t mAppraisalsBought = 0;
    int32_t mHintsBought = 0;
};
