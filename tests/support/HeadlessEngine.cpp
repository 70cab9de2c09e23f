// Runs test code inside the whole engine started headless.
#include "HeadlessEngine.h"

#include "platform/ZentroviaExec.h"

#include <cstdlib>
#include <unistd.h>

namespace zvtest {

namespace {

// Runs a test body inside the whole engine, over a given resources folder, a temporary one of
// assets or the build folder. The last two forms end in the first, which sets the environment and
// working folder, then starts the engine. Start reaches the body through this pointer, so runs
// cannot overlap.
const std::function<void(TPlatform*)>* sBody = nullptr;

void Start(TPlatform* platform, const char*) {
    (*sBody)(platform);
}

}  // namespace

int RunHeadlessEngine(const std::string& resources, const TempDir& home,
                      const std::function<void(TPlatform*)>& body) {
    // Saved before the next call changes them.
    SavedEnvironment saved{"STAGECRAFT_HEADLESS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"};
    SetHeadlessEnvironment(home);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(resources.c_str()) != 0)
        return -1;
    sBody = &body;
    char program[] = "test";
    char* argv[] = {program, nullptr};
    int status = ZentroviaExec(1, argv, &Start, false);
    sBody = nullptr;
    // Going on in the wrong folder would mislead every later test, so the process ends.
    if (chdir(cwd) != 0)
        abort();
    return status;
}

int RunHeadlessEngine(const std::vector<std::pair<std::string, std::string>>& assets,
                      const std::function<void(TPlatform*)>& body) {
    // Both folders must outlive the run below.
    TempDir root, home;
    for (const auto& file : assets) {
        if (!WriteFile(root / ("assets/" + file.first), file.second))
            return -1;
    }
    return RunHeadlessEngine(root.Path(), home, body);
}

int RunOverBuiltAssets(const std::function<void(TPlatform*)>& body) {
    TempDir home;
    return RunHeadlessEngine(ZV_BUILD_DIR, home, body);
}

std::string StringSheet(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        " <Worksheet ss:Name=\"Strings\"><Table>\n";
    // Labels and texts are not escaped; callers pass valid XML text.
    for (const auto& r : rows)
        s += "  <Row><Cell><Data ss:Type=\"String\">" + r.first + "</Data></Cell><Cell><Data ss:Type=\"String\">" +
             r.second + "</Data></Cell></Row>\n";
    return s + " </Table></Worksheet>\n</Workbook>\n";
}

}  // namespace zvtest
