// The tile window: pointer sequences through the window manager with the board's sounds, bodies by kind and hint, the modes and the tutorial level's limits.
#include "BoardRig.h"

#include "app/TSettings.h"
#include "board/TTile.h"
#include "platform/TEvent.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "render/TTexture.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using boardtest::Mouse;
using boardtest::Rig;
using boardtest::WithBoard;

// Sits outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of TPoint itself. Inside the unnamed namespace a failed EXPECT_EQ on
// points would not find it.
inline void PrintTo(const TPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// The tile asked about: free, nothing over it.
const boardtest::Cell kTileCell = {0, 10, 4};
// Where the corner of a tile at kTileCell comes to lie in window coordinates. The pointer test
// asserts it before using it; the literal (230, 200) in the later tests is 18 right and 16 down of
// it, inside the tile.
const TPoint kHome(212, 184);

// Compares texture pointers, not pictures, so it relies on TTexture::Get handing out the same
// object for the same name. A tile without a background counts as showing nothing, which keeps two
// null textures from passing as a match.
bool Shows(const TTile* tile, const char* body) {
    return tile->mBackground && tile->mBackground == TTexture::Get(str(TTile::mTileFolder) + "/" + body, 0);
}

// Writes straight into the game state held by the settings object, so that object must exist. The
// value stays for later cases in the same run, which is why each case that depends on it sets it
// again.
void SetTutorialSeen(bool seen) {
    TSettings::GetInstance()->mGameState->mTutorialSeen = seen;
}

// One pointer step at an offset from a point: a move, a press or a release.
struct Step {
    char what;  // 'm', 'd', 'u'
    // Measured from the origin given to Play, not from the step before: {'m', 80, 0} followed by
    // {'m', 81, 0} moves the pointer by one pixel.
    int dx, dy;
};

// Sends the steps in order and notes in heldAt where the watched tile stands just before a
// release. Without a 'u' step heldAt is left as it was; with several, the last one counts.
void Play(TWindowManager* manager, TPoint origin, const std::vector<Step>& steps, TTile* watched,
         std::optional<TPoint>* heldAt) {
    for (const Step& s : steps) {
        int x = origin.x + s.dx, y = origin.y + s.dy;
        // Must be read before the release is sent, because the release returns a dragged tile to
        // its home place and the dragged position would be lost.
        if (s.what == 'u')
            *heldAt = TPoint(watched->GetRect().left, watched->GetRect().top);
        int type = s.what == 'm' ? TEvent::kMouseMove : s.what == 'd' ? TEvent::kMouseDown : TEvent::kMouseUp;
        Mouse(manager, type, x, y, s.what == 'm' ? 0 : 1);
    }
}

}  // namespace

// Each case is played on a fresh pair of tiles on one shared board. The first cases fix where a
// drag starts: 10 right is no drag although it is farther in a straight line (100 squared) than 6
// right and 6 down (72 squared), which is one. Straight-line distance is therefore not the
// measure.
TEST(TileWindowPointer, SequencesSelectDragDropAndSoundAsAPlayerExpects) {
    const TPoint inside(20, 20);
    const struct {
        const char* what;
        TPoint pressAt;  // in the tile
        std::vector<Step> steps;
        // While dragged, the corner is expected 25 pixels left of and above the pointer, not the
        // 20 of the press: a pointer at (262, 244) gives (237, 219). The move that only starts the
        // drag leaves the tile at home, so the 6 and 6 case expects kHome.
        std::optional<TPoint> heldAt;  // the tile's corner just before the release
        // A click leaves the tile selected, while a completed drag deselects it again, so this is
        // 1 for clicks and 0 for drags.
        int selected;
        // The sounds in the order they were asked for, joined into one string, so a missing, extra
        // or swapped sound fails the case.
        const char* sounds;
    } cases[] = {
        {"press and release in place", inside, {{'m', 0, 0}, {'d', 0, 0}, {'u', 0, 0}}, kHome, 1,
         "play rollover, kill select, play select"},
        {"10 right is no drag", inside, {{'m', 0, 0}, {'d', 0, 0}, {'m', 10, 0}, {'u', 10, 0}}, kHome, 1,
         "play rollover, kill select, play select"},
        {"5 right and 6 down is no drag", inside, {{'m', 0, 0}, {'d', 0, 0}, {'m', 5, 6}, {'u', 5, 6}}, kHome, 1,
         "play rollover, kill select, play select"},
        {"6 right and 6 down starts a drag", inside, {{'m', 0, 0}, {'d', 0, 0}, {'m', 6, 6}, {'u', 6, 6}}, kHome, 0,
         "play rollover, kill select, play select, play deselect"},
        {"a dragged tile follows with its grip", inside,
         {{'m', 0, 0}, {'d', 0, 0}, {'m', 6, 6}, {'m', 30, 40}, {'u', 30, 40}},
         TPoint(232 + 30 - 25, 204 + 40 - 25), 0, "play rollover, kill select, play select, play deselect"},
        {"a drop back home", inside, {{'m', 0, 0}, {'d', 0, 0}, {'m', 30, 30}, {'m', 0, 0}, {'u', 0, 0}},
         TPoint(232 - 25, 204 - 25), 0, "play rollover, kill select, play select, play deselect"},
        {"leaving with the button held drags, released outside", inside,
         {{'m', 0, 0}, {'d', 0, 0}, {'m', 100, 0}, {'u', 100, 0}}, TPoint(232 + 100 - 25, 204 - 25), 0,
         "play rollover, kill select, play select, play deselect"},
        // Pressed 3 pixels inside the corner: leaving starts no drag and ends
        // the press, so coming back with the button up drags nothing.
        {"leaving near the corner ends the press", TPoint(3, 3),
         {{'m', 0, 0}, {'d', 0, 0}, {'m', -10, -10}, {'m', -11, -10}, {'u', -11, -10}, {'m', 10, 10}, {'m', 11, 10}},
         TPoint(212, 184), 1, "play rollover, kill select, play select"},
        {"moving on to the next free tile", inside, {{'m', 0, 0}, {'m', 80, 0}, {'m', 81, 0}, {'u', 81, 0}},
         kHome, 0, "play rollover, play rollover"},
    };
    WithBoard([&](TPlatform*, TWindowManager* manager, Rig& rig) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TTile* tile = rig.Place(kTileCell);
            // Four columns away leaves the place at column 12 empty, so both tiles are free; the
            // pointer reaches this one 80 pixels right of the press point.
            TTile* next = rig.Place({0, 14, 4});
            // The steps are given relative to kHome, so with another home place they would miss
            // the tile. A failure here leaves the lambda and skips the remaining cases too.
            ASSERT_EQ(tile->mHomePos, kHome);
            std::optional<TPoint> heldAt;
            Play(manager, TPoint(kHome.x + c.pressAt.x, kHome.y + c.pressAt.y), c.steps, tile, &heldAt);
            // Compares optionals: a sequence that sent no release would leave heldAt empty and
            // fail against a point.
            EXPECT_EQ(heldAt, c.heldAt);
            // However the sequence ended, no trace of the press or drag may remain, or the next
            // pointer move would carry on with it.
            EXPECT_FALSE(tile->mDragging);
            EXPECT_FALSE(tile->mPressed);
            EXPECT_FALSE(tile->mPressPoint);
            EXPECT_EQ(TPoint(tile->GetRect().left, tile->GetRect().top), kHome) << "back home";
            EXPECT_EQ(rig.mBoard->mNumSelected, c.selected);
            EXPECT_EQ(rig.TakeSounds(), c.sounds);
            // Only here does the pointer end over the neighbour, so only here is the handover
            // checked: the first tile goes back to its rest body and the second is lit. The
            // release without a press selects neither.
            if (std::string(c.what) == "moving on to the next free tile") {
                EXPECT_FALSE(tile->mHighlighted);
                EXPECT_TRUE(Shows(tile, TTile::mTileOffName));
                EXPECT_TRUE(next->mHighlighted);
            }
            // Out of the way for the next case.
            Mouse(manager, TEvent::kMouseMove, 790, 590);
            // The selection list holds tile pointers, so it is emptied before the tiles themselves
            // are cleared away.
            rig.mBoard->ClearSelections();
            rig.mBoard->ClearLayout(true);
            // Taking the sounds also empties the record, so whatever the cleanup played does not
            // show up in the next case.
            rig.TakeSounds();
        }
    });
}

TEST(TileWindowPointer, HoverLightsOnlyFreeTilesAndTheirBodyByKind) {
    const struct {
        int suit;
        const char* rest;
        const char* lit;
    } kinds[] = {
        {1, TTile::mTileOffName, TTile::mTileOnName},
        {80, TTile::mTileAntiqueName, TTile::mTileAntiqueOnName},
        {0, TTile::mTileJarvoName, TTile::mTileJarvoOnName},
    };
    WithBoard([&](TPlatform*, TWindowManager* manager, Rig& rig) {
        for (const auto& k : kinds) {
            TTile* tile = rig.Place(kTileCell, k.suit, 0);
            EXPECT_TRUE(Shows(tile, k.rest)) << k.suit;
            Mouse(manager, TEvent::kMouseMove, 230, 200);
            EXPECT_TRUE(tile->mHighlighted) << k.suit;
            EXPECT_TRUE(Shows(tile, k.lit)) << k.suit;
            // The preview follows the hover: set on entering and null again on leaving, so it no
            // longer points at the tile when the layout is cleared below.
            EXPECT_EQ(rig.mGame->mPreviewTile, tile);
            Mouse(manager, TEvent::kMouseMove, 790, 590);
            EXPECT_FALSE(tile->mHighlighted) << k.suit;
            EXPECT_TRUE(Shows(tile, k.rest)) << k.suit;
            EXPECT_EQ(rig.mGame->mPreviewTile, nullptr);
            // One sound for the whole visit: entering plays it, leaving is silent.
            EXPECT_EQ(rig.TakeSounds(), "play rollover") << k.suit;
            rig.mBoard->ClearLayout(true);
        }
        // Blocked on both sides: hovering changes nothing; pressing says no.
        rig.Place({0, 8, 4});
        TTile* blocked = rig.Place(kTileCell);
        rig.Place({0, 12, 4});
        Mouse(manager, TEvent::kMouseMove, 230, 200);
        // A second move within the same tile, so that neither entering it nor moving on inside it
        // may light it.
        Mouse(manager, TEvent::kMouseMove, 231, 200);
        EXPECT_FALSE(blocked->mHighlighted);
        EXPECT_TRUE(Shows(blocked, TTile::mTileOffName));
        EXPECT_EQ(rig.TakeSounds(), "");
        Mouse(manager, TEvent::kMouseDown, 231, 200, 1);
        Mouse(manager, TEvent::kMouseUp, 231, 200, 1);
        EXPECT_FALSE(blocked->mPressed);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        // The refusal sounds once, although both a press and a release were sent.
        EXPECT_EQ(rig.TakeSounds(), "play negative");
    });
}

TEST(TileWindowPointer, ClickingASelectedTileDeselectsItAndTheFifthIsIgnored) {
    WithBoard([](TPlatform*, TWindowManager* manager, Rig& rig) {
        // An antique pair stays selected while the level ends, so two more
        // tiles join it and a fifth finds the list full.
        std::vector<TTile*> tiles;
        // Columns 2, 6, 10, 14 and 18 leave a gap between neighbours, so all five tiles are free.
        // The first two are of suit 80, the other three of suit 1.
        for (int c = 2; c <= 18; c += 4)
            tiles.push_back(rig.Place({0, c, 4}, c <= 6 ? 80 : 1));
        // Moves onto the tile before pressing, as a real pointer would, and takes the place from
        // the tile's current rectangle.
        auto click = [&](TTile* t) {
            TPoint at(t->GetRect().left + 20, t->GetRect().top + 20);
            Mouse(manager, TEvent::kMouseMove, at.x, at.y);
            Mouse(manager, TEvent::kMouseDown, at.x, at.y, 1);
            Mouse(manager, TEvent::kMouseUp, at.x, at.y, 1);
        };
        click(tiles[0]);
        EXPECT_TRUE(tiles[0]->mSelected);
        EXPECT_TRUE(Shows(tiles[0], TTile::mTileAntiqueOnName));
        click(tiles[0]);
        EXPECT_FALSE(tiles[0]->mSelected);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        // The second click adds only the deselect sound: the pointer had not left the tile, so
        // there is no second rollover.
        EXPECT_EQ(rig.TakeSounds(), "play rollover, kill select, play select, play deselect");
        for (TTile* t : tiles)
            click(t);
        EXPECT_EQ(rig.mBoard->mNumSelected, 4);
        EXPECT_FALSE(tiles[4]->mSelected);
        // GetSelection gives the latest tile of the list, the fourth and not the refused fifth,
        // while entry 0 remains the first one clicked, together with its column.
        EXPECT_EQ(rig.mBoard->GetSelection(), tiles[3]);
        EXPECT_EQ(rig.mBoard->mSelections[0].tile, tiles[0]);
        EXPECT_EQ(rig.mBoard->mSelections[0].column, 2);
        rig.mBoard->DeSelectAll();
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_FALSE(tiles[0]->mSelected);
        // The pointer still rests on the fifth tile, so no hover lights this one and it must show
        // its rest body.
        EXPECT_TRUE(Shows(tiles[0], TTile::mTileAntiqueName));
    });
}

TEST(TileWindowPointer, SecondaryClicksWithoutADrawerSayNoAndLetTheEventGoOn) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        TTile* tile = rig.Place(kTileCell);
        rig.mBoard->SelectTile(tile, 0, 10, 4);
        // A drawer that is not there accepts nothing: the selection is
        // cleared and the click refused, though handled.
        EXPECT_TRUE(tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonDown));
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_EQ(rig.TakeSounds(), "play negative");
        EXPECT_FALSE(tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonUp));
        EXPECT_EQ(rig.TakeSounds(), "");
        // One layer up and half a tile to the right, this overlaps the tile, which is then no
        // longer free. The refusal sounds the same as before, but the event is now passed on.
        TTile* cover = rig.Place({1, 11, 4});
        EXPECT_FALSE(tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonDown));
        EXPECT_EQ(rig.TakeSounds(), "play negative");
        // The tile must be free again, or the silence in appraisal mode could not be told from a
        // blocked tile's answer.
        rig.Remove(cover);
        rig.mBoard->mAppraisalMode = true;
        EXPECT_TRUE(tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonDown));
        EXPECT_EQ(rig.TakeSounds(), "") << "appraisal mode ignores it";
    });
}

TEST(TileWindowModes, ConveyorCarrierMovingAndAppraisalTilesTakeNoInput) {
    WithBoard([](TPlatform*, TWindowManager* manager, Rig& rig) {
        // A conveyor tile of the speed round: never lit, clicks do nothing.
        TTile* conveyor = new TTile(rig.mBoard, 1, 0, true);
        conveyor->InitMediumTile();
        EXPECT_EQ(conveyor->GetWindowWidth(), 50u);
        EXPECT_TRUE(Shows(conveyor, TTile::mTileMediumName));
        conveyor->SetWindowPos(600, 400);
        rig.mGame->AdoptChild(conveyor, true);
        rig.mBoard->mGameMode = TSettings::kModeSpeed;
        Mouse(manager, TEvent::kMouseMove, 620, 420);
        Mouse(manager, TEvent::kMouseDown, 620, 420, 1);
        Mouse(manager, TEvent::kMouseUp, 620, 420, 1);
        EXPECT_FALSE(conveyor->mHighlighted);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_EQ(rig.TakeSounds(), "");
        // Moves the pointer off the conveyor tile before it is taken out and deleted, so that it
        // is no longer the window under the pointer.
        Mouse(manager, TEvent::kMouseMove, 790, 590);
        // Taken out of the tree before the delete, so the game window keeps no pointer to a
        // deleted child.
        rig.mGame->OrphanChild(conveyor);
        delete conveyor;

        // A speed round's board tile goes to the screen: no press, no selection.
        TTile* tile = rig.Place(kTileCell);
        Mouse(manager, TEvent::kMouseDown, 230, 200, 1);
        EXPECT_FALSE(tile->mPressed);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        // Each press is released before the mode is changed, so no half-finished click carries
        // over into the next part.
        Mouse(manager, TEvent::kMouseUp, 230, 200, 1);
        rig.mBoard->mGameMode = TSettings::kModeClassic;

        // While a tile flies to the drawer, tiles ignore the pointer.
        rig.mBoard->mTileMoving = true;
        Mouse(manager, TEvent::kMouseMove, 230, 200);
        Mouse(manager, TEvent::kMouseDown, 230, 200, 1);
        EXPECT_FALSE(tile->mHighlighted);
        EXPECT_FALSE(tile->mPressed);
        Mouse(manager, TEvent::kMouseUp, 230, 200, 1);
        rig.mBoard->mTileMoving = false;
        // In appraisal mode a click asks for the appraisal: no press, no selection.
        rig.mBoard->mAppraisalMode = true;
        Mouse(manager, TEvent::kMouseDown, 230, 200, 1);
        EXPECT_FALSE(tile->mPressed);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        Mouse(manager, TEvent::kMouseUp, 230, 200, 1);
        rig.mBoard->mAppraisalMode = false;
        Mouse(manager, TEvent::kMouseMove, 790, 590);
        EXPECT_FALSE(tile->mHighlighted);
        // Nothing has emptied the record since the conveyor part, so this one check covers the
        // speed round, the moving tile and the appraisal mode together.
        EXPECT_EQ(rig.TakeSounds(), "");

        // The gallery's carrier has no board and never asks one.
        TTile* carrier = new TTile(nullptr, 1, 0, false);
        carrier->SetWindowPos(600, 400);
        rig.mGame->AdoptChild(carrier, true);
        Mouse(manager, TEvent::kMouseMove, 620, 420);
        Mouse(manager, TEvent::kMouseDown, 620, 420, 1);
        // Moves 40 pixels both ways with the button down, far enough to drag a board tile, to show
        // that the carrier does not start a drag.
        Mouse(manager, TEvent::kMouseMove, 660, 460);
        Mouse(manager, TEvent::kMouseUp, 660, 460, 1);
        EXPECT_FALSE(carrier->mHighlighted);
        EXPECT_FALSE(carrier->mDragging);
        EXPECT_FALSE(carrier->AmIClear());
        EXPECT_FALSE(carrier->OnExtendedMouseEvent(TPoint(5, 5), TMouseCodes::kSecondaryButtonDown));
        rig.mGame->OrphanChild(carrier);
        delete carrier;
    });
}

TEST(TileWindowBodies, AHintBodyShownInTheTutorialLevelIsKeptAtRest) {
    WithBoard([](TPlatform*, TWindowManager* manager, Rig& rig) {
        // With the tutorial level unfinished the hint body becomes the rest body; once it is
        // finished the hint lasts only until the next change of body.
        for (bool seen : {false, true}) {
            SetTutorialSeen(seen);
            TTile* tile = rig.Place(kTileCell);
            TTile* antique = rig.Place({0, 14, 4}, 80, 0);
            tile->InitTile(TTile::mTileHintName);
            antique->InitTile(TTile::mTileAntiqueHintName);
            EXPECT_EQ(tile->mKeepHint, !seen);
            EXPECT_FLOAT_EQ(tile->mFaceScale, TTile::kFaceScale);
            Mouse(manager, TEvent::kMouseMove, 230, 200);
            EXPECT_TRUE(Shows(tile, TTile::mTileOnName)) << "lit as ever";
            Mouse(manager, TEvent::kMouseMove, 790, 590);
            EXPECT_TRUE(Shows(tile, seen ? TTile::mTileOffName : TTile::mTileHintName)) << seen;
            // Without a name InitTile chooses the rest body itself, which is the hint as long as
            // it is being kept.
            antique->InitTile();
            EXPECT_TRUE(Shows(antique, seen ? TTile::mTileAntiqueName : TTile::mTileAntiqueHintName)) << seen;
            // Deselecting must lead to the same rest body as the pointer leaving does, so both
            // ways are checked.
            tile->Select(true);
            tile->DeSelect();
            EXPECT_TRUE(Shows(tile, seen ? TTile::mTileOffName : TTile::mTileHintName)) << seen;
            rig.mBoard->ClearLayout(true);
        }
    });
}

TEST(TileWindowTutorial, TheTutorialLevelHoldsItsSuitsBackUntilItIsFinished) {
    const struct {
        const char* what;
        int mode;
        bool seen;
        int suit;
        // Another tile is selected before the click, so 0 means that selection was dropped as
        // well, and 1 means the clicked tile took its place.
        int selectedAfter;
    } cases[] = {
        {"tutorial level: suit 58 empties the selection", TSettings::kModeAdventure, false, 58, 0},
        {"tutorial level: suit 73 before its tutorial empties it", TSettings::kModeAdventure, false, 73, 0},
        {"tutorial level: other suits select", TSettings::kModeAdventure, false, 36, 1},
        {"after the tutorial level suit 58 selects", TSettings::kModeAdventure, true, 58, 1},
        {"classic rounds have no tutorial", TSettings::kModeClassic, false, 58, 1},
    };
    WithBoard([&](TPlatform*, TWindowManager* manager, Rig& rig) {
        for (const auto& c : cases) {
            SetTutorialSeen(c.seen);
            rig.mBoard->mGameMode = c.mode;
            TTile* first = rig.Place({0, 2, 4});
            TTile* tile = rig.Place(kTileCell, c.suit, 0);
            rig.mBoard->HandleSelect(first, true);
            Mouse(manager, TEvent::kMouseMove, 230, 200);
            Mouse(manager, TEvent::kMouseDown, 230, 200, 1);
            Mouse(manager, TEvent::kMouseUp, 230, 200, 1);
            // A clicked tile that does not pair with the first stays selected alone.
            EXPECT_EQ(rig.mBoard->mNumSelected, c.selectedAfter) << c.what;
            // The count alone could also be 1 with the first tile still selected; this makes sure
            // it is the clicked one.
            EXPECT_EQ(tile->mSelected, c.selectedAfter == 1) << c.what;
            Mouse(manager, TEvent::kMouseMove, 790, 590);
            rig.mBoard->ClearSelections();
            // A secondary click on a held suit drops the selection too.
            rig.mBoard->HandleSelect(first, true);
            tile->OnExtendedMouseEvent(TPoint(20, 20), TMouseCodes::kSecondaryButtonDown);
            // Expected for all cases, not just the held suits: with no drawer to accept the tile,
            // a secondary click clears the selection anyway.
            EXPECT_EQ(rig.mBoard->mNumSelected, 0) << c.what;
            rig.mBoard->ClearLayout(true);
            rig.TakeSounds();
        }
    });
}

TEST(TileWindowTutorial, ADraggedHeldSuitIsDroppedOnNothing) {
    WithBoard([](TPlatform*, TWindowManager* manager, Rig& rig) {
        SetTutorialSeen(false);
        rig.mBoard->mGameMode = TSettings::kModeAdventure;
        // The table above shows suit 36 selecting on a plain click in this level, so the press
        // takes hold and a drag can follow.
        TTile* tile = rig.Place(kTileCell, 36, 0);
        Mouse(manager, TEvent::kMouseMove, 230, 200);
        Mouse(manager, TEvent::kMouseDown, 230, 200, 1);
        // 10 right and 10 down of the press is past the point where a drag starts, yet still
        // inside the tile.
        Mouse(manager, TEvent::kMouseMove, 240, 210);
        EXPECT_TRUE(tile->mDragging);
        Mouse(manager, TEvent::kMouseMove, 400, 500);
        Mouse(manager, TEvent::kMouseUp, 400, 500, 1);
        EXPECT_FALSE(tile->mDragging);
        // Released 170 right and 300 down of the press, the tile must still return to its own
        // place.
        EXPECT_EQ(TPoint(tile->GetRect().left, tile->GetRect().top), kHome);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        // The press selected it; the drop took nothing and deselected it.
        EXPECT_EQ(rig.TakeSounds(), "play rollover, kill select, play select, play deselect");
    });
}
