// Helpers of the end-to-end tests: a world for the game under test (its working folder and user folder) and what a run printed and saved.
#pragma once
#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2etest {

// What one run of game_e2e left.
struct TRun {
    bool started = false;
    bool exited = false;  // ended by itself (not by a signal)
    int status = -1;      // its exit status when it exited
    std::string output;   // everything it wrote
    std::vector<std::string> lines;  // its "E2E " lines, without the prefix
    std::string out;      // the folder of its saved frames

    bool Has(const std::string& line) const;
    // What the run printed for a step (its line "<step>: ..." without the
    // prefix), or "".
    std::string Step(const std::string& step) const;
    // A saved frame (<out>/<name>.png); false when missing or not 800 by 600.
    bool Frame(const std::string& name, zvtest::TSavedFrame* frame) const;
};

// A temporary home (XDG folders) and working folder whose assets/ links each
// entry of the built assets and holds the test screens as assets/e2e/.
class TWorld {
public:
    TWorld();
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    // A path in the game's "user:" folder.
    std::string UserPath(const std::string& name) const;
    // Writes a file below the working folder's assets/ for this world only:
    // a linked folder on the way is replaced by a folder of links first, so
    // the built assets are never written through.
    void AddAsset(const std::string& name, const std::string& bytes);
    // Runs `game_e2e --scenario <name> <arguments>` on the display. Its
    // frames go to a folder of the world, or to $E2E_KEEP/<name> when that
    // variable is set, for a person to look at.
    TRun Run(const std::string& scenario, const std::string& arguments = std::string()) const;
    // The same for another program on the harness's entry (a test screen of
    // another folder, driver/E2EProgram.h).
    TRun RunProgram(const std::string& program, const std::string& scenario,
                    const std::string& arguments = std::string()) const;

    const zvtest::TempDir& Dir() const { return mDir; }
    std::string WorkPath() const { return mDir / "work"; }

private:
    zvtest::TempDir mDir;
};

// The display test's guard: true when there is a display to run on.
bool HaveDisplay();

// Probes of saved frames over a box of pixels (right and bottom excluded).
struct TBox {
    int left, top, right, bottom;
};
// Whether some pixel of the box is within tolerance of the colour.
bool HasColour(const zvtest::TSavedFrame& frame, TBox box, uint32_t rgb, int tolerance);
// The mean of red, green and blue over the box.
double Brightness(const zvtest::TSavedFrame& frame, TBox box);
// Pixels of the box that differ between two frames by more than tolerance.
int Differing(const zvtest::TSavedFrame& a, const zvtest::TSavedFrame& b, TBox box, int tolerance);

// The ink the screen scripts write with.
const uint32_t kInk = 0x2E1E14;

}  // namespace e2etest
