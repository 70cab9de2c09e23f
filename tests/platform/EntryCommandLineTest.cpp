// The engine entry's command line and its "--cheat" developer code.
#include "platform/ZentroviaExec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an argv that can be written to, as main receives it. The pointers lead into the strings
// of text, so text must not change after construction, and a copy of this object would still point
// into the original's strings.
struct Args {
    std::vector<std::string> text;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> t) : text(std::move(t)) {
        for (std::string& s : text)
            argv.push_back(&s[0]);
        // The closing null pointer is part of argv but not of argc: three arguments give argc 3
        // and four pointers.
        argv.push_back(nullptr);
    }
    int argc() const { return int(text.size()); }
};

TEST(EntryCommandLine, EveryArgumentFollowedByOneBlank) {
    Args a({"prog", "a", "b"});
    EXPECT_EQ(ZvBuildCommandLine(a.argc(), a.argv.data()), str("prog a b "));
    Args one({"prog"});
    EXPECT_EQ(ZvBuildCommandLine(one.argc(), one.argv.data()), str("prog "));
    EXPECT_EQ(ZvBuildCommandLine(0, nullptr), str(""));
}

struct CheatCase {
    const char* name;
    std::vector<std::string> args;
    bool found;
    const char* code;
};

TEST(EntryCommandLine, CheatCodeTable) {
    // The option may stand anywhere inside an argument, and one character after it is skipped
    // whatever it is. For "--cheat" alone that skip would step over the terminating zero, so this
    // case must give an empty code.
    const CheatCase table[] = {
        {"code after option and separator", {"prog", "x--cheat=C"}, true, "C"},
        {"any separator character", {"prog", "--cheat:abc123"}, true, "abc123"},
        {"first argument never searched", {"--cheat=A", "b"}, false, ""},
        {"last matching argument wins", {"prog", "--cheat=one", "--cheat=two"}, true, "two"},
        {"option alone reads nothing past the end", {"prog", "--cheat"}, true, ""},
        {"separator alone gives an empty code", {"prog", "--cheat="}, true, ""},
        {"no option", {"prog", "--cheap=x", "cheat"}, false, ""},
        {"code keeps what follows", {"prog", "--cheat= a b"}, true, " a b"},
    };
    for (const CheatCase& c : table) {
        Args a(c.args);
        // A marker that shows whether the output was written: when no option is found, the
        // caller's string must keep its value.
        str code("untouched");
        bool found = ZvFindCheatCode(a.argc(), a.argv.data(), &code);
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(std::string(code.c_str()), c.code) << c.name;
        } else {
            EXPECT_EQ(code, str("untouched")) << c.name;
        }
    }
}

}  // namespace
