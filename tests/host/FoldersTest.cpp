// The host layer's folders under temporary XDG folders: created with their parents, private, never world-writable.
#include "HostTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace hosttest;

namespace {

// The tests point HOME and the XDG variables into a temporary folder, build a headless host layer,
// and compare the paths it holds with what is on disk. ScopedEnv changes a variable for one scope,
// and ModeOf reads back permissions or reports that a path is missing. The variables must be set
// before MakeHost runs, because the folders are already there to be checked when it returns.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name) {
        const char* old = getenv(name);
        mHad = old != nullptr;
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // A variable that was unset is remembered apart from one that was empty.
        if (old)
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (mHad)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    bool mHad = false;
    std::string mOld;
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    // The mask drops the file type and keeps the permission bits, so a missing path's mode_t(-1)
    // can't equal a real mode.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

TEST(Folders, UserFolderMadeWithParentsAndPrivateEvenUnderZeroMask) {
    zvtest::TempDir tmp;
    ScopedEnv data("XDG_DATA_HOME", tmp / "data/deep");
    // The / binds tighter than the +, so this is two complete paths joined by a colon.
    ScopedEnv dirs("XDG_DATA_DIRS", tmp / "sys1" + ":" + tmp / "sys2");
    ScopedEnv config("XDG_CONFIG_HOME", tmp / "config");
    ScopedEnv home("HOME", tmp / "home");
    zvtest::WriteFile(tmp / "sys2/tilefairjourney/readme.txt", "x");
    zvtest::WriteFile(tmp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // With a zero mask nothing is filtered out, so the modes checked below are those the host
    // layer itself asks for.
    mode_t oldMask = umask(0);
    auto host = MakeHost(false);
    umask(oldMask);

    std::string user = tmp / "data/deep/tilefairjourney";
    EXPECT_EQ(std::string(host->mUserDir.c_str()), user);
    EXPECT_EQ(ModeOf(user), mode_t(0700));
    EXPECT_EQ(ModeOf(tmp / "data/deep") & 0002, 0u);
    EXPECT_EQ(ModeOf(tmp / "data") & 0002, 0u);

    // The machine-wide folder is found where it exists and never created.
    EXPECT_EQ(std::string(host->mCommonDir.c_str()), tmp / "sys2/tilefairjourney");
    EXPECT_EQ(ModeOf(tmp / "sys1/tilefairjourney"), mode_t(-1));

    EXPECT_EQ(std::string(host->mDesktopDir.c_str()), tmp / "home/Schreibtisch");
    EXPECT_EQ(host->GetProductName(), str("tilefairjourney"));
}

TEST(Folders, DefaultsFollowHomeAndNoCommonFolderIsMade) {
    zvtest::TempDir tmp;
    ScopedEnv home("HOME", tmp / "home");
    ScopedEnv config("XDG_CONFIG_HOME", tmp / "noconfig");
    ScopedEnv dirs("XDG_DATA_DIRS", tmp / "none");
    unsetenv("XDG_DATA_HOME");
    auto host = MakeHost(false);
    EXPECT_EQ(std::string(host->mUserDir.c_str()), tmp / "home/.local/share/tilefairjourney");
    EXPECT_EQ(ModeOf(tmp / "home/.local/share/tilefairjourney"), mode_t(0700));
    EXPECT_EQ(std::string(host->mCommonDir.c_str()), "");
    EXPECT_EQ(std::string(host->mDesktopDir.c_str()), tmp / "home/Desktop");
}

}  // namespace
