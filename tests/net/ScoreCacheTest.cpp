// The local score cache: ranking, one row per player, the 500-row cap, the enciphered file and its damage.
#include "HiscoresFixture.h"

#include "FileRights.h"
#include "crypto/TEncrypt.h"

#include <csignal>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace nettest;

namespace {

// A score file as the client writes it: the text (with its NUL when
// terminated) enciphered, then the check value of those bytes enciphered.
std::string MakeScoreFile(const std::string& text, bool terminated = true) {
    // Has to use the same key as the client under test, or each file made here would count as
    // damaged.
    TEncrypt cipher{str(kKey)};
    const unsigned int n = static_cast<unsigned int>(text.size() + (terminated ? 1 : 0));
    // The first call has no buffer and only returns the size needed; the second one fills a buffer
    // of exactly that size.
    const unsigned int needed = cipher.EncryptBinary(text.c_str(), n, nullptr, 0, false);
    std::string out(needed, '\0');
    cipher.EncryptBinary(text.c_str(), n, &out[0], needed, false);
    // The check value is taken over the enciphered bytes, not the text. Byte i is XORed into
    // column i % 4, so bytes 0, 4 and 8 all meet in check[0], and a single changed bit always
    // changes the result.
    unsigned char check[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < out.size(); ++i)
        check[i % 4] ^= static_cast<unsigned char>(out[i]);
    // The four check bytes encipher to one 8-byte block, which is always the last block of the
    // file.
    char block[8];
    cipher.EncryptBinary(check, 4, block, sizeof block, false);
    return out + std::string(block, sizeof block);
}

struct Row {
    int rank;
    int score;
    std::string name;
};

// Reads the table through the public calls alone, in the order the client keeps it, so the tests
// also see where a new row was put among equal scores.
std::vector<Row> LocalRows(TZvHiscores& client) {
    std::vector<Row> rows;
    for (int i = 0; i < client.GetScoreCount(true); ++i) {
        Row row{0, 0, ""};
        char name[64];
        client.GetScore(true, i, &row.rank, name, sizeof name, nullptr, &row.score, nullptr, 0);
        row.name = name;
        rows.push_back(row);
    }
    return rows;
}

// Writes each row as score/rank and a space, for example "900/1 700/2 ", so a whole table can be
// compared in one check. Names and data are left out, so a change in those does not show here.
std::string Ranking(TZvHiscores& client) {
    std::string out;
    for (const Row& row : LocalRows(client))
        out += std::to_string(row.score) + "/" + std::to_string(row.rank) + " ";
    return out;
}

} // namespace

TEST_F(HiscoresTest, NewRowsGoAfterEqualScoresWithCompetitionRanks) {
    auto client = Client("Pat");
    client->LogScore(900, false, nullptr, nullptr);
    EXPECT_EQ(Ranking(*client), "900/1 ");
    // With false as the second argument each score gets a row of its own, so Pat now holds both
    // 900 and 700.
    client->LogScore(700, false, nullptr, nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Sam");
    client->LogScore(700, false, "first", nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Kim");
    client->LogScore(700, false, nullptr, nullptr);
    EXPECT_EQ(Ranking(*client), "900/1 700/2 700/2 700/2 ");
    // The newest of the three equal scores stands last, so whoever reached a score first stays
    // ahead.
    EXPECT_EQ(LocalRows(*client)[3].name, "Kim");
    client->LogScore(800, false, nullptr, nullptr);
    // A rank is one more than the number of higher scores. With 900 and 800 above them, all three
    // rows of 700 move from rank 2 to rank 3.
    EXPECT_EQ(Ranking(*client), "900/1 800/2 700/3 700/3 700/3 ");
    // Local rows are anonymous; each game mode keeps its own table.
    bool anonymous = false;
    ASSERT_TRUE(client->GetScore(true, 0, nullptr, nullptr, 0, &anonymous, nullptr, nullptr, 0));
    EXPECT_TRUE(anonymous);
    client->SetProperty(TZvHiscores::kGameMode, "speed");
    EXPECT_EQ(client->GetScoreCount(true), 0);
    // An index past the end gives false. As in the call above, outputs that are not wanted may be
    // null.
    EXPECT_FALSE(client->GetScore(true, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0));
}

TEST_F(HiscoresTest, OneRowPerPlayerKeepsTheBestAndItsGuid) {
    auto client = Client("Pat");
    // True as the second argument keeps a single row per player, replaced only by a better score.
    client->LogScore(1000, true, nullptr, nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Lee");
    client->LogScore(500, true, "old", nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Sam");
    client->LogScore(300, true, nullptr, nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Lee");
    // Taken with Lee at 500, so the lower 400 and the equal 500 that follow must both leave this
    // ranking as it is.
    const std::string before = Ranking(*client);
    client->LogScore(400, true, "lower", nullptr);
    client->LogScore(500, true, "equal", nullptr);
    EXPECT_EQ(Ranking(*client), before);

    // The server learns the row's guid from a submission; a better score
    // later takes over the same guid.
    ASSERT_TRUE(client->SubmitScore("", "", false));
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    client->LogScore(1200, true, "better", nullptr);
    // Lee's row moves from second place to first instead of being added, so there are still three
    // rows and Pat drops to rank 2.
    EXPECT_EQ(Ranking(*client), "1200/1 1000/2 300/3 ");
    char data[16];
    ASSERT_TRUE(client->GetUserEligibleScore(nullptr, nullptr, data, sizeof data));
    // Lee's earlier score was submitted, but the better one counts as new and can be submitted
    // again, with its own data in place of "old".
    EXPECT_STREQ(data, "better");
    client->RequestCategoryInformation();
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    client->RequestScores(0);
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    // The downloaded 500 of Lee's shares its guid with the local 1200 row, and
    // the walk stops at the first local row below the downloaded score: no match.
    int score = 0;
    EXPECT_FALSE(client->GetUserGlobalScore(&score, nullptr, nullptr, 0));
}

TEST_F(HiscoresTest, AFullTableKeepsItsRowsOrDropsTheLowest) {
    auto client = Client("Pat", "classic", false);
    // Fills the table to its cap with 1000 to 1499, all different, so each rank is used once and
    // the lowest score is known.
    for (int i = 0; i < 500; ++i)
        client->LogScore(1000 + i, false, nullptr, nullptr);
    ASSERT_EQ(client->GetScoreCount(true), 500);
    const std::string full = Ranking(*client);
    client->LogScore(5, false, nullptr, nullptr);
    EXPECT_EQ(Ranking(*client), full);
    client->LogScore(1000, false, nullptr, nullptr);  // equal to the lowest: goes after it, off the end
    EXPECT_EQ(Ranking(*client), full);
    client->LogScore(2000, false, nullptr, nullptr);
    ASSERT_EQ(client->GetScoreCount(true), 500);
    std::vector<Row> rows = LocalRows(*client);
    EXPECT_EQ(rows.front().score, 2000);
    // The 2000 went in at the top and pushed out the 1000. The lowest is now 1001, with 499 higher
    // scores above it and therefore rank 500.
    EXPECT_EQ(rows.back().score, 1001);
    EXPECT_EQ(rows.back().rank, 500);
}

TEST_F(HiscoresTest, ScoreFileRoundTripsEveryFieldWithModeSixHundred) {
    {
        auto client = Client("Pat");
        // The data holds accented letters, angle brackets, an ampersand and quotes. The file is
        // XML inside, so these must be escaped on saving and restored on loading.
        client->LogScore(300, true, "d\xC3\xA9j\xC3\xA0 <vu> & \"so\"", "<s x=\"1\"/>");
        client->SetProperty(TZvHiscores::kGameMode, "speed");
        client->LogScore(42, true, nullptr, nullptr);
        ASSERT_TRUE(client->SubmitScore("alice", "wonderland", true));
        ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    }
    const std::string first = zvtest::ReadFile(ScoreFile());
    // Sixteen bytes is the least a file with any text can have: one enciphered block and the check
    // block.
    ASSERT_GE(first.size(), 16u);
    EXPECT_EQ((first.size() - 8) % 8, 0u);
    struct stat info;
    ASSERT_EQ(stat(ScoreFile().c_str(), &info), 0);
    // The file also holds the remembered password, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto client = Client("Pat");
    char data[64];
    int score = 0, rank = 0;
    ASSERT_TRUE(client->GetUserEligibleScore(&score, &rank, data, sizeof data));
    EXPECT_EQ(score, 300);
    EXPECT_EQ(rank, 1);
    EXPECT_STREQ(data, "d\xC3\xA9j\xC3\xA0 <vu> & \"so\"");
    client->SetProperty(TZvHiscores::kGameMode, "speed");
    // Submitted before the save: skipped now.
    EXPECT_FALSE(client->GetUserEligibleScore(&score, &rank, data, sizeof data));
    // The submitted row is passed over only when looking for something to submit; it still stands
    // in the table.
    EXPECT_EQ(client->GetScoreCount(true), 1);
    str name, password;
    ASSERT_TRUE(client->GetRememberedUserInfo(&name, &password));
    EXPECT_STREQ(password.c_str(), "wonderland");
    // Writing what was read gives the same bytes: nothing was lost on the way.
    ASSERT_TRUE(client->SavePreferences());
    // Equal bytes also show that enciphering is repeatable: the same text and key give the same
    // file each time.
    EXPECT_EQ(zvtest::ReadFile(ScoreFile()), first);
}

TEST_F(HiscoresTest, AFileWithMoreThanFiveHundredRowsKeepsTheFirstFiveHundred) {
    // Written by hand because the client's own table stops at 500 rows. Scores fall from 10000 by
    // one per row, so the 500th row has 9501 and the remaining 200 are dropped.
    std::string text = "<?xml version=\"1.0\"?>\n<score name=\"classic\">\n";
    for (int i = 0; i < 700; ++i)
        text += "<row rank=\"" + std::to_string(i + 1) + "\" score=\"" + std::to_string(10000 - i) +
                "\" submit=\"0\" name=\"Pat\" guid=\"g" + std::to_string(i) + "\"></row>\n";
    text += "</score>\n<score name=\"empty\"></score>\n";
    ASSERT_TRUE(zvtest::WriteFile(ScoreFile(), MakeScoreFile(text)));
    auto client = Client("Pat");
    ASSERT_EQ(client->GetScoreCount(true), 500);
    std::vector<Row> rows = LocalRows(*client);
    EXPECT_EQ(rows.front().score, 10000);
    EXPECT_EQ(rows.back().score, 9501);
    // A new score still fits the cap.
    client->LogScore(20000, true, nullptr, nullptr);
    EXPECT_EQ(client->GetScoreCount(true), 500);
    client->SetProperty(TZvHiscores::kGameMode, "empty");
    EXPECT_EQ(client->GetScoreCount(true), 0);  // a table without rows is skipped
}

TEST_F(HiscoresTest, ADamagedFileIsIgnoredKeptAsBadAndReplacedByTheNextSave) {
    const std::string good = MakeScoreFile(
        "<?xml version=\"1.0\"?>\n<score name=\"classic\"><row rank=\"1\" score=\"10\" submit=\"0\" name=\"Pat\"></row></score>\n");
    std::string flipped = good;
    // Byte 3 lies in the first enciphered block, so the stored check value no longer fits the
    // text.
    flipped[3] ^= 0x40;
    std::string checkFlipped = good;
    // The second byte from the end lies in the check block, so here the text is whole and only its
    // check value is wrong.
    checkFlipped[checkFlipped.size() - 2] ^= 0x01;
    TEncrypt other{str("Wr0ngKeyText")};
    // A file of eight bytes or fewer has no room for text before the check block. It is ignored
    // without a message, while longer damaged files are reported in the log.
    struct Case {
        const char* what;
        std::string bytes;
        bool logged;
    } cases[] = {
        {"a flipped text byte", flipped, true},
        {"a flipped check byte", checkFlipped, true},
        {"a cut last block", good.substr(0, good.size() - 3), true},
        {"an unterminated text", MakeScoreFile("<?xml version=\"1.0\"?>\n<score name=\"classic\">", false), true},
        {"random bytes", std::string("\x13\x37garbage and more garbage bytes", 32), true},
        {"exactly eight bytes", std::string("12345678"), false},
        {"an empty file", std::string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case, or the copy kept in the case before could still be there when
        // this one is compared.
        unlink(BackupFile().c_str());
        ASSERT_TRUE(zvtest::WriteFile(ScoreFile(), c.bytes));
        // The file is loaded while the client is being set up, so the capture has to start before
        // that and end right after it.
        testing::internal::CaptureStderr();
        auto client = Client("Pat");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(client->GetScoreCount(true), 0);
        EXPECT_EQ(log.find("saved score data") != std::string::npos, c.logged) << log;
        // Untouched until a save, which keeps it first.
        EXPECT_EQ(zvtest::ReadFile(ScoreFile()), c.bytes);
        // Logging a score saves at once. That save first sets the damaged file aside and then
        // writes a new one, which the two checks below look at in turn.
        client->LogScore(55, true, nullptr, nullptr);
        EXPECT_EQ(zvtest::ReadFile(BackupFile()), c.bytes);
        auto again = Client("Pat");
        // Only the new score is there: no row of the damaged file was taken over.
        EXPECT_EQ(Ranking(*again), "55/1 ");
    }
    // The good file itself loads.
    ASSERT_TRUE(zvtest::WriteFile(ScoreFile(), good));
    EXPECT_EQ(Ranking(*Client("Pat")), "10/1 ");
}

TEST_F(HiscoresTest, AFailedSaveKeepsTheOldFileAndALeftOverTemporaryIsHarmless) {
    {
        auto client = Client("Pat");
        client->LogScore(10, true, nullptr, nullptr);
    }
    const std::string saved = zvtest::ReadFile(ScoreFile());
    // A save cut short earlier, by a program that has ended, left its temporary file.
    const std::string leftOver = ScoreFile() + ".999999999.0123abcd.tmp";
    ASSERT_TRUE(zvtest::WriteFile(leftOver, "half a save"));
    auto client = Client("Pat");
    EXPECT_EQ(Ranking(*client), "10/1 ");
    struct stat st;
    // The left-over file is gone once a client has opened the table, and the saved score was still
    // read correctly.
    EXPECT_NE(lstat(leftOver.c_str(), &st), 0);
    {
        // A full disk: the save fails, the old file stays.
        zvtest::DiskFullAfter full(16);
        // LogScore gives no sign here that its save failed; SavePreferences makes a second attempt
        // and returns false. The fault ends with this block, so the later save can succeed.
        client->LogScore(20, true, nullptr, nullptr);
        EXPECT_FALSE(client->SavePreferences());
    }
    EXPECT_EQ(zvtest::ReadFile(ScoreFile()), saved);
    // The change stayed in memory and goes out with the next save.
    ASSERT_TRUE(client->SavePreferences());
    // A fresh client reads the file, so 20 must really have been written. It took the place of
    // Pat's 10, as one row per player requires.
    EXPECT_EQ(Ranking(*Client("Pat")), "20/1 ");
    // Without saving enabled the file is read but never written.
    TZvHiscores reader(false);
    reader.SetProperty(TZvHiscores::kCurrentUser, "Pat");
    reader.SetProperty(TZvHiscores::kGameMode, "classic");
    EXPECT_EQ(reader.GetScoreCount(true), 1);
    const std::string before = zvtest::ReadFile(ScoreFile());
    // Saving is off for this client, so the score changes its table in memory while the file keeps
    // its bytes.
    reader.LogScore(99, true, nullptr, nullptr);
    EXPECT_EQ(zvtest::ReadFile(ScoreFile()), before);
}

TEST_F(HiscoresTest, AScoreFileThatCannotBeReadIsKeptNotSavedOver) {
    {
        auto client = Client("Pat");
        client->LogScore(10, true, nullptr, nullptr);
    }
    const std::string saved = zvtest::ReadFile(ScoreFile());
    chmod(ScoreFile().c_str(), 0);
    const std::string backup = BackupFile();
    // The superuser can read a file whatever its mode, so the removed permission only counts when
    // this part runs as an ordinary user. The function returns true or false, and that verdict is
    // checked out here.
    EXPECT_TRUE(zvtest::AsOrdinaryUser({mUser.Path(), mWork.Path()}, [] {
        TZvHiscores client(true);
        client.SetProperty(TZvHiscores::kCurrentUser, "Pat");
        client.SetProperty(TZvHiscores::kGameMode, "classic");
        // An unreadable file gives an empty table rather than stopping the client.
        if (client.GetScoreCount(true) != 0)
            return false;
        client.LogScore(20, true, nullptr, nullptr);
        // A second client reads the file again and must find just the new row, which shows that
        // the save went through although the old file could not be read.
        TZvHiscores again(false);
        again.SetProperty(TZvHiscores::kGameMode, "classic");
        return again.GetScoreCount(true) == 1;
    }));
    // The old scores survive byte for byte under the backup name, even though the client could not
    // read them.
    EXPECT_EQ(zvtest::ReadFile(backup), saved);
}

TEST_F(HiscoresTest, ASaveKilledAtAnyMomentLeavesAWholeFile) {
    {
        auto client = Client("Pat");
        for (int i = 0; i < 400; ++i)
            client->LogScore(i, false, "some data to make the file larger", nullptr);
    }
    // A fixed seed repeats the same series of delays in each run, though the exact moment of the
    // kill still depends on the system.
    std::mt19937 random(15);
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        // Output still buffered at the fork would be copied into the child and could be printed
        // twice.
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TZvHiscores client(true);
            client.SetProperty(TZvHiscores::kCurrentUser, "Pat");
            client.SetProperty(TZvHiscores::kGameMode, "classic");
            // The loop has no end, so the child never returns into the test framework. Each pass
            // saves the whole table, which makes it likely that the kill lands in the middle of a
            // save.
            for (int i = 0;; ++i)
                client.LogScore(1000 + i, false, "some data to make the file larger", nullptr);
        }
        // Waits from 5 to just under 35 ms, so the kill falls at a different point of the child's
        // work from one attempt to the next.
        usleep(5000 + random() % 30000);
        // SIGKILL cannot be caught, so no destructor or clean-up code runs in the child.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure that the child has ended before the file is read, and leaves no
        // zombie process behind.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        testing::internal::CaptureStderr();
        auto client = Client("Pat");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("saved score data"), std::string::npos) << log;
        // The file is either the one from before the interrupted save or the finished new one.
        // Both hold at least 400 rows, and neither may be reported as damaged.
        EXPECT_GE(client->GetScoreCount(true), 400);
    }
}
