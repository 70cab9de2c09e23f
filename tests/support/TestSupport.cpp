// Temporary folders, file helpers and child programs for the tests.
#include "TestSupport.h"

#include "image/PngImage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zvtest {

// Gives tests disposable folders, whole-file reading and writing, a restorable environment, child
// programs and a look at saved frames. Destructors undo the folder and the environment changes, so
// both are cleaned up when a test leaves early. DisplayChild builds a shell command of the kind
// RunChild executes and captures, and TSavedFrame decodes a PNG file whose pixels can then be
// compared with NearRgb.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zvtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path only after this
    // call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which would end the program if it
    // left this destructor.
    fs::remove_all(mPath, ec);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path p(path);
    // An error in making the folders is not checked here: the file then fails to open, and the
    // function returns false.
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SavedEnvironment::SavedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* old = getenv(name);
        // Keeps an unset variable apart from one set to an empty value, so that the destructor
        // unsets the first and sets the second.
        mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
}

SavedEnvironment::~SavedEnvironment() {
    for (const auto& v : mSaved) {
        if (v.second)
            setenv(v.first.c_str(), v.second->c_str(), 1);
        else
            unsetenv(v.first.c_str());
    }
}

// Overwrites the variables without saving them, so a SavedEnvironment naming them has to exist
// first. The three folders are only named here, not created.
void SetHeadlessEnvironment(const TempDir& dir) {
    setenv("STAGECRAFT_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir / "system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
}

ChildRun RunChild(const std::string& command) {
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    run.started = true;
    char buffer[4096];
    size_t n;
    // Reads to end of file before pclose, so a child with much output cannot block on a full pipe.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    // This is the wait status, not the exit code: on Linux, exit code 3 arrives as 768 and needs
    // WEXITSTATUS.
    run.status = pclose(pipe);
    return run;
}

// The parts are joined without quoting, so paths must hold no spaces or shell characters, while
// variables and arguments may each hold several words. A failed cd keeps the program from running.
// The final redirection is needed because popen captures standard output only.
std::string DisplayChild::Command() const {
    // The caller's ASAN_OPTIONS go on as they are: the fast unwinder must stay
    // on, as the slow one deadlocks inside the software GL driver.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string command = workDir.empty() ? std::string() : "cd " + workDir + " && ";
    command += "env -u STAGECRAFT_HEADLESS LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";
    if (!variables.empty())
        command += " " + variables;
    command += " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config XDG_DATA_DIRS=" + home +
               "/system ASAN_OPTIONS=" + std::string(asan ? asan : "detect_leaks=1") +
               " LSAN_OPTIONS=suppressions=" + suppressions + " " + program;
    if (!arguments.empty())
        command += " " + arguments;
    return command + " 2>&1";
}

bool TSavedFrame::Load(const std::string& path) {
    std::string bytes = ReadFile(path);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, surface = 0, alpha = 0;
    if (!EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &pixels, &w, &h,
                              &surface, &alpha))
        return false;
    // Rows are surface pixels long, which can exceed the image width, so side is kept as the
    // stride for Rgb. The fields are filled even when the size check below returns false.
    bgra.assign(pixels, pixels + size_t(surface) * size_t(h) * 4);
    side = surface;
    EzPngFreeImage(pixels);
    return w == 800 && h == 600;
}

// Coordinates are not checked, so they must lie inside a loaded frame. With side 1024, pixel (3,
// 2) starts at byte (2 * 1024 + 3) * 4 = 8204, with blue first and red at 8206.
uint32_t TSavedFrame::Rgb(int x, int y) const {
    const unsigned char* p = &bgra[(size_t(y) * size_t(side) + size_t(x)) * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

std::string TSavedFrame::RgbText(int x, int y) const {
    uint32_t rgb = Rgb(x, y);
    return std::to_string(rgb >> 16) + "," + std::to_string((rgb >> 8) & 255) + "," + std::to_string(rgb & 255);
}

// Compares each channel separately and ignores the top byte: 0x102030 and 0x122030 differ by 2 in
// red, so they match from tolerance 2 upwards.
bool NearRgb(uint32_t got, uint32_t want, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = int((got >> shift) & 255), b = int((want >> shift) & 255);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

} // namespace zvtest
