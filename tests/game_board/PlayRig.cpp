// PlayRig: the engine, the waiting interface, the dialog stubs and the effect lines around a board rig.
#include "PlayRig.h"

#include "FixtureEngine.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "platform/TEvent.h"
#include "progress/GameState.h"
#include "script/TLuaFunction.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

namespace playtest {

namespace {

// Script path and replacement text. A stub logs its name when it runs, so a test can tell which
// dialogs opened, in what order and how often.
const char* const kStubs[][2] = {
    {"assets/scripts/choosejarvo.lua",
     "Log('choosejarvo') MakeDialog{ Text{ name = 'choosejarvo_body_text', w = 300, h = 40, label = '' } }"},
    {"assets/scripts/endlevel.lua", "Log('endlevel') MakeDialog{ }"},
    {"assets/scripts/loss.lua", "Log('loss') MakeDialog{ }"},
    {"assets/scripts/appraisal.lua", "Log('appraisal') MakeDialog{ }"},
};

// Turns an effect into one comparable line. A text "$4.50" of size 25 at (40, 90) becomes "text
// $4.50 size 25 at 40,90"; the other kinds carry no details.
std::string EffectLine(const TTileManager::Effect& e) {
    switch (e.kind) {
    case TTileManager::Effect::kFloatText:
        return "text " + std::string(e.text.c_str()) + " size " + std::to_string(e.size) + " at " +
               std::to_string(e.at.x) + "," + std::to_string(e.at.y);
    case TTileManager::Effect::kMatch: return "match";
    case TTileManager::Effect::kEndLevel: return "end level";
    case TTileManager::Effect::kSets:
    default: return "sets";
    }
}

}  // namespace

void Play::Click(TTile* tile) {
    // The speed round gets no mouse events here: the tile goes straight to the board's selection
    // handler.
    if (board->mGameMode == TSettings::kModeSpeed) {
        board->HandleSelect(tile, false);
        return;
    }
    // Measured from the home position. Press and release share the point, so the two events make
    // one click.
    TPoint at(tile->mHomePos.x + 20, tile->mHomePos.y + 30);
    boardtest::Mouse(manager, TEvent::kMouseDown, at.x, at.y, 1);
    boardtest::Mouse(manager, TEvent::kMouseUp, at.x, at.y, 1);
}

void Play::Frames(int count) {
    uitest::Pass(platform, manager, count);
}

// The whole log since the fixture started, not just the new lines. Text logged by a button command
// stands in it too.
Lines Play::Dialogs() const {
    return uitest::Log(script);
}

void Play::PressButton(const std::string& command) {
    ASSERT_TRUE(uitest::Lua(script, "function PlayRigPress() " + command + " end"));
    // The command was wrapped in a global function, which this call puts on the Lua stack for
    // TLuaFunction to pick up. The object belongs to this method and is deleted after OnMessage
    // returns.
    lua_getglobal(script->GetState(), "PlayRigPress");
    TLuaFunction* function = new TLuaFunction(script->GetState());
    script->OnMessage(nullptr, function);
    delete function;
}

// Reads the first mNumSelected slots, in slot order; whatever lies beyond them doesn't count as
// selected.
std::vector<TTile*> Play::Selected() const {
    std::vector<TTile*> tiles;
    for (int i = 0; i < board->mNumSelected; ++i)
        tiles.push_back(board->mSelections[i].tile);
    return tiles;
}

void WithPlay(int mode, bool tutorialSeen, const std::function<void(Play&)>& body) {
    WithPlay(mode, tutorialSeen, {}, body);
}

void WithPlay(int mode, bool tutorialSeen, const std::map<std::string, std::string>& extra,
              const std::function<void(Play&)>& body) {
    std::map<std::string, std::string> files = boardtest::TilePictures();
    // The offer's text takes the price at %1%. With the thousands format a price of 1250 reads
    // "$1,250".
    files["assets/strings.xml"] = zvtest::Sheet({{"choosejarvo_body", "Yours for %1%?"},
                                                 {"localizer_currency_tens_format", "$%%d"},
                                                 {"localizer_currency_thousands_format", "$%%d,%%03d"},
                                                 {"tutorial_exclamation_1", "Well done!"},
                                                 {"tutorial_exclamation_5", "Splendid!"}});
    // Assigned by path, so a file passed in replaces one of the same name from the rig or the
    // strings above.
    for (const auto& file : extra)
        files[file.first] = file.second;
    zvtest::RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        GameState::CreateGameTables();
        TSettings::CreateSettings();
        // Mode, tutorial flag and saved total must be in place before the rig below is built: the
        // new board's ledger already holds the carried 900 in the modes that carry it.
        TSettings::GetInstance()->SetCurrentGameMode(mode);
        TSettings::GetInstance()->mGameState->mTutorialSeen = tutorialSeen;
        TSettings::GetInstance()->mGameState->mTotalScore = 900;
        for (const auto& stub : kStubs)
            uitest::AddScreen(stub[0], stub[1]);
        TWindowScript* script = manager->GetScript();
        ASSERT_TRUE(uitest::Lua(script, uitest::kLogText));
        // The endless loop keeps the interface script waiting for the next message, however many a
        // test sends.
        ASSERT_TRUE(uitest::StartCoroutine(script, "function() while true do WaitForMessage() end end"));
        {
            // The inner block destroys the board rig before the settings and the game state are
            // deleted.
            boardtest::Rig rig(manager);
            Play play{platform, manager, script, &rig, rig.mBoard, {}};
            rig.mBoard->SetEffectObserver(
                [&play](const TTileManager::Effect& e) { play.effects.push_back(EffectLine(e)); });
            body(play);
        }
        TSettings::DeleteSettings();
        GameState::DeleteGameState();
    });
}

boardtest::Cell Spot(int n) {
    // Ten tiles to a row, rows four apart: Spot(12) is column 8, row 4.
    return boardtest::Cell{0, 4 * (n % 10), 4 * (n / 10)};
}

std::vector<TTile*> Place(Play& play, const std::vector<Face>& faces) {
    std::vector<TTile*> tiles;
    for (size_t i = 0; i < faces.size(); ++i)
        tiles.push_back(play.rig->Place(Spot(int(i)), faces[i].suit, faces[i].index));
    play.board->RecalcNumTilesLeft(true);
    // Drops the sounds of the setup, so the next TakeSounds reports the clicks alone.
    play.rig->TakeSounds();
    return tiles;
}

}  // namespace playtest
