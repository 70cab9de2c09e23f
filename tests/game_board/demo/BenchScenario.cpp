// The board's frame benchmark on its test screen: the largest built-in layout dealt and held while the engine's frame probe (STAGECRAFT_FRAMECPU) redraws and times it.
#include "BoardScreen.h"

#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"

#include "board/Layout.h"
#include "board/TTileManager.h"
#include "files/TFile.h"
#include "windows/TWindowManager.h"

#include <string>

namespace {

// The built-in layout with the most tiles: story days, speed rounds, tutorial.
std::string LargestLayout(int* tiles) {
    std::string largest;
    *tiles = 0;
    for (const char* folder : {"levels", "levels/speed", "levels/tutorial"}) {
        str file;
        while (TFile::GetNextFile(str(folder), &file, false)) {
            Layout layout;
            LayoutGrid grid;
            if (Layout::LoadLayout(file, &layout, grid) && layout.mNumTiles > *tiles) {
                *tiles = layout.mNumTiles;
                largest = file.c_str();
            }
        }
    }
    return largest;
}

void ScheduleBench(e2e::TDriver& d) {
    d.WaitUntil("the test screen's game window", [] { return boardscreen::ShownGame() != nullptr; });
    d.Then([] {
        int tiles = 0;
        std::string layout = LargestLayout(&tiles);
        TTileManager* board = layout.empty() ? nullptr : boardscreen::DealBoard(boardscreen::ShownGame(), layout.c_str());
        if (!board) {
            e2e::Print("no board");
            e2e::CloseWindow();
            return;
        }
        e2e::Print("bench %s %d tiles", layout.c_str(), tiles);
        // The pointer off the board, as a player reading it would leave it.
        e2e::MoveTo(790, 10);
    });
    d.Save("bench");
    d.WaitUntil("the frame probe's report", [] { return !TWindowManager::GetInstance()->IsFrameProbeRunning(); },
                600000);
    d.Then([] {
        e2e::Print("done");
        e2e::CloseWindow();
    });
}

}  // namespace

E2E_SCENARIO("bench", nullptr, &ScheduleBench);
