// TGame: the in-game screen's class-wide state.
#include "play/TGame.h"

str TGame::gCurrentLayoutName;
