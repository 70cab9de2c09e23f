// PlayRig: a board rig under the real window script waiting for messages, stub dialogs that log their opening, and the board's effects recorded.
#pragma once
#include "BoardRig.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TPlatform;
class TTile;
class TTileManager;
class TWindowManager;
class TWindowScript;

namespace playtest {

typedef std::vector<std::string> Lines;

// The board of a fixture in a game window, the window script's interface
// waiting for messages, the dialogs' stubs (choosejarvo, endlevel, loss,
// appraisal: each logs its name; the uncle's has his body text), and the
// board's effects as lines ("text <text> size <n> at <x>,<y>", "match",
// "end level", "sets").
struct Play {
    TPlatform* platform;
    TWindowManager* manager;
    TWindowScript* script;
    boardtest::Rig* rig;
    TTileManager* board;
    std::vector<std::string> effects;

    // A press and release at the middle of the tile. The speed round's
    // screen hands its matched tiles over itself.
    void Click(TTile* tile);
    // Passes of the script task and the message dispatch, as frames make them.
    void Frames(int count);
    Lines Dialogs() const;
    // Runs the Lua text as a button's command runs: while the interface
    // script runs, so dialogs come by the queued road.
    void PressButton(const std::string& command);
    std::vector<TTile*> Selected() const;
};

// In the mode, with the tutorial level seen or not and 900 in the saved
// total; files beside the board rig's pictures and the play's strings.
void WithPlay(int mode, bool tutorialSeen, const std::function<void(Play&)>& body);
void WithPlay(int mode, bool tutorialSeen, const std::map<std::string, std::string>& files,
              const std::function<void(Play&)>& body);

// Tiles at layer 0 four columns apart, so every one is free.
boardtest::Cell Spot(int n);

struct Face {
    int suit, index;
};
// The faces placed at Spot(0), Spot(1), ..., counted, their sounds dropped.
std::vector<TTile*> Place(Play& play, const std::vector<Face>& faces);

}  // namespace playtest
