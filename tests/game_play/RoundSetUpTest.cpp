// A round's set-up through its screen script: the way chosen by the round and its layout name, and a layout with nothing to deal closing the round with a notice.
#include "FixtureEngine.h"
#include "UiTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/TSettings.h"
#include "platform/TEvent.h"
#include "board/TTileManager.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "script/TLuaBindings.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Lines;

TGame* sGame = nullptr;
bool sTutorialRound = false;

// What the in-game screen does once its children exist: a board, then the
// deal. The test binds it for the stub screen to call.
bool SetUpForTest() {
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    sGame = top ? ZvCast<TGame>(top->GetChildWindow(str("game_window"), -1)) : nullptr;
    if (!sGame)
        return false;
    sGame->mTileManager = new TTileManager(sGame);
    sGame->mIsTutorialRound = sTutorialRound;
    return sGame->SetUpLayout();
}

std::string LevelFile(const std::string& data) {
    return "<level><levelTitle>t</levelTitle><numTiles>0</numTiles>" +
           (data.empty() ? std::string() : "<levelData>" + data + "</levelData>") + "</level>";
}

// Groups of level data for n tile places on layer 0, four columns apart.
std::string Places(int n) {
    std::string data;
    for (int i = 0; i < n; ++i) {
        char group[16];
        snprintf(group, sizeof group, "01%02x%02x%02x|", 0, (4 * i) % 36, 2 * (i / 9));
        data += group;
    }
    return data;
}

// Passes of the script with an event between them, which frees the windows
// closed meanwhile and so posts their closing.
void Passes(TPlatform* platform, TWindowManager* manager, int count) {
    for (int i = 0; i < count; ++i) {
        TEvent redraw;
        redraw.type = TEvent::kRedraw;
        manager->HandleEvent(&redraw);
        uitest::Pass(platform, manager);
    }
}

struct Round {
    const char* what;
    const char* layout;
    bool tutorialRound;
    bool dealt;
    int tiles;
};

}  // namespace

TEST(RoundSetUp, TheRoundsWayAndANoticeWhenItsLayoutHasNothingToDeal) {
    const Round rounds[] = {
        {"a named layout", "levels/four.xml", false, true, 4},
        {"no layout named: the pyramid", "", false, true, 286},
        {"the tutorial round: its fifteen fixed tiles", "levels/fifteen.xml", true, true, 15},
        {"a missing file", "levels/missing.xml", false, false, 0},
        {"a file that is no layout", "levels/broken.xml", false, false, 0},
        {"a layout without tiles", "levels/empty.xml", false, false, 0},
        {"a layout larger than a deck can fill", "levels/huge.xml", false, false, 0},
    };
    std::map<std::string, std::string> files = {
        {"assets/levels/four.xml", LevelFile(Places(4))},
        {"assets/levels/fifteen.xml", LevelFile(Places(15))},
        {"assets/levels/broken.xml", "these are not the droids"},
        {"assets/levels/empty.xml", LevelFile("")},
        {"assets/levels/huge.xml", LevelFile(Places(36) + [] {
             std::string more;
             for (int layer = 1; layer < 3; ++layer)
                 for (int c = 0; c < 38; ++c)
                     for (int r = 0; r < 16; r += 2) {
                         char group[16];
                         snprintf(group, sizeof group, "01%02x%02x%02x|", layer, c, r);
                         more += group;
                     }
             return more;
         }())},
        {"assets/strings.xml", zvtest::Sheet({{"game_layouterror", "Nothing to deal here."},
                                              {"game_layouterror_title", "Nothing to Deal"}})},
        {"assets/settings.xml", "<settings><encryptionkey>QUJDREVGR0hJ</encryptionkey></settings>"},
        {"assets/scripts/game.lua",
         "MakeDialog{ name = 'game', GameWindow{ name = 'game_window', x = 0, y = 0, w = 800, h = 600 } } "
         "Log('dealt ' .. tostring(SetUpForTest()))"},
        {"assets/scripts/ok.lua", "local t = gDialogTable Log('notice ' .. t.title .. ', ' .. t.body) "
                                  "MakeDialog{ name = 'ok' }"},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.what);
        zvtest::RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
            GameState::CreateGameTables();
            TSettings::CreateSettings();
            // The tutorial round is an adventure round before the tutorial
            // level is seen; the others are classic rounds.
            TSettings::GetInstance()->SetCurrentGameMode(round.tutorialRound ? TSettings::kModeAdventure
                                                                              : TSettings::kModeClassic);
            RegisterGameWindowTypes(manager);
            TGame::gCurrentLayoutName = str(round.layout);
            sTutorialRound = round.tutorialRound;
            TWindowScript* script = manager->GetScript();
            TLuaBindings bindings;
            bindings.Bind(script->GetState(), {{"SetUpForTest", LPCD::Function(&SetUpForTest)}});
            ASSERT_TRUE(uitest::Lua(script, uitest::kLogText));
            ASSERT_TRUE(uitest::StartCoroutine(
                script, "function() DoModal('scripts/game.lua') Log('game closed') "
                        "while true do WaitForMessage() end end"));
            ASSERT_NE(sGame, nullptr);
            EXPECT_EQ(sGame->mTileManager->mTilesLeft, round.tiles);
            EXPECT_EQ(int(sGame->mTileManager->GetTiles().size()), round.tiles);
            EXPECT_EQ(sGame->mLevelOver, !round.dealt) << "a round with nothing to deal is over";
            Passes(platform, manager, 4);
            Lines log = uitest::Log(script);
            if (round.dealt) {
                EXPECT_EQ(log, (Lines{"dealt true"}));
                EXPECT_EQ(manager->GetTopModalWindow()->GetName(), str("game"));
            } else {
                // The screen goes and the notice opens over what lay below.
                EXPECT_EQ(log, (Lines{"dealt false", "notice game_layouterror_title, game_layouterror"}));
                EXPECT_EQ(manager->GetTopModalWindow()->GetName(), str("ok"));
                EXPECT_EQ(manager->GetTopModalWindow()->GetParent()->GetChildWindow(str("game_window"), -1),
                          nullptr);
                // Closing the notice lets the round's opener go on.
                ASSERT_TRUE(uitest::Lua(script, "PopModal('ok')"));
                Passes(platform, manager, 4);
                EXPECT_EQ(uitest::Log(script).back(), "game closed");
            }
            sGame = nullptr;
            TGame::gCurrentLayoutName = str();
            bindings.Unbind();
            TSettings::DeleteSettings();
            GameState::DeleteGameState();
        });
    }
}
