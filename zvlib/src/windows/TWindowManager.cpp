// TWindowManager: minimal stand-in (the window manager); see the header.
#include "windows/TWindowManager.h"

TWindowManager::TWindowManager() {}

TWindowManager::~TWindowManager() {}
