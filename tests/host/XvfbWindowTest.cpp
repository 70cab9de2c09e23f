// The engine in its own process on a real display: window opened, events pumped, closed, everything deleted.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

TEST(XvfbWindow, OpensPumpsClosesAndExitsCleanly) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir tmp;
    // Fast unwinding: the slow unwinder deadlocks inside the software GL
    // driver's code generator. The back end keeps the driver loaded to the
    // end, so its leaks are still named by library.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string asanOptions = asan ? asan : "detect_leaks=1";
    std::string command = "env -u STAGECRAFT_HEADLESS LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy"
                          " XDG_DATA_HOME=" + tmp / "data" + " XDG_CONFIG_HOME=" + tmp / "config" +
                          " XDG_DATA_DIRS=" + tmp / "system" +
                          // Leaks are checked in sanitizer builds; only those of libraries below SDL are excused.
                          " ASAN_OPTIONS=" + asanOptions +
                          " LSAN_OPTIONS=suppressions=" SPINE_LSAN_SUPPRESSIONS " " SPINE_DEMO " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), out)) > 0)
        text.append(buffer, n);
    int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("window: 800x600 view-port 0,0 800x600\n"), std::string::npos) << text;
    // The close request arrives after frame 30 and its own record is a frame too.
    size_t quit = text.find("quit after ");
    ASSERT_NE(quit, std::string::npos) << text;
    EXPECT_GE(atoi(text.c_str() + quit + 11), 31) << text;
    // Shut-down reached its end: every object of the order was deleted.
    const char* const steps[] = {"step: facade down: delete TWindowManager", "step: facade down: delete host layer",
                                 "step: host down: destroy context and window", "step: entry: end"};
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = text.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << "\n" << text;
        if (found != std::string::npos)
            at = found;
    }
}

}  // namespace
