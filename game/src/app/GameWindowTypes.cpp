// GameWindowTypes: the registration table; each class fills its own row when it joins the game.
#include "app/GameWindowTypes.h"

#include "board/THoldingArea.h"
#include "editor/Editor.h"
#include "online/RHiScoreInfo.h"
#include "online/RLayoutInfo.h"
#include "online/RLoginPrompt.h"
#include "online/RMarketplace.h"
#include "online/RMarketplaceButton.h"
#include "online/THiscore.h"
#include "play/TGame.h"
#include "play/TSpriteLayer.h"
#include "screens/Help.h"
#include "screens/RWindow.h"
#include "screens/TCredits.h"
#include "screens/TOptions.h"
#include "widgets/TSlider.h"
#include "windows/TWindowManager.h"

namespace {

// Pairs script type names with functions that return class ids, and serves the pairs in two ways:
// as a raw array with its length, and as a pass that hands every row to the window manager. Both
// read this one array, so its order is also the registration order.
const TGameWindowType kTypes[] = {
    {"GameWindow", &TGame::ClassId},
    {"EditorWindow", &Editor::ClassId},
    {"HelpWindow", &Help::ClassId},
    {"MainMenu", nullptr},
    {"OptionsWindow", &TOptions::ClassId},
    {"Slider", &TSlider::ClassId},
    {"ChoosePlayerWindow", nullptr},
    {"CreditsWindow", &TCredits::ClassId},
    {"EnterNameWindow", nullptr},
    {"SetDrawer", &THoldingArea::ClassId},
    {"AnimationLayer", nullptr},
    {"CityMap", nullptr},
    {"TreasureGallery", nullptr},
    {"StoryWindow", nullptr},
    {"MarketplaceWindow", &RMarketplace::ClassId},
    {"MarketplaceButton", &RMarketplaceButton::ClassId},
    {"SpriteLayer", &TSpriteLayer::ClassId},
    {"RCertificate", nullptr},
    {"HiscoreWindow", &THiscore::ClassId},
    {"JarvoWindow", nullptr},
    {"EndLevel", nullptr},
    {"RWindow", &RWindow::ClassId},
    {"RLoginPrompt", &RLoginPrompt::ClassId},
    {"RLoss", nullptr},
    {"RAppraisal", nullptr},
    {"RHiScoreInfo", &RHiScoreInfo::ClassId},
    {"RIntro", nullptr},
    {"REndGame", nullptr},
    {"RTipButton", nullptr},
    {"RTutorial", nullptr},
    {"RLayoutInfo", &RLayoutInfo::ClassId},
};

}  // namespace

// Writes through count without a check, so the pointer must be valid. The array is static: the
// caller never frees it.
const TGameWindowType* GameWindowTypes(size_t* count) {
    *count = sizeof(kTypes) / sizeof(kTypes[0]);
    return kTypes;
}

void RegisterGameWindowTypes(TWindowManager* manager) {
    // Without a manager nothing is registered.
    if (!manager)
        return;
    // The table stores function addresses, so the ids are asked for only here: "GameWindow" passes
    // what TGame::ClassId() returns, while "MainMenu" has no function to call and passes 0.
    for (const TGameWindowType& type : kTypes)
        manager->AddWindowType(str(type.mName), type.mClassId ? type.mClassId() : TClassId(0));
}
