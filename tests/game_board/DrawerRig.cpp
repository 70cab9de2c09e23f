// DrawerRig: the drawer window and its children made in code, the extra pictures and the sound.
#include "DrawerRig.h"

#include "SoundTestSupport.h"

#include "board/THoldingArea.h"
#include "board/TMoveTile.h"
#include "board/TTile.h"
#include "play/TGame.h"
#include "widgets/TImage.h"

#include <gtest/gtest.h>

namespace drawertest {

std::map<std::string, std::string> DrawerFiles(double flyToSeconds) {
    // Encoding the sound is the slow part: each length is made once.
    static std::map<double, std::map<std::string, std::string>> sMade;
    // Looking up a new length creates an empty map, so an empty one means not made yet. The
    // reference matters, since the pictures and sound added below stay in the cache for the next
    // call.
    std::map<std::string, std::string>& files = sMade[flyToSeconds];
    if (!files.empty())
        return files;
    files["assets/tiles/blank/tile_medium_jarvo_headon.png"] = boardtest::Png(50, 68, 0xFFB0D0B0u);
    // At 50 by 60 these faces are wider than the 48 by 65 slot images set up below.
    for (int index = 0; index < 3; ++index)
        files[std::string("assets/") + TTile::FormatFileName(kWideFaceSuit, index).c_str() + "_md.png"] =
            boardtest::Png(kWideFaceWidth, kWideFaceHeight, 0xFF204080u);
    files[std::string("assets/") + TMoveTile::kSoundName] =
        soundtest::EncodeOgg(soundtest::Tone(440, flyToSeconds, 22050, 1, 0.3), 1, 22050);
    return files;
}

Drawer::Drawer(boardtest::Rig& rig) {
    mDrawer = new THoldingArea;
    // The drawer gets its name, place and size before the game window adopts it, and so does each
    // child before the drawer adopts it.
    mDrawer->SetName(str("game_set_drawer"));
    mDrawer->SetWindowPos(kDrawerAt.x, kDrawerAt.y);
    mDrawer->SetWindowSize(540, 118);
    rig.mGame->AdoptChild(mDrawer, true);
    for (const char* kind : {"game_set_tile_background_%d", "game_set_tile_image_%d"}) {
        for (int i = 0; i < THoldingArea::kNumSlots; ++i) {
            // Slot 3 starts at 157 + 3 * 66 = 355 and ends at 403, which leaves 15 before the
            // buttons at 418.
            TImage* image = new TImage;
            image->SetName(str::getFormatted(kind, i));
            image->SetWindowPos(kFirstBackground.x + THoldingArea::kSlotPitch * i, kFirstBackground.y);
            image->SetWindowSize(48, 65);
            mDrawer->AdoptChild(image, true);
        }
    }
    mSubmit = new TWindow;
    mSubmit->SetName(str("game_submit_button"));
    mSubmit->SetWindowPos(418, 50);
    mSubmit->SetWindowSize(110, 40);
    mSubmit->SetFlags(TWindow::kVisible);
    mDrawer->AdoptChild(mSubmit, true);
    // The inactive image has the same place and size as the button, and both start out visible.
    mInactive = new TImage;
    mInactive->SetName(str("game_submit_button_inactive"));
    mInactive->SetWindowPos(418, 50);
    mInactive->SetWindowSize(110, 40);
    mInactive->SetFlags(TWindow::kVisible);
    mDrawer->AdoptChild(mInactive, true);
    // Drawer and board must know each other, and all children must be in place, before InitWindow
    // runs, so keep that call last.
    mDrawer->mTileManager = rig.mBoard;
    rig.mBoard->SetHoldingArea(mDrawer);
    mDrawer->InitWindow();
}

bool DropInto(boardtest::Rig& rig, THoldingArea* drawer, TTile* tile, int slot) {
    int before = drawer->mNumTiles;
    // The tile has to be selected before the drop, since Drop is given only a point and no tile.
    rig.mBoard->SelectTile(tile, tile->mLayer, tile->mColumn, tile->mRow);
    drawer->Drop(THoldingArea::FlightTarget(slot));
    // Success is read from the tile count, which must rise by exactly one. After a refusal the
    // selection is cleared, so that it cannot carry over into the next drop.
    bool taken = drawer->mNumTiles == before + 1;
    if (!taken)
        rig.mBoard->ClearSelections();
    return taken;
}

}  // namespace drawertest
