// The set drawer: which sets it can submit, drops on its slots, the pictures of a collected tile, the submit button and its sound, clearing.
#include "DrawerRig.h"

#include "app/TSettings.h"
#include "board/THoldingArea.h"
#include "board/TTile.h"
#include "platform/TEvent.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "render/TTexture.h"
#include "widgets/TImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using boardtest::Cell;
using boardtest::Mouse;
using boardtest::Rig;
using drawertest::Drawer;
using drawertest::DropInto;

// Stands outside the unnamed namespace below: gtest finds PrintTo by argument-dependent lookup in
// TPoint's own namespace. Without it a failed comparison of two points would print their raw
// bytes.
inline void PrintTo(const TPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// The pair that rig.Place and TTile::FormatFileName take to pick a tile's picture; the tables
// below list tiles by it.
struct Face {
    int suit, index;
};

// Free tiles four columns apart on the top rows.
Cell Spot(int n) {
    // Nine tiles to a row: n = 2 gives column 8 of row 0, n = 8 gives column 32, and n = 9 starts
    // again at column 0 of row 4. Tests that name a cell directly, such as the SelectTile call
    // below, rely on this sum.
    return Cell{0, 4 * (n % 9), 4 * (n / 9)};
}

// The drawer is a local of the board's callback, so it goes before the board does, and no body may
// keep a pointer into it after returning.
void WithDrawer(const std::function<void(TWindowManager*, Rig&, Drawer&)>& body) {
    boardtest::WithBoard(drawertest::DrawerFiles(), [&](TPlatform*, TWindowManager* manager, Rig& rig) {
        Drawer drawer(rig);
        body(manager, rig, drawer);
    });
}

// Read through GetWindowRect, so that it can be compared with a tile's mHomePos.
TPoint Corner(const TWindow* w) {
    TRect r;
    w->GetWindowRect(&r);
    return TPoint(r.left, r.top);
}

// The window's measures are cut to int here, which lets a size be compared and printed as a
// TPoint.
TPoint Size(const TWindow* w) {
    return TPoint(int(w->GetWindowWidth()), int(w->GetWindowHeight()));
}

// Compares textures by identity, which needs TTexture::Get to hand out the same texture for a name
// already loaded. The first test matters: without it an image with no texture would match a name
// that failed to load.
bool Shows(const TImage* image, const std::string& name) {
    return image->GetTexture() && image->GetTexture() == TTexture::Get(str(name.c_str()), 0);
}

}  // namespace

// Two of one face or three of one family make a set. Copies of suit 80 need the last live copy in
// the drawer: three with a fourth on the board are refused, two with none left are accepted. On
// the tutorial level suit 36 needs four tiles and suit 58 takes three but not four.
TEST(DrawerSubmit, SetsOfAFamilyAFaceOrEveryCopyOfAnAntique) {
    const struct {
        const char* what;
        std::vector<Face> drawer;
        std::vector<Face> onBoard;  // live tiles left on the board
        bool tutorialLevel;
        bool canSubmit;
    } cases[] = {
        {"an empty drawer", {}, {}, false, false},
        {"one tile", {{12, 0}}, {}, false, false},
        {"two of one face", {{12, 0}, {12, 0}}, {}, false, true},
        {"two faces of one family", {{12, 0}, {12, 1}}, {}, false, false},
        {"three of one family", {{12, 0}, {12, 1}, {12, 2}}, {}, false, true},
        {"four of one family", {{12, 0}, {12, 1}, {12, 2}, {12, 0}}, {}, false, true},
        {"three copies of an antique with a fourth live", {{80, 0}, {80, 0}, {80, 0}}, {{80, 0}}, false, false},
        {"every copy of an antique", {{80, 0}, {80, 0}, {80, 0}, {80, 0}}, {}, false, true},
        {"two copies of an antique, none live", {{80, 0}, {80, 0}}, {{12, 0}}, false, true},
        {"the gift tiles' pair", {{0, 0}, {0, 0}}, {}, false, true},
        {"tutorial: three of suit 36", {{36, 0}, {36, 1}, {36, 2}}, {}, true, false},
        {"tutorial: four of suit 36", {{36, 0}, {36, 1}, {36, 2}, {36, 3}}, {}, true, true},
        {"tutorial: three of suit 58", {{58, 0}, {58, 0}, {58, 0}}, {}, true, true},
        {"tutorial: four of suit 58", {{58, 0}, {58, 0}, {58, 0}, {58, 0}}, {}, true, false},
        {"after the tutorial level three of suit 36", {{36, 0}, {36, 1}, {36, 2}}, {}, false, true},
    };
    // One board and one drawer serve all the cases, so each case has to set what it depends on and
    // clear up after itself.
    WithDrawer([&](TWindowManager*, Rig& rig, Drawer& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Both the mode and the seen flag are set in each case, since the settings would
            // otherwise carry the tutorial cases' values into the case that follows them.
            rig.mBoard->mGameMode = c.tutorialLevel ? TSettings::kModeAdventure : TSettings::kModeClassic;
            TSettings::GetInstance()->mGameState->mTutorialSeen = !c.tutorialLevel;
            // Runs on through both loops so that no two tiles share a cell: with one tile on the
            // board at Spot(0), the drawer's three come from Spot(1) to Spot(3).
            int n = 0;
            for (const Face& f : c.onBoard)
                rig.Place(Spot(n++), f.suit, f.index);
            // The count before the drop is the index of the next free slot, the only one that
            // accepts a tile.
            for (const Face& f : c.drawer)
                ASSERT_TRUE(DropInto(rig, d.mDrawer, rig.Place(Spot(n++), f.suit, f.index), int(d.mDrawer->mNumTiles)));
            EXPECT_EQ(d.mDrawer->CanSubmit(), c.canSubmit);
            // Clears for the next case too: a tile left in the drawer would move the next free
            // slot and change which sets fit.
            rig.mBoard->ClearLayout(true);
            EXPECT_EQ(d.mDrawer->mNumTiles, 0) << "the board's tiles went, and the drawer's with them";
            // Taking the sounds empties the record, so nothing heard in this case is left for the
            // next one.
            rig.TakeSounds();
        }
    });
}

TEST(DrawerDrop, OnlyTheNextSlotTakesATileThatBelongsWithTheOthers) {
    WithDrawer([](TWindowManager*, Rig& rig, Drawer& d) {
        THoldingArea* drawer = d.mDrawer;
        TTile* first = rig.Place(Spot(0), 12, 0);
        TTile* same = rig.Place(Spot(1), 12, 1);
        TTile* other = rig.Place(Spot(2), 30, 0);
        // Brings the count in line with the three tiles just placed, from which the first drop is
        // expected to leave 2.
        rig.mBoard->RecalcNumTilesLeft(true);
        EXPECT_FALSE(d.mSubmit->IsVisible()) << "an empty drawer hides the button";
        ASSERT_TRUE(DropInto(rig, drawer, first, 0));
        EXPECT_EQ(rig.TakeSounds(), "play tileplaced");
        EXPECT_TRUE(first->mRemoved);
        EXPECT_EQ(first->GetParent(), nullptr) << "out of the screen";
        EXPECT_EQ(rig.mBoard->GetTile(0, 0, 0), first) << "its cell is kept for undo";
        EXPECT_EQ(rig.mBoard->mTilesLeft, 2);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_EQ(drawer->mSlots[0].tile, first);
        EXPECT_EQ(drawer->mSlots[0].column, 0);

        // The order matters: the three refusals come first, so each meets a drawer holding one
        // tile, and only the last row changes it.
        const struct {
            const char* what;
            TTile* tile;
            int slot;
            bool taken;
        } drops[] = {
            {"slot 2 of a one-tile drawer", same, 2, false},
            {"slot 0, already filled", same, 0, false},
            {"another family on the next slot", other, 1, false},
            {"the next slot", same, 1, true},
        };
        for (const auto& drop : drops) {
            SCOPED_TRACE(drop.what);
            // Read anew for each drop, because an accepted one lowers the count by one and a
            // refused one must not touch it.
            int left = rig.mBoard->mTilesLeft;
            EXPECT_EQ(DropInto(rig, drawer, drop.tile, drop.slot), drop.taken);
            EXPECT_EQ(drop.tile->mRemoved, drop.taken);
            EXPECT_EQ(rig.mBoard->mTilesLeft, left - (drop.taken ? 1 : 0));
            EXPECT_EQ(rig.TakeSounds(), drop.taken ? "play tileplaced" : "");
        }
        EXPECT_EQ(drawer->mSlots[1].tile, same);
        // Between the slots, or with nothing selected, nothing happens.
        drawer->Drop(TPoint(THoldingArea::FlightTarget(2).x - 12, THoldingArea::FlightTarget(2).y));
        // Spot(2) is layer 0, column 8, row 0. With this tile selected, the drop at (10, 10) has
        // something to put down and still finds no slot there.
        rig.mBoard->SelectTile(other, 0, 8, 0);
        drawer->Drop(TPoint(10, 10));
        EXPECT_EQ(drawer->mNumTiles, 2);
        EXPECT_FALSE(other->mRemoved);

        // A full drawer finds no slot anywhere.
        rig.mBoard->ClearSelections();
        // Fills slots 2 and 3 from Spot(5) and Spot(6), clear of the cells of the first three
        // tiles, which stay occupied even after a drop.
        for (int i = 2; i < 4; ++i)
            ASSERT_TRUE(DropInto(rig, drawer, rig.Place(Spot(3 + i), 12, 2), i));
        // GetSlotFromPoint answers for the next free slot only, so with four tiles in place even a
        // point right on a slot gives -1.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(drawer->GetSlotFromPoint(THoldingArea::FlightTarget(slot)), -1) << slot;
        // The tile is of the drawer's own family, which leaves the full drawer as the reason for
        // the refusal.
        EXPECT_FALSE(DropInto(rig, drawer, rig.Place(Spot(8), 12, 0), 3));
        EXPECT_EQ(drawer->mNumTiles, 4);
    });
}

// Goes through the window manager's mouse events, where the tests above call the drawer through
// DropInto; selection, drag and drop have to work together here.
TEST(DrawerDrop, ATileDraggedOntoTheNextSlotLandsThere) {
    WithDrawer([](TWindowManager* manager, Rig& rig, Drawer& d) {
        TTile* tile = rig.Place({0, 10, 4}, 12, 0);
        // A point 20 pixels inside the tile, so that the press hits the tile and not its edge.
        TPoint at(tile->mHomePos.x + 20, tile->mHomePos.y + 20);
        TPoint slot = THoldingArea::FlightTarget(0);
        Mouse(manager, TEvent::kMouseMove, at.x, at.y);
        Mouse(manager, TEvent::kMouseDown, at.x, at.y, 1);
        Mouse(manager, TEvent::kMouseMove, at.x + 10, at.y + 10);
        Mouse(manager, TEvent::kMouseMove, slot.x + 5, slot.y + 5);
        Mouse(manager, TEvent::kMouseUp, slot.x + 5, slot.y + 5, 1);
        EXPECT_EQ(d.mDrawer->mNumTiles, 1);
        EXPECT_EQ(d.mDrawer->mSlots[0].tile, tile);
        EXPECT_TRUE(tile->mRemoved);
        EXPECT_EQ(tile->mHomePos, Corner(tile)) << "the window rests at home, out of the screen";
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        // The order is checked as well: the pointer reaching the tile, the tile being picked up,
        // and the drop last.
        EXPECT_EQ(rig.TakeSounds(), "play rollover, kill select, play select, play tileplaced");
        // A drag that ends beside the drawer leaves the tile on the board.
        TTile* next = rig.Place({0, 14, 4}, 12, 1);
        // The second tile is of the same family and would fit slot 1, so only the place of the
        // release keeps it out.
        at = TPoint(next->mHomePos.x + 20, next->mHomePos.y + 20);
        Mouse(manager, TEvent::kMouseMove, at.x, at.y);
        Mouse(manager, TEvent::kMouseDown, at.x, at.y, 1);
        Mouse(manager, TEvent::kMouseMove, at.x + 10, at.y + 10);
        // The drawer begins at x = 120, so a release at x = 60 is to the left of it.
        Mouse(manager, TEvent::kMouseUp, 60, 560, 1);
        EXPECT_EQ(d.mDrawer->mNumTiles, 1);
        EXPECT_FALSE(next->mRemoved);
        EXPECT_EQ(next->GetParent(), rig.mGame);
    });
}

TEST(DrawerPictures, BodiesByKindAndFacesCentredInTheirBox) {
    const struct {
        int w, h;
        TPoint slot0, slot3;
    } faces[] = {
        {42, 58, {161, 44}, {359, 44}},
        {45, 69, {160, 39}, {358, 39}},
        // Wider than the box: the half is truncated toward zero.
        {50, 60, {158, 43}, {356, 43}},
        {47, 72, {159, 38}, {357, 38}},
    };
    // The rows agree with a box of 49 by 71 at (158, 38). A face 42 wide gives 158 + 7 / 2 = 161;
    // one 50 wide gives 158 + (-1) / 2 = 158, where rounding down would give 157. Slot 3 lies
    // three steps of 66 further right, 161 + 198 = 359.
    for (const auto& f : faces) {
        EXPECT_EQ(THoldingArea::FacePosition(0, f.w, f.h), f.slot0) << f.w << "x" << f.h;
        EXPECT_EQ(THoldingArea::FacePosition(3, f.w, f.h), f.slot3) << f.w << "x" << f.h;
    }
    const struct {
        Face face;
        const char* body;
        TPoint faceAt;  // inside the drawer
        // The size is scaled by 0.95 while the place comes from the unscaled picture: (161, 44) is
        // the place of a 42 by 58 face, and 42 by 58 at 0.95 rounds to 40 by 55.
        TPoint faceSize;
    } kinds[] = {
        {{1, 0}, "tiles/blank/tile_medium_headon", {161, 44}, {40, 55}},
        {{80, 0}, "tiles/blank/tile_medium_antique_headon", {161, 44}, {40, 55}},
        {{0, 0}, "tiles/blank/tile_medium_jarvo_headon", {161, 44}, {40, 55}},
        {{drawertest::kWideFaceSuit, 0}, "tiles/blank/tile_medium_headon", {158, 43}, {48, 57}},
    };
    WithDrawer([&](TWindowManager*, Rig& rig, Drawer& d) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.body + std::string(" ") + std::to_string(k.face.suit));
            ASSERT_TRUE(DropInto(rig, d.mDrawer, rig.Place(Spot(0), k.face.suit, k.face.index), 0));
            // Both images are fetched once and looked at again after ClearArea, which takes their
            // textures but must leave the windows themselves alive.
            TImage* body = d.mDrawer->GetBackgroundImage(0);
            TImage* face = d.mDrawer->GetForegroundImage(0);
            EXPECT_TRUE(Shows(body, k.body));
            EXPECT_FLOAT_EQ(body->GetScale(), 0.95f);
            EXPECT_EQ(Size(body), TPoint(48, 65)) << "50 by 68 at 0.95, rounded";
            EXPECT_TRUE(Shows(face, TTile::FormatFileName(k.face.suit, k.face.index).c_str() + std::string("_md")));
            EXPECT_EQ(TPoint(face->GetRect().left, face->GetRect().top), k.faceAt);
            EXPECT_EQ(Size(face), k.faceSize);
            // Emptied, the slot draws nothing and keeps its size and place.
            d.mDrawer->ClearArea();
            EXPECT_FALSE(body->GetTexture());
            EXPECT_FALSE(face->GetTexture());
            EXPECT_EQ(Size(body), TPoint(48, 65));
            EXPECT_EQ(d.mDrawer->GetSlotFromPoint(THoldingArea::FlightTarget(0)), 0);
            // Frees the cell at Spot(0), which the next kind uses again.
            rig.mBoard->ClearLayout(true);
        }
    });
}

// The sound marks the change from a drawer that cannot be submitted to one that can. After a pair
// has sounded, a third and a fourth tile that keep the set valid add only their own placing sound.
TEST(DrawerDrop, TheSubmitButtonAppearsWithItsSoundWhenTheSetFirstCompletes) {
    const struct {
        const char* what;
        std::vector<Face> faces;
        const char* soundsAfter[4];  // the sets-activated sound after each drop, if any
    } cases[] = {
        {"a pair, then a third and a fourth", {{12, 0}, {12, 0}, {12, 1}, {12, 2}}, {"", "setsactivated", "", ""}},
        {"two faces, then a third", {{12, 0}, {12, 1}, {12, 2}, {12, 0}}, {"", "", "setsactivated", ""}},
        {"a lone antique copy", {{80, 0}}, {"", "", "", ""}},
    };
    WithDrawer([&](TWindowManager*, Rig& rig, Drawer& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (size_t i = 0; i < c.faces.size(); ++i) {
                ASSERT_TRUE(DropInto(rig, d.mDrawer, rig.Place(Spot(int(i)), c.faces[i].suit, c.faces[i].index),
                                     int(i)));
                std::string expected = "play tileplaced";
                // An empty string in the table means that no further sound follows; the activation
                // sound, where there is one, comes after the placing sound.
                if (*c.soundsAfter[i])
                    expected += std::string(", play ") + c.soundsAfter[i];
                EXPECT_EQ(rig.TakeSounds(), expected) << "drop " << i;
                EXPECT_EQ(d.mSubmit->IsVisible(), d.mDrawer->CanSubmit()) << "drop " << i;
                // The inactive look goes once the set can be submitted, and
                // only the submit itself brings it back.
                EXPECT_EQ(d.mInactive->IsVisible(), !d.mSubmit->IsVisible()) << "drop " << i;
            }
            // Clearing the board does not bring the inactive look back, so it is shown again by
            // hand to give the next case the same start.
            d.mInactive->SetFlags(TWindow::kVisible);
            rig.mBoard->ClearLayout(true);
            EXPECT_FALSE(d.mSubmit->IsVisible());
        }
    });
}

TEST(DrawerDrop, WithoutItsSlotImagesTheDrawerTakesNothing) {
    boardtest::WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        // AdoptChild below hands the drawer to the game screen, so the test may delete it only
        // after taking it out again.
        THoldingArea* drawer = new THoldingArea;
        drawer->SetWindowPos(drawertest::kDrawerAt.x, drawertest::kDrawerAt.y);
        drawer->SetWindowSize(540, 118);
        rig.mGame->AdoptChild(drawer, true);
        // Drawer and board know each other through two separate links, this one and
        // SetHoldingArea, and both are set before InitWindow runs.
        drawer->mTileManager = rig.mBoard;
        rig.mBoard->SetHoldingArea(drawer);
        drawer->InitWindow();
        TTile* tile = rig.Place(Spot(0));
        EXPECT_FALSE(DropInto(rig, drawer, tile, 0));
        EXPECT_FALSE(tile->mRemoved);
        EXPECT_EQ(drawer->GetSlotFromPoint(THoldingArea::FlightTarget(0)), -1);
        // A drawer that goes first leaves the board without one.
        rig.mGame->OrphanChild(drawer);
        delete drawer;
        // The drawer's end has to reset the board's pointer, or the board would go on using freed
        // memory; the count must then answer 0 with no drawer to ask.
        EXPECT_EQ(rig.mBoard->mHoldingArea, nullptr);
        EXPECT_EQ(rig.mBoard->GetDrawerCount(), 0);
    });
}

TEST(DrawerPointer, TheTileUnderThePointerIsPreviewed) {
    WithDrawer([](TWindowManager* manager, Rig& rig, Drawer& d) {
        TTile* tile = rig.Place(Spot(0), 12, 0);
        ASSERT_TRUE(DropInto(rig, d.mDrawer, tile, 0));
        TPoint slot0 = THoldingArea::FlightTarget(0), slot1 = THoldingArea::FlightTarget(1);
        // A move alone, with no button, sets the preview; the point is 20 pixels inside the slot.
        Mouse(manager, TEvent::kMouseMove, slot0.x + 20, slot0.y + 20);
        EXPECT_EQ(rig.mGame->mPreviewTile, tile);
        Mouse(manager, TEvent::kMouseMove, slot1.x + 20, slot1.y + 20);
        EXPECT_EQ(rig.mGame->mPreviewTile, nullptr) << "an empty slot previews nothing";
        // Outside appraisal mode a press on a slot is left to the screen.
        EXPECT_FALSE(d.mDrawer->OnMouseDown(TPoint(slot0.x - 120 + 20, slot0.y - 482 + 20)));
        // The press is given in the drawer's own coordinates, the screen's less 120 and 482, and
        // must leave the tile where it was.
        EXPECT_EQ(d.mDrawer->mNumTiles, 1);
    });
}
