// DrawerRig: the set drawer on a board rig's game window, laid out as the in-game screen lays it out, with its pictures and the fly-to sound.
#pragma once
#include "BoardRig.h"

#include "core/Math.h"

#include <map>
#include <string>

class THoldingArea;
class TImage;
class TTile;
class TWindow;

namespace drawertest {

// The drawer window's corner on the screen, and each slot background's
// corner inside it (66 apart), at 48 by 65.
const TPoint kDrawerAt(120, 482);
const TPoint kFirstBackground(157, 39);
// A face wider than its slot's box, and the suit that has it.
const int kWideFaceSuit = 12;
const int kWideFaceWidth = 50;
const int kWideFaceHeight = 60;

// The head-on gift body, the wide face of suit 12 (indices 0 to 2) and a
// fly-to sound of that many seconds, beside the board rig's pictures.
std::map<std::string, std::string> DrawerFiles(double flyToSeconds = 1.4);

// The drawer ("game_set_drawer") as a child of the rig's game window with
// its eight slot images, the submit button (a plain window) and its
// inactive image, linked to the board both ways and initialised.
struct Drawer {
    explicit Drawer(boardtest::Rig& rig);
    THoldingArea* mDrawer;
    TWindow* mSubmit;
    TImage* mInactive;
};

// Selects the tile and drops it on the drawer's slot, as a drag that ends
// there does; true when the drawer took it.
bool DropInto(boardtest::Rig& rig, THoldingArea* drawer, TTile* tile, int slot);

}  // namespace drawertest
