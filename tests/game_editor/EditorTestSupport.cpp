// Helpers of the editor tests.
#include "EditorTestSupport.h"

#include "HeadlessEngine.h"

#include "app/TSettings.h"
#include "core/TConfig.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"

namespace editortest {

// Fills editor grids, records what the editor does and runs test bodies between a fixed setup and
// teardown. Sounds and counter updates go into one event list in the order they happen, and taking
// the list empties it, so a test sees just what followed its last take. RunWithPlayer prepares
// configuration, settings and profile before the body and clears the settings and layout names
// after it.
void RecordingEditor::Put(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        signed char& cell = mGrid[c.layer][c.column][c.row];
        // The old value is taken off before the new one is added, so putting 7 over 1 leaves the
        // count unchanged, 0 over 1 lowers it by one, and a negative value counts as no tile. This
        // must come before the cell is overwritten.
        mNumTiles = int16_t(mNumTiles - (cell > 0) + (c.value > 0));
        cell = static_cast<signed char>(c.value);
    }
}

std::vector<std::string> RecordingEditor::TakeEvents() {
    std::vector<std::string> events;
    events.swap(mEvents);
    return events;
}

std::string RecordingEditor::TakeJoined() {
    std::string joined;
    for (const std::string& e : TakeEvents())
        joined += (joined.empty() ? "" : " ") + e;
    return joined;
}

void RecordingEditor::PlayEditorSound(EEditorSound sound) {
    mEvents.push_back(sound == kPlaceSound ? "place" : sound == kDeleteSound ? "delete" : "negative");
}

// The middle of the cell: 20.5 pixels a column, 28.5 a row, each layer
// 6 right and 7 up from the board's corner at (12, 72).
TPoint PointOf(int layer, int column, int row) {
    // Halves are cut off by the integer division: layer 1, column 1, row 0 gives x = 12 + 6 + 61 /
    // 2 = 48 and y = 72 - 7 + 28 / 2 = 79.
    return TPoint(12 + 6 * layer + (41 * column + 20) / 2, 72 - 7 * layer + (57 * row + 28) / 2);
}

AdminScope::AdminScope(bool on) {
    TPlatform::SetConfig(str("editor_admin"), str(on ? "1" : "0"));
}

AdminScope::~AdminScope() {
    // The key is erased, not put back to an earlier value, so the end of a nested scope would
    // clear the outer one's setting too.
    TConfig::mConfigMap.erase(str("editor_admin"));
}

void RunWithPlayer(const std::vector<std::pair<std::string, std::string>>& assets, const char* player,
                   const std::function<void()>& body) {
    zvtest::RunHeadlessEngine(assets, [&](TPlatform*) {
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str("EditorT3st"));
        TPlatform::SetConfig(str("store_metrics"), str("0"));
        // Both names are statics that outlive a run, so they are emptied here and again after the
        // body.
        TGame::gCurrentLayoutName = str();
        EditorModel::gCurrentLayoutPath = str();
        TSettings::CreateSettings();
        if (*player)
            TSettings::GetInstance()->CreateNewUser(str(player));
        // A failed ASSERT inside the body returns from the body alone, so the teardown below still
        // runs.
        body();
        TSettings::DeleteSettings();
        TGame::gCurrentLayoutName = str();
        EditorModel::gCurrentLayoutPath = str();
    });
}

std::string LayoutFile(const std::string& title, const std::string& data, int layoutId, bool rated, bool deleted) {
    // Title and data go in unescaped, so they must be valid XML text. The tile and layer counts
    // are fixed and do not follow the data.
    return "<?xml version=\"1.0\"?>\n<level>\n<creatorName>Someone</creatorName><levelTitle>" + title +
           "</levelTitle><levelDescription>A fixture</levelDescription><numTiles>99</numTiles>"
           "<numLayers>100</numLayers><gameDifficulty>4</gameDifficulty><layoutID>" +
           std::to_string(layoutId) + "</layoutID><levelData>" + data + "</levelData><hasrated>" +
           (rated ? "1" : "0") + "</hasrated><ratinggiven>" + (rated ? "4" : "-1") + "</ratinggiven><isdeleted>" +
           (deleted ? "1" : "0") + "</isdeleted>\n</level>\n";
}

std::string UserFilePath(const char* logicalName) {
    return TFile::TranslateResource(str(logicalName), false).c_str();
}

}  // namespace editortest
