// TCityMap: the adventure map's class-wide state: the location of the next game, its name key and its backgrounds.
#pragma once
#include "core/str.h"
#include "progress/LocationRecord.h"

// The location of the next game outlives the map window: the deck and the
// game screen read it. It starts unset, and every reader takes unset as
// location 0, the attic.
class TCityMap {
public:
    // The string-table key of a location, which also prefixes the map's
    // child names; any value outside 0..7 gives the estate sale's.
    static str GetLocationName(int location);
    // The board background (black and white) and the end-of-level reveal
    // (colour) of the current location; the speed auction's whenever the
    // game mode is not adventure, classic rounds included.
    static str GetLocationBackground();
    static str GetLocationBackgroundReveal();
    // The row of that location (0..7); other values change nothing.
    static void SetCurrentLocation(int index);
    // The current location's type, 0 while none is chosen.
    static int GetCurrentLocation();

    // A row of GameState::mLocations, or null.
    static LocationRecord* mCurrentLocation;
};
