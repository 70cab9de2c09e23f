// The flight to the drawer on a driven clock: its steps, the drop on landing, a landing the drawer refuses, the wait for the sound, a board that goes meanwhile.
#include "DrawerRig.h"

#include "board/THoldingArea.h"
#include "board/TMoveTile.h"
#include "board/TTile.h"
#include "core/Timer.h"
#include "play/TGame.h"
#include "tasks/TTask.h"
#include "windows/TModalWindow.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using boardtest::Rig;
using drawertest::Drawer;

inline void PrintTo(const TPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

uint32_t sNow = 0;
uint32_t DrivenTimer() {
    return sNow;
}

// The engine's timer in the test's hands, taken over where it stood.
struct DrivenTime {
    DrivenTime() {
        sNow = ZvTimer();
        ZvSetTimerSource(&DrivenTimer);
    }
    ~DrivenTime() { ZvSetTimerSource(nullptr); }
};

// A free tile whose home is (100, 200).
TTile* FlyingTile(Rig& rig, int suit) {
    TTile* tile = rig.Place({0, 10, 4}, suit, 0);
    tile->mHomePos = TPoint(100, 200);
    tile->SetWindowPos(100, 200);
    return tile;
}

// One run of the screen's tasks 30 ms on.
void RunOnce(Rig& rig) {
    sNow += TMoveTile::kRunDelay;
    rig.mModal->DoModalProcess(TTask::kLogicPass);
}

void SecondaryClick(TTile* tile) {
    EXPECT_TRUE(tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonDown));
}

}  // namespace

TEST(DrawerFlight, ATileFliesInNineStepsLandsInTheNextSlotAndTheTaskWaitsForItsSound) {
    const struct {
        double seconds;
        int lastRun;  // the run after which the task is gone
    } sounds[] = {
        {1.4, 34},  // 1,000 ms: the first run at or past it
        {2.3, 67},  // 2,000 ms
        {0.6, 11},  // under a second: gone on landing
    };
    std::vector<TPoint> expected;
    for (int k = 1; k <= 9; ++k)
        expected.push_back(TPoint(100 + 19 * k, 200 + 35 * k));
    expected.push_back(TPoint(278, 522));
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.seconds);
        boardtest::WithBoard(drawertest::DrawerFiles(sound.seconds), [&](TPlatform*, TWindowManager*, Rig& rig) {
            Drawer d(rig);
            rig.mModal->GetClock().Start();
            DrivenTime time;
            TTile* tile = FlyingTile(rig, 12);
            SecondaryClick(tile);
            TMoveTile* flight = rig.mBoard->mFlight;
            ASSERT_NE(flight, nullptr);
            EXPECT_EQ(flight->mStepX, 19);
            EXPECT_EQ(flight->mStepY, 35);
            EXPECT_TRUE(rig.mBoard->mTileMoving);
            EXPECT_EQ(rig.TakeSounds(), "");
            std::vector<TPoint> path;
            for (int run = 1; run <= 10; ++run) {
                RunOnce(rig);
                path.push_back(TPoint(tile->GetRect().left, tile->GetRect().top));
                EXPECT_EQ(rig.mGame->GetChildren().front(), tile) << "flies in front of everything";
            }
            EXPECT_EQ(path, expected);
            EXPECT_EQ(d.mDrawer->mNumTiles, 0) << "not landed before the run that finds it there";
            RunOnce(rig);
            EXPECT_EQ(d.mDrawer->mNumTiles, 1);
            EXPECT_EQ(d.mDrawer->mSlots[0].tile, tile);
            EXPECT_TRUE(tile->mRemoved);
            EXPECT_EQ(TPoint(tile->GetRect().left, tile->GetRect().top), TPoint(100, 200)) << "home again";
            EXPECT_FALSE(rig.mBoard->mTileMoving);
            EXPECT_EQ(rig.mBoard->mNumSelected, 0);
            EXPECT_EQ(rig.TakeSounds(), "play tileplaced");
            for (int run = 12; run < sound.lastRun; ++run)
                RunOnce(rig);
            if (sound.lastRun > 11) {
                EXPECT_EQ(rig.mBoard->mFlight, flight) << "still waiting for the sound";
                RunOnce(rig);
            }
            EXPECT_EQ(rig.mBoard->mFlight, nullptr) << "the task has ended";
        });
    }
}

TEST(DrawerFlight, ALandingTheDrawerRefusesDeselectsTheTileAndPutsItBackInTheDrawOrder) {
    boardtest::WithBoard(drawertest::DrawerFiles(), [](TPlatform*, TWindowManager*, Rig& rig) {
        Drawer d(rig);
        rig.mModal->GetClock().Start();
        DrivenTime time;
        TTile* tile = FlyingTile(rig, 12);
        // Further left, so drawn in front of the flying tile.
        TTile* other = rig.Place({0, 2, 4}, 30, 0);
        rig.Place({0, 6, 4}, 1, 0);
        rig.mBoard->RefreshTiles();
        const std::list<TWindow*> order = rig.mGame->GetChildren();
        SecondaryClick(tile);
        TMoveTile* flight = rig.mBoard->mFlight;
        ASSERT_NE(flight, nullptr);
        RunOnce(rig);
        RunOnce(rig);
        // Meanwhile a tile of another family reaches the drawer.
        ASSERT_TRUE(drawertest::DropInto(rig, d.mDrawer, other, 0));
        rig.TakeSounds();
        for (int run = 0; run < 9; ++run)
            RunOnce(rig);
        EXPECT_EQ(flight->mTargetX, 278 + 66) << "the landing moved on by the tile that came first";
        EXPECT_EQ(d.mDrawer->mNumTiles, 1);
        EXPECT_FALSE(tile->mRemoved);
        EXPECT_FALSE(tile->mSelected);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_FALSE(rig.mBoard->mTileMoving);
        EXPECT_EQ(TPoint(tile->GetRect().left, tile->GetRect().top), TPoint(100, 200));
        EXPECT_EQ(rig.TakeSounds(), "play deselect");
        std::list<TWindow*> before = order;
        before.remove(other);
        EXPECT_EQ(rig.mGame->GetChildren(), before) << "back in its place in the draw order";
    });
}

TEST(DrawerFlight, ABoardThatClearsItsTilesMeanwhileEndsTheFlight) {
    boardtest::WithBoard(drawertest::DrawerFiles(), [](TPlatform*, TWindowManager*, Rig& rig) {
        Drawer d(rig);
        rig.mModal->GetClock().Start();
        DrivenTime time;
        SecondaryClick(FlyingTile(rig, 12));
        RunOnce(rig);
        ASSERT_NE(rig.mBoard->mFlight, nullptr);
        rig.mBoard->ClearLayout(true);
        EXPECT_EQ(rig.mBoard->mFlight, nullptr);
        EXPECT_FALSE(rig.mBoard->mTileMoving) << "tiles take input again";
        // The abandoned task ends at its next run, touching nothing.
        RunOnce(rig);
        EXPECT_EQ(d.mDrawer->mNumTiles, 0);
        // A second flight cannot start while one flies.
        TTile* first = FlyingTile(rig, 12);
        TTile* second = rig.Place({0, 20, 4}, 12, 1);
        SecondaryClick(first);
        TMoveTile* flight = rig.mBoard->mFlight;
        rig.mBoard->SendToDrawer(second);
        EXPECT_EQ(rig.mBoard->mFlight, flight);
    });
}
