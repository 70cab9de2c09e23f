// Saving the preferences safely: read-only and unreadable files, two programs saving at once, planted and left-over temporaries.
#include "PrefsFixture.h"

#include "FileRights.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using prefstest::PrefsTest;

namespace {

// Prints the failed condition and hands the result back, so a callback can gather several
// conditions with &= and return a single bool for the calling test to judge.
bool Check(bool ok, const char* what) {
    if (!ok)
        fprintf(stderr, "failed: %s\n", what);
    return ok;
}

// lstat looks at the name itself, so a link counts as present even when it loops or leads nowhere.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A link to a regular file does not count as regular here, which lets the tests tell a replaced
// link from one that was written through.
bool IsRegular(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One whole snapshot: every player and the bulk value carry the stamp. True when saved.
bool SaveStamp(TPrefs& prefs, int stamp, size_t bulkBytes) {
    // The bulk bytes hold the stamp cut to one byte. The stamps in use (1, 10 to 49 and 100 to
    // 139) all fit, so no two of them look alike.
    std::vector<unsigned char> bulk(bulkBytes, static_cast<unsigned char>(stamp));
    // Only the last setter asks for a save. If an earlier one did, the file would for a moment
    // hold values of two stamps, and a reader could not tell that from mixed files.
    prefs.SetBinary("bulk", bulk.data(), static_cast<unsigned int>(bulk.size()), -1, false);
    for (int user = 0; user < 3; ++user)
        prefs.SetInt("stamp", stamp, user, false);
    return prefs.SetInt("stamp", stamp, -1, true);
}

// True when the file holds one whole snapshot.
bool HoldsOneSnapshot(TPrefs& prefs, size_t bulkBytes) {
    // The defaults differ on purpose: a missing global stamp reads as -1 and a missing player
    // stamp as -2, so a file lacking both never passes as matching.
    const int stamp = prefs.GetInt("stamp", -1, -1);
    std::vector<unsigned char> bulk(bulkBytes);
    if (prefs.LoadedDamaged() || prefs.GetBinary("bulk", bulk.data(), static_cast<unsigned int>(bulk.size()), -1) != 0)
        return false;
    for (int user = 0; user < 3; ++user)
        if (prefs.GetInt("stamp", -2, user) != stamp)
            return false;
    // The first and last byte stand for the whole block, so a file put together from two saves
    // shows when its ends differ.
    return bulk.front() == static_cast<unsigned char>(stamp) && bulk.back() == static_cast<unsigned char>(stamp);
}

pid_t Spawn(const std::function<void()>& work) {
    // Empties the stdio buffers before the fork, so that the child does not inherit pending text
    // and print it a second time.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The child runs the work and leaves through _exit. It must not return into the test,
        // where it would go on as a second test runner and tear down the folder its parent still
        // uses.
        work();
        _exit(0);
    }
    // The parent gets the child's process number, or -1 when the fork failed; the caller has to
    // wait for the child.
    return child;
}

} // namespace

TEST_F(PrefsTest, AReadOnlyFileLoadsAndTheNextSaveKeepsItsValues) {
    Open(true)->SetInt("volume", 80, -1, true);
    chmod(PrefsPath().c_str(), 0400);
    // Mode bits do not hold back root, so the part that depends on them goes through
    // AsOrdinaryUser, which is given the test folder.
    EXPECT_TRUE(zvtest::AsOrdinaryUser({mDir.Path()}, [&] {
        auto prefs = Open(true);
        bool ok = Check(!prefs->LoadedDamaged(), "the read-only file loads whole");
        ok &= Check(prefs->GetInt("volume", 0, -1) == 80, "its value is read");
        ok &= Check(prefs->SetInt("level", 3, -1, true), "the next save works");
        // A second store is read from disk while the first is still open, so both values must come
        // from the file and not from the memory of the first.
        auto again = Open(false);
        ok &= Check(again->GetInt("volume", 0, -1) == 80 && again->GetInt("level", 0, -1) == 3,
                    "the saved file holds the old value and the new one");
        return ok;
    }));
    struct stat st;
    ASSERT_EQ(stat(PrefsPath().c_str(), &st), 0);
    // The save leaves mode 0600 and does not carry over the 0400 set above.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A file that loaded whole is not set aside, so no backup may appear.
    EXPECT_FALSE(Exists(BackupPath()));
}

TEST_F(PrefsTest, AFileThatIsThereButCannotBeReadIsKeptBeforeAnySave) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a file without read rights", [](const std::string& path) { chmod(path.c_str(), 0); }},
        {"a link that loops", [](const std::string& path) {
             // symlink refuses a name that exists, so the file goes first. The new link names
             // itself: opening it fails, although the name is there.
             unlink(path.c_str());
             ASSERT_EQ(symlink("prefs.dat", path.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that a backup found below was made by this case.
        unlink(BackupPath().c_str());
        unlink(PrefsPath().c_str());
        Open(true)->SetInt("volume", 80, -1, true);
        // Read before the case spoils the file, because afterwards its contents may be out of
        // reach.
        const std::string before = PrefsBytes();
        c.make(PrefsPath());
        EXPECT_TRUE(zvtest::AsOrdinaryUser({mDir.Path()}, [&] {
            auto prefs = Open(true);
            bool ok = Check(prefs->LoadedDamaged(), "it counts as damaged, not as missing");
            ok &= Check(prefs->SetInt("level", 3, -1, true), "the next save works");
            ok &= Check(Exists(BackupPath()), "the old file is kept as prefs.dat.bad");
            // The regular-file check shows that the save put a new file in the link's place.
            ok &= Check(IsRegular(PrefsPath()) && Open(false)->GetInt("level", 0, -1) == 3, "the new file loads");
            return ok;
        }));
        struct stat st;
        ASSERT_EQ(lstat(BackupPath().c_str(), &st), 0);
        // Only a kept regular file has contents to compare; in the link case the backup may be the
        // link itself.
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(zvtest::ReadFile(BackupPath()), before);
        }
    }
}

TEST_F(PrefsTest, TwoProgramsSavingAtOnceNeverMixTheirFiles) {
    const size_t bulk = 256 * 1024;
    {
        // A whole snapshot exists before either program starts, so even the first load in the loop
        // below has something complete to find.
        TPrefs prefs(true);
        SaveStamp(prefs, 1, bulk);
    }
    // Each program exits with the number of its saves that failed.
    const auto saver = [&](int first) {
        // Each child opens its own store after the fork and writes its own range of stamps: 10 to
        // 49 for one, 100 to 139 for the other.
        return Spawn([=] {
            TPrefs prefs(true);
            int failed = 0;
            for (int i = 0; i < 40; ++i)
                failed += !SaveStamp(prefs, first + i, bulk);
            // Leaves with the failure count instead of the 0 that Spawn would give. At most 40
            // saves can fail, which fits an exit status.
            _exit(failed);
        });
    };
    const pid_t programs[2] = {saver(10), saver(100)};
    ASSERT_GT(programs[0], 0);
    ASSERT_GT(programs[1], 0);
    int loads = 0, mixed = 0, running = 2;
    // -1 marks a program not yet waited for; exit statuses run from 0 to 255 and cannot be
    // mistaken for it.
    int failedSaves[2] = {-1, -1};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Loads again and again while the savers run. The time limit keeps a stuck saver from hanging
    // the test; running then stays above 0 and fails the check below.
    while (running > 0 && std::chrono::steady_clock::now() < limit) {
        TPrefs prefs(false);
        ++loads;
        mixed += !HoldsOneSnapshot(prefs, bulk);
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            // WNOHANG returns at once while the child still runs, so loading goes on. The test for
            // a negative entry keeps a finished child from being waited for twice.
            if (failedSaves[i] < 0 && waitpid(programs[i], &status, WNOHANG) == programs[i]) {
                // A saver ended by a signal has no exit status and is counted as 255, which also
                // fails the check for 0.
                failedSaves[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
                --running;
            }
        }
    }
    EXPECT_EQ(running, 0);
    EXPECT_EQ(failedSaves[0], 0);
    EXPECT_EQ(failedSaves[1], 0);
    EXPECT_EQ(mixed, 0) << "of " << loads << " loads while both saved";
    TPrefs last(false);
    EXPECT_TRUE(HoldsOneSnapshot(last, bulk));
    EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(PrefsTest, FilesPlantedAtAFixedTemporaryNameAreNeitherWaitedOnNorWritten) {
    // A name without process number or random part, which anyone could create ahead of a save.
    const std::string planted = mDir / "prefs.dat.tmp";
    const std::string other = mDir / "hiscore.dat";
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0); }},
        {"another name of the player's score file", [&] {
             ASSERT_TRUE(zvtest::WriteFile(other, "the scores"));
             ASSERT_EQ(link(other.c_str(), planted.c_str()), 0);
         }},
        {"a link to the score file", [&] {
             ASSERT_TRUE(zvtest::WriteFile(other, "the scores"));
             ASSERT_EQ(symlink(other.c_str(), planted.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes only the planted name. The score file stays from one case to the next and is
        // written afresh by the cases that use it.
        unlink(planted.c_str());
        c.plant();
        // A reader on a FIFO, so that a save which opened it would write into it rather than wait.
        const int reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
        auto prefs = Open(true);
        EXPECT_TRUE(prefs->SetInt("volume", 70, -1, true));
        // O_NOFOLLOW makes the open fail for the symbolic link, so there may be no descriptor to
        // close.
        if (reader >= 0)
            close(reader);
        // Had the save renamed the planted entry into place, a FIFO or a link would now stand
        // here.
        EXPECT_TRUE(IsRegular(PrefsPath()));
        EXPECT_EQ(Open(false)->GetInt("volume", 0, -1), 70);
        // The FIFO case runs first and makes no score file, so there is nothing to compare in that
        // round.
        if (Exists(other)) {
            EXPECT_EQ(zvtest::ReadFile(other), "the scores");
        }
    }
}

TEST_F(PrefsTest, ALeftOverTemporaryIsRemovedOnceItsWriterHasEnded) {
    // Once waited for, this process number belongs to no running process, which makes it a writer
    // that has ended.
    const pid_t ended = Spawn([] {});
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const pid_t alive = Spawn([] { pause(); });
    const std::string me = std::to_string(getpid());
    const auto name = [](const std::string& pid) { return "prefs.dat." + pid + ".0123abcd.tmp"; };
    // A save of this program's still running holds its lock.
    const std::string locked = "prefs.dat." + me + ".89abcdef.tmp";
    ASSERT_TRUE(zvtest::WriteFile(mDir / locked, "half"));
    // An flock lock belongs to this open file, not to the process, so a second open of the same
    // file meets the lock even inside this program.
    const int lock = open((mDir / locked).c_str(), O_RDONLY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // The names cover each condition for removal: the pattern must match in full, and the writer
    // must have ended or, for this program's own number, hold no lock.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {name(std::to_string(ended)), true},
        {name(me), true},
        {locked, false},
        {name(std::to_string(alive)), false},
        {"prefs.dat.tmp", false},
        {"prefs.dat.bad", false},
        {"prefs.dat." + std::to_string(ended) + ".0123abcd", false},
        {"prefs.dat." + std::to_string(ended) + ".xyz.tmp", false},
        {"hiscore.dat." + std::to_string(ended) + ".0123abcd.tmp", false},
    };
    for (const auto& c : cases) {
        // The locked file already exists with its lock held and is left as it is.
        if (c.name != locked) {
            ASSERT_TRUE(zvtest::WriteFile(mDir / c.name, "half"));
        }
    }
    Open(false);
    for (const auto& c : cases)
        EXPECT_TRUE(Exists(mDir / c.name)) << c.name << ": a program that may not save removes nothing";
    // Opening a store that may save is enough to clear the left-overs; no setter is called.
    Open(true);
    for (const auto& c : cases)
        EXPECT_EQ(Exists(mDir / c.name), !c.removed) << c.name;
    close(lock);
    // The child sleeps in pause until a signal comes, so it has to be killed before it can be
    // waited for.
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
}
