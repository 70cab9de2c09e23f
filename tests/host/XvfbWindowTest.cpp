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
    // Leaks are checked in sanitizer builds; only those of libraries below SDL
    // are excused. The back end keeps the GL driver loaded to the end, so its
    // leaks are still named by library.
    zvtest::DisplayChild child;
    child.program = ENTRY_DEMO;
    child.home = tmp.Path();
    child.suppressions = ENTRY_LSAN_SUPPRESSIONS;
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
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
