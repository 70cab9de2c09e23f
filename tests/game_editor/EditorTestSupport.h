// Helpers of the editor tests: an editor that records its seams, grid fixtures, points of cells, the admin flag.
#pragma once
#include "editor/EditorModel.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

struct Cell {
    int layer, column, row, value;
};

// The window-free editor with its seams written down: "place", "delete" and
// "negative" for the sounds, "counters" for UpdateChildren; redraws counted.
class RecordingEditor : public EditorModel {
public:
    // Puts cells straight into the grid and sets the tile count from them,
    // as opening a file would.
    void Put(const std::vector<Cell>& cells);
    void SetLayer(int layer) { mCurrentLayer = int16_t(layer); }
    void SetDeleteMode(bool on) { mDeleteMode = on; }
    const LayoutGrid& Grid() const { return mGrid; }
    Layout& Record() { return mLayout; }
    // The seams since the last call, then forgotten.
    std::vector<std::string> TakeEvents();
    // The seams since the last call, joined by spaces, then forgotten.
    std::string TakeJoined();
    int mRedraws = 0;

protected:
    void UpdateChildren() override { mEvents.push_back("counters"); }
    void PlayEditorSound(EEditorSound sound) override;
    void RedrawBoard() override { ++mRedraws; }

private:
    std::vector<std::string> mEvents;
};

// A window point inside the given cell of the given layer.
TPoint PointOf(int layer, int column, int row);

// Sets "editor_admin" while it lives, then removes it again.
class AdminScope {
public:
    explicit AdminScope(bool on);
    ~AdminScope();
};

// Runs body in the headless engine over a fresh resources folder holding
// assets (path below assets/, bytes), with the settings made and a profile of
// the given name current ("" for none), metrics off and both layout names
// of the game empty.
void RunWithPlayer(const std::vector<std::pair<std::string, std::string>>& assets, const char* player,
                   const std::function<void()>& body);

// A layout file holding the given title, server fields and level data.
std::string LayoutFile(const std::string& title, const std::string& data, int layoutId = -1, bool rated = false,
                       bool deleted = false);

// The path of a per-user file on disk, as the file layer names it.
std::string UserFilePath(const char* logicalName);

}  // namespace editortest
