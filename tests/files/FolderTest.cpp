// Tests of finding the user, common and desktop folders from the environment.
#include "TestSupport.h"
#include "files/ZvFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Sets environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    // Saves the old value before changing it. A null value unsets the variable. setenv copies the
    // string, so the c_str() of a temporary may be passed.
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        mSaved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        // Goes backwards so that a name set twice ends with the value saved first, the one from
        // before the test.
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        // Tells a variable that was unset from one set to an empty string; value is empty in both
        // cases.
        bool had;
    };
    std::vector<Saved> mSaved;
};

} // namespace

TEST(FolderTest, FoldersComeFromTheXdgVariables) {
    zvtest::TempDir tmp;
    EnvGuard env;
    env.Set("HOME", (tmp / "home").c_str());
    env.Set("XDG_DATA_HOME", (tmp / "data/deeper").c_str());
    // The search has to pass over two entries: sys1 holds no game folder and relative/dir is not
    // absolute. Only sys2 gets a tilefairjourney folder, from the file written below.
    env.Set("XDG_DATA_DIRS", (tmp / "sys1:relative/dir:" + tmp.Path() + "/sys2").c_str());
    env.Set("XDG_CONFIG_HOME", (tmp / "config").c_str());
    zvtest::WriteFile(tmp / "sys2/tilefairjourney/strings.xml", "");
    // $HOME inside the quotes must be expanded with the HOME set above. The test creates no
    // Schreibtisch folder, so the path is returned without one being there.
    zvtest::WriteFile(tmp / "config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    TZvFolders folders;
    ASSERT_TRUE(ZvFindFolders("tilefairjourney", &folders));
    EXPECT_STREQ(folders.user.c_str(), (tmp / "data/deeper/tilefairjourney").c_str());
    struct stat st;
    ASSERT_EQ(stat(folders.user.c_str(), &st), 0);
    // The user folder is made together with its missing parents, data and deeper, and is open to
    // its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_STREQ(folders.common.c_str(), (tmp / "sys2/tilefairjourney").c_str());
    EXPECT_STREQ(folders.desktop.c_str(), (tmp / "home/Schreibtisch").c_str());
    EXPECT_NE(stat((tmp / "sys1/tilefairjourney").c_str(), &st), 0); // common is never created
}

TEST(FolderTest, DefaultsFollowHome) {
    zvtest::TempDir tmp;
    EnvGuard env;
    env.Set("HOME", tmp.Path().c_str());
    // A relative path counts as unset, so the user folder falls back to .local/share below HOME.
    env.Set("XDG_DATA_HOME", "relative/ignored");
    // No such folder exists, so common stays empty while the call still succeeds.
    env.Set("XDG_DATA_DIRS", (tmp / "none").c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    TZvFolders folders;
    ASSERT_TRUE(ZvFindFolders("game", &folders));
    EXPECT_STREQ(folders.user.c_str(), (tmp / ".local/share/game").c_str());
    EXPECT_STREQ(folders.common.c_str(), "");
    EXPECT_STREQ(folders.desktop.c_str(), (tmp / "Desktop").c_str());
}

TEST(FolderTest, UnusableGameNameIsRefused) {
    TZvFolders folders;
    for (const char* name : {"", "..", ".", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZvFindFolders(name, &folders));
        // A refused name must leave the result empty, not half filled with a folder path.
        EXPECT_STREQ(folders.user.c_str(), "");
    }
    EXPECT_FALSE(ZvFindFolders(nullptr, &folders));
}

TEST(FolderTest, AnExistingPerUserFolderOpenToOthersIsMadePrivate) {
    zvtest::TempDir tmp;
    EnvGuard env;
    env.Set("HOME", tmp.Path().c_str());
    env.Set("XDG_DATA_HOME", (tmp / "data").c_str());
    ASSERT_EQ(mkdir((tmp / "data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tmp / "data/game").c_str(), 0755), 0);
    // The umask can take bits away from the mode given to mkdir. chmod sets exactly 0755, which
    // the log check for "755" relies on.
    chmod((tmp / "data/game").c_str(), 0755);
    testing::internal::CaptureStderr();
    TZvFolders folders;
    ASSERT_TRUE(ZvFindFolders("game", &folders));
    const std::string log = testing::internal::GetCapturedStderr();
    struct stat st;
    ASSERT_EQ(stat(folders.user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(log.find("755"), std::string::npos) << log;
    // Only the game's own folder: the data folder above it is the player's business.
    ASSERT_EQ(stat((tmp / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}
