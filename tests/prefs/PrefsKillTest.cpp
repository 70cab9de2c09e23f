// A save killed at any moment never leaves a preference file that loads damaged, nor temporaries that pile up.
#include "PrefsFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using prefstest::PrefsTest;

namespace {

const int kPlayers = 4;
// Large enough that a save takes a while, so kills land inside writes.
const size_t kBulk = 512 * 1024;

// One snapshot: every player and the bulk value carry the same round number.
void SaveRound(TPrefs& prefs, int round) {
    std::vector<unsigned char> bulk(kBulk, static_cast<unsigned char>(round));
    prefs.SetBinary("bulk", bulk.data(), bulk.size(), -1, false);
    for (int user = 0; user < kPlayers; ++user)
        prefs.SetInt("round", round, user, false);
    prefs.SetInt("round", round, -1, true);
}

// Saves until killed, telling the parent through tick after every save.
[[noreturn]] void SaveForever(int tick) {
    fcntl(tick, F_SETFL, O_NONBLOCK);
    TPrefs prefs(true);
    for (int round = 1;; ++round) {
        SaveRound(prefs, round % 250 + 1);
        const char beat = 1;
        if (write(tick, &beat, 1) < 0) {
            // The parent reads only the first ticks; a full pipe is fine.
        }
    }
}

long long NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST_F(PrefsTest, SaveKilledAtRandomMomentsAlwaysLeavesAWholeFile) {
    {
        TPrefs prefs(true);
        SaveRound(prefs, 1);
    }
    std::mt19937 random(20240611);
    int killedMidSave = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        SCOPED_TRACE(attempt);
        int ticks[2];
        ASSERT_EQ(pipe(ticks), 0);
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ticks[0]);
            SaveForever(ticks[1]);
        }
        close(ticks[1]);
        // Once the child saves steadily, kill it at a random point of a cycle.
        char beat;
        ASSERT_EQ(read(ticks[0], &beat, 1), 1);
        const long long first = NowMicroseconds();
        ASSERT_EQ(read(ticks[0], &beat, 1), 1);
        const long long cycle = NowMicroseconds() - first;
        usleep(static_cast<useconds_t>(random() % (cycle + 1)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        close(ticks[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Only the interrupted save's temporary file can be left: each start
        // removes those of saves whose program has ended.
        const size_t temporaries = TemporaryFiles();
        ASSERT_LE(temporaries, 1u);
        killedMidSave += static_cast<int>(temporaries);
        struct stat info;

        TPrefs prefs(false);
        ASSERT_FALSE(prefs.LoadedDamaged());
        const int round = prefs.GetInt("round", 0, -1);
        ASSERT_GE(round, 1);
        ASSERT_EQ(prefs.GetNumUsers(), static_cast<unsigned int>(kPlayers));
        for (int user = 0; user < kPlayers; ++user)
            ASSERT_EQ(prefs.GetInt("round", 0, user), round);
        std::vector<unsigned char> bulk(kBulk);
        ASSERT_EQ(prefs.GetBinary("bulk", bulk.data(), bulk.size(), -1), 0);
        ASSERT_EQ(bulk.front(), static_cast<unsigned char>(round));
        ASSERT_EQ(bulk.back(), static_cast<unsigned char>(round));
        stat(PrefsPath().c_str(), &info);
        ASSERT_EQ(info.st_mode & 0777, 0600u);
    }
    { TPrefs restarted(true); }
    EXPECT_EQ(TemporaryFiles(), 0u);
    RecordProperty("KilledMidSave", killedMidSave);
    std::printf("%d of 50 kills came while the temporary file was being written\n", killedMidSave);
}
