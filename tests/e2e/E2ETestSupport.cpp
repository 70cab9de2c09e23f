// Helpers of the end-to-end tests: the world's folders, the run and its output.
#include "E2ETestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace e2etest {

namespace {

// A folder that can't be opened gives an empty list, just as an empty one does. Names come in
// readdir's order, hidden files included.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Every entry of `from` as a link in `to`.
void LinkEntries(const std::string& from, const std::string& to) {
    // Makes one level only, so the parent of `to` must already exist.
    mkdir(to.c_str(), 0700);
    for (const std::string& name : Entries(from))
        symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
}

// One readlink call both tests and reads: it fails for a plain file, a folder or a missing path,
// and then target is left untouched.
bool IsLink(const std::string& path, std::string* target) {
    char buffer[4096];
    ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer) - 1);
    if (n < 0)
        return false;
    // readlink writes no terminator; the byte held back from its size leaves room for this one.
    buffer[n] = 0;
    *target = buffer;
    return true;
}

}  // namespace

// Looks only at whether the variable is set; no connection is tried.
bool HaveDisplay() {
    return getenv("DISPLAY") != nullptr;
}

bool HasColour(const zvtest::TSavedFrame& frame, TBox box, uint32_t rgb, int tolerance) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (zvtest::NearRgb(frame.Rgb(x, y), rgb, tolerance))
                return true;
    return false;
}

// Each pixel counts as the plain mean of its channels: 0x2E1E14 gives (46 + 30 + 20) / 3 = 32. The
// box must not be empty, since its area is the divisor.
double Brightness(const zvtest::TSavedFrame& frame, TBox box) {
    double sum = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            uint32_t c = frame.Rgb(x, y);
            sum += double((c >> 16) + ((c >> 8) & 255) + (c & 255)) / 3.0;
        }
    return sum / double((box.right - box.left) * (box.bottom - box.top));
}

// The result is a count, so thresholds depend on the box: one of 12 by 16 can give at most 192.
int Differing(const zvtest::TSavedFrame& a, const zvtest::TSavedFrame& b, TBox box, int tolerance) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += !zvtest::NearRgb(a.Rgb(x, y), b.Rgb(x, y), tolerance);
    return n;
}

bool TRun::Has(const std::string& line) const {
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// The first matching line wins. For "tower" the seven characters "tower: " are compared and the
// text after them is returned.
std::string TRun::Step(const std::string& step) const {
    for (const std::string& line : lines)
        if (line.compare(0, step.size() + 2, step + ": ") == 0)
            return line.substr(step.size() + 2);
    return "";
}

bool TRun::Frame(const std::string& name, zvtest::TSavedFrame* frame) const {
    return frame->Load(out + "/" + name + ".png");
}

TWorld::TWorld() {
    std::string assets = mDir / "work/assets";
    // Has to come before LinkEntries, which makes assets inside it.
    mkdir((mDir / "work").c_str(), 0700);
    LinkEntries(TF_BUILT_ASSETS, assets);
    std::string screens = assets + "/e2e";
    mkdir(screens.c_str(), 0700);
    for (const std::string& name : Entries(TF_E2E_SCREENS)) {
        if (name == "README.md")
            continue;
        zvtest::WriteFile(screens + "/" + name, zvtest::ReadFile(std::string(TF_E2E_SCREENS) + "/" + name));
    }
}

std::string TWorld::UserPath(const std::string& name) const {
    return mDir / ("data/tilefairjourney/" + name);
}

void TWorld::AddAsset(const std::string& name, const std::string& bytes) {
    std::string path = mDir / "work/assets";
    size_t at = 0;
    for (size_t slash; (slash = name.find('/', at)) != std::string::npos; at = slash + 1) {
        path += "/" + name.substr(at, slash - at);
        std::string target;
        // Checked at each level, because a folder just filled by LinkEntries holds links again.
        // For "scripts/mainmenu.lua", scripts becomes a real folder of links, and then only the
        // mainmenu.lua link is replaced.
        if (IsLink(path, &target)) {
            // Removes the link, not its target. Left in place, it would make LinkEntries work
            // inside the built folder.
            unlink(path.c_str());
            LinkEntries(target, path);
        }
    }
    path += "/" + name.substr(at);
    unlink(path.c_str());  // a link to a built file stays as it was
    zvtest::WriteFile(path, bytes);
}

TRun TWorld::Run(const std::string& scenario, const std::string& arguments) const {
    return RunProgram(GAME_E2E, scenario, arguments);
}

TRun TWorld::RunProgram(const std::string& program, const std::string& scenario,
                        const std::string& arguments) const {
    TRun run;
    // E2E_KEEP names a folder that keeps the frames for a person to look at.
    const char* keep = getenv("E2E_KEEP");
    // An empty E2E_KEEP counts as unset.
    run.out = keep && *keep ? std::string(keep) + "/" + scenario : mDir / ("frames-" + scenario);
    zvtest::WriteFile(run.out + "/.keep", "");
    zvtest::DisplayChild child;
    child.program = program;
    child.arguments = "--scenario " + scenario + (arguments.empty() ? "" : " " + arguments);
    // Runs of one world share this home, so a later run finds the files an earlier one saved.
    child.home = mDir.Path();
    child.workDir = WorkPath();
    child.suppressions = E2E_LSAN_SUPPRESSIONS;
    child.variables = "E2E_OUT=" + run.out;
    zvtest::ChildRun result = zvtest::RunChild(child.Command());
    run.started = result.started;
    run.output = result.output;
    run.exited = WIFEXITED(result.status);
    // -1 lies outside the range of exit statuses, so a run ended by a signal matches none.
    run.status = run.exited ? WEXITSTATUS(result.status) : -1;
    size_t at = 0;
    while (at < run.output.size()) {
        size_t end = run.output.find('\n', at);
        // A last line without a newline still counts.
        if (end == std::string::npos)
            end = run.output.size();
        if (run.output.compare(at, 4, "E2E ") == 0)
            run.lines.push_back(run.output.substr(at + 4, end - at - 4));
        at = end + 1;
    }
    return run;
}

}  // namespace e2etest
