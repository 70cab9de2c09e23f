// TSoundManager: minimal stand-in (the sound manager); see the header.
#include "sound/TSoundManager.h"

TSoundManager::TSoundManager() {}

TSoundManager::~TSoundManager() {}
