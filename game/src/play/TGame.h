// TGame: the in-game screen; so far only the name of the next round's layout.
#pragma once
#include "core/str.h"

class TGame {
public:
    // The layout file the next round deals; "" deals the built-in pyramid.
    // Set for adventure and speed rounds, by the layout market and by the
    // editor's save; the editor opens it when it is set up.
    static str gCurrentLayoutName;
};
