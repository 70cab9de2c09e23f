// TMoveTile: the task that flies a tile from the board to the set drawer's next slot and drops it there.
#pragma once
#include "tasks/TAnimTask.h"

#include <boost/shared_ptr.hpp>

class TSound;
class TTile;
class TTileManager;

// Made for a free tile of a board that has a drawer; the caller hands it to
// the screen's modal window, which owns it. It runs every 30 ms on that
// modal's clock, so a dialog on top holds it. While it flies the board's
// mTileMoving is set and tiles ignore input. It lands after about nine runs,
// selects the tile and drops it on the drawer; a tile the drawer refuses is
// deselected and put back in the draw order. It then lives on until the
// fly-to sound's whole seconds have passed since it started.
//
// The board knows its flight (mFlight): a board that goes, or clears its
// tiles, abandons it, and the task then ends at its next run touching
// nothing.
class TMoveTile : public TAnimTask {
public:
    static constexpr unsigned kRunDelay = 30;
    // The distance is covered in this many equal steps, the last one short.
    static constexpr int kSteps = 9;
    static const char* const kSoundName;

    // Sets the board's mTileMoving, plays the fly-to sound and starts from
    // the tile's home position towards the screen point.
    TMoveTile(TTile* tile, int targetX, int targetY);
    // Releases the sound; a flight that never landed lets the tiles take
    // input again.
    ~TMoveTile() override;
    bool Animate() override;

    // The board lets go of its tiles: nothing of them is touched again.
    void Abandon();

    TTile* mTile;
    int mStartX, mStartY;
    int mX, mY;
    int mTargetX, mTargetY;
    int mFrames = 0;
    int mStepX, mStepY;
    boost::shared_ptr<TSound> mSound;
    unsigned mStartTime;
    bool mArrived = false;
    int mStartCount;

private:
    void Arrive();

    TTileManager* mBoard;  // not owned; null once abandoned
    // The whole seconds of the sound, in ms: how long the task lives.
    unsigned mLifetime = 0;
};
