// Helpers shared by the tests: temporary folders, small file writers and child programs run on the display.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zvtest {

// A fresh folder under the system's temporary folder, removed with its contents
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Writes bytes to a file, creating parent folders; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Keeps the values of the named environment variables and puts them back
// (unset again when they were unset) when it goes.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char*> names);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Selects the headless host and XDG folders data/, config/ and system/ in dir.
void SetHeadlessEnvironment(const TempDir& dir);

// A child program's exit status (as from waitpid) and everything it wrote.
struct ChildRun {
    bool started = false;  // false when the shell could not be started
    int status = -1;
    std::string output;
};

// Runs a shell command and collects its standard output.
ChildRun RunChild(const std::string& command);

// A command line for a program run on the real display: software GL, dummy
// audio, private XDG folders under `home`, the caller's ASAN_OPTIONS (leak
// check on by default) and the given leak suppressions; its errors are
// collected with its output.
struct DisplayChild {
    std::string program;       // path of the program
    std::string arguments;     // appended as they are, after the program
    std::string home;          // XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_DATA_DIRS are data/, config/ and system/ in it
    std::string suppressions;  // LSAN_OPTIONS=suppressions=...
    std::string workDir;       // the child starts there when not empty
    std::string variables;     // more "NAME=value" settings, space separated
    std::string Command() const;
};

// A frame the engine saved as PNG, read back for pixel checks.
struct TSavedFrame {
    std::vector<unsigned char> bgra;  // rows of `side` pixels, B, G, R, A
    int side = 0;
    // Reads the file; false unless it is an 800 by 600 frame.
    bool Load(const std::string& path);
    // 0xRRGGBB of a pixel, and the same as "r,g,b" for messages.
    uint32_t Rgb(int x, int y) const;
    std::string RgbText(int x, int y) const;
};

// Whether each of red, green and blue is within tolerance of the wanted value.
bool NearRgb(uint32_t got, uint32_t want, int tolerance = 3);

} // namespace zvtest
