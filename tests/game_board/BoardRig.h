// BoardRig: a board on a game window inside the headless engine, with picture fixtures for the tile bodies and faces, and the board's sounds recorded.
#pragma once
#include "board/TTileManager.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TGame;
class TModalWindow;
class TPlatform;
class TTile;
class TWindowManager;

namespace boardtest {

struct Cell {
    int layer, column, row;
};

// The faces the rigs' pictures exist for.
const int kFaceSuits[] = {1, 36, 58, 73, 80, 0};

// A PNG file of one colour (0xAARRGGBB).
std::string Png(int w, int h, uint32_t argb);

// Each tile body as a small picture of its own size or colour, and the
// medium face of index 0 of each suit of kFaceSuits.
std::map<std::string, std::string> TilePictures();

// A modal window on the manager holding an 800 by 600 game window at the
// origin, whose owned board is empty; the board's sounds are recorded as
// "play name" and "kill name" lines. The modal closes when the rig goes.
struct Rig {
    explicit Rig(TWindowManager* manager);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Places a tile (suit 1 unless given) and fails the test when refused.
    TTile* Place(Cell cell, int suit = 1, int index = 0);
    // Takes a tile off the board as play does (marked removed, out of the
    // window tree), and brings it back.
    void Remove(TTile* tile);
    void Restore(TTile* tile);
    // The recorded sound lines since the last call, space separated.
    std::string TakeSounds();

    TWindowManager* mManager;
    TModalWindow* mModal;
    TGame* mGame;
    TTileManager* mBoard;
    std::vector<std::string> mSounds;
};

// The engine over TilePictures(), with settings (a fresh profile-less
// progress) made around the body.
void WithBoard(const std::function<void(TPlatform*, TWindowManager*, Rig&)>& body);
// The same with more files beside TilePictures() (a name given there too
// takes the new bytes).
void WithBoard(const std::map<std::string, std::string>& files,
               const std::function<void(TPlatform*, TWindowManager*, Rig&)>& body);

// A mouse event at a screen point, through the window manager.
void Mouse(TWindowManager* manager, int type, int x, int y, int code = 0);

// The short name of a board sound ("rollover", "select", ...).
std::string SoundName(TTileManager::ESound sound);

}  // namespace boardtest
