// The preference store's values: getters and setters per player and global, limits, sets.
#include "PrefsFixture.h"

#include "FileRights.h"

#include <cstring>
#include <sys/stat.h>
#include <vector>

using prefstest::PrefsTest;

TEST_F(PrefsTest, EveryGetterAndSetterPerPlayerAndGlobal) {
    auto prefs = Open(false);
    // -1 addresses the global set, 0 the first player, and 3 a player past the end, whose first
    // setter also creates players 1 and 2.
    for (int user : {-1, 0, 3}) {
        SCOPED_TRACE(user);
        // Nothing is stored for this set yet, so the caller's default comes back.
        EXPECT_EQ(prefs->GetInt("level", 42, user), 42);
        EXPECT_STREQ(prefs->GetStr("name", "none", user).c_str(), "none");

        // Gives each set a different number (6, 7 and 10), so that a value landing in the wrong
        // set shows.
        EXPECT_TRUE(prefs->SetInt("level", 7 + user, user, false));
        EXPECT_TRUE(prefs->SetInt("negative", -123456, user, false));
        EXPECT_TRUE(prefs->SetStr("name", str::getFormatted("player %d", user), user, false));
        const unsigned char blob[5] = {0, 255, 128, 1, 0};
        EXPECT_TRUE(prefs->SetBinary("blob", blob, sizeof(blob), user, false));

        EXPECT_EQ(prefs->GetInt("level", 0, user), 7 + user);
        EXPECT_EQ(prefs->GetInt("negative", 0, user), -123456);
        EXPECT_STREQ(prefs->GetStr("name", "", user).c_str(), str::getFormatted("player %d", user).c_str());
        // A number can be read as text: for player 3 the stored 10 comes back as "10".
        EXPECT_STREQ(prefs->GetStr("level", "", user).c_str(), str::getFormatted("%d", 7 + user).c_str());

        // Filled with 9 so that a refused copy can be seen to have left the buffer alone.
        unsigned char out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // GetBinary answers with the size needed (5) when the buffer is too small, 0 when it has
        // copied, and -1 when the name is unknown.
        EXPECT_EQ(prefs->GetBinary("blob", nullptr, 0, user), 5);
        EXPECT_EQ(prefs->GetBinary("blob", out, 4, user), 5);
        EXPECT_EQ(out[0], 9);
        EXPECT_EQ(prefs->GetBinary("blob", out, sizeof(out), user), 0);
        EXPECT_EQ(0, std::memcmp(out, blob, sizeof(blob)));
        EXPECT_EQ(prefs->GetBinary("unknown", out, sizeof(out), user), -1);
        // Texts are stored with their NUL.
        EXPECT_EQ(prefs->GetBinary("name", nullptr, 0, user), prefs->GetStr("name", "", user).length() + 1);
    }
    // The sets do not share values.
    EXPECT_EQ(prefs->GetInt("level", 0, -1), 6);
    EXPECT_EQ(prefs->GetInt("level", 0, 0), 7);
    // Player 1 exists only because player 3 was set, and holds no values of its own.
    EXPECT_EQ(prefs->GetInt("level", 0, 1), 0);
    // A set that does not exist: defaults, and nothing copied.
    EXPECT_EQ(prefs->GetInt("level", 5, 9), 5);
    unsigned char out[1];
    // For a player that does not exist the answer is 0, not the -1 given for an unknown name in an
    // existing set, so 0 alone does not prove that bytes were copied.
    EXPECT_EQ(prefs->GetBinary("blob", out, 1, 9), 0);
    // Only -1 means the global set; other negative numbers give the default.
    EXPECT_EQ(prefs->GetInt("level", 5, -2), 5);
}

TEST_F(PrefsTest, SettingAValueForAPlayerCreatesThePlayersBefore) {
    auto prefs = Open(false);
    EXPECT_EQ(prefs->GetNumUsers(), 0u);
    // Players are numbered without gaps, so setting index 2 in an empty store makes three of them.
    prefs->SetStr("name", "third", 2, false);
    EXPECT_EQ(prefs->GetNumUsers(), 3u);
    // The global set is not a player and leaves the count as it was.
    prefs->SetInt("volume", 1, -1, false);
    EXPECT_EQ(prefs->GetNumUsers(), 3u);
}

TEST_F(PrefsTest, DeletingAPlayerMovesTheLaterOnesDown) {
    auto prefs = Open(false);
    for (int user = 0; user < 3; ++user)
        prefs->SetInt("id", 100 + user, user, false);
    // The ids 100, 101 and 102 become 101 and 102 at indices 0 and 1. Any index a caller held for
    // a later player is now one too high.
    prefs->DeleteUser(0);
    EXPECT_EQ(prefs->GetNumUsers(), 2u);
    EXPECT_EQ(prefs->GetInt("id", 0, 0), 101);
    EXPECT_EQ(prefs->GetInt("id", 0, 1), 102);
    prefs->DeleteUser(2); // not a player
    EXPECT_EQ(prefs->GetNumUsers(), 2u);
}

TEST_F(PrefsTest, SettersRefuseWhatTheReaderWouldReject) {
    auto prefs = Open(true);
    // 1023 is the highest player index, and setting it creates all 1024 players at once.
    EXPECT_TRUE(prefs->SetInt("x", 1, 1023, false));
    EXPECT_FALSE(prefs->SetInt("x", 1, 1024, false));
    EXPECT_FALSE(prefs->SetInt("x", 1, -2, false));
    // The refused indices 1024 and -2 added no players.
    EXPECT_EQ(prefs->GetNumUsers(), 1024u);

    // The largest value whose chunk still fits, and one byte more.
    const std::string name = "big";
    // For the three-letter name this comes to kMaxChunk - 1 - 2 - 4, that is kMaxChunk - 7 bytes.
    // A longer name leaves less room for its value.
    const unsigned int fits = TPrefs::kMaxChunk - 1 - 2 - (name.size() + 1);
    std::vector<unsigned char> big(fits + 1, 0xA5);
    EXPECT_FALSE(prefs->SetBinary(name.c_str(), big.data(), fits + 1, -1, false));
    // A refused value leaves no entry behind, not even an empty one.
    EXPECT_EQ(prefs->GetBinary(name.c_str(), nullptr, 0, -1), -1);
    EXPECT_TRUE(prefs->SetBinary(name.c_str(), big.data(), fits, -1, true));

    // Reading the file back shows that setter and reader agree on both limits: the largest value
    // and the last player load undamaged.
    auto reread = Open(false);
    EXPECT_FALSE(reread->LoadedDamaged());
    EXPECT_EQ(reread->GetBinary(name.c_str(), nullptr, 0, -1), static_cast<int>(fits));
    EXPECT_EQ(reread->GetInt("x", 0, 1023), 1);
}

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    {
        auto prefs = Open(true);
        // Saves at once with this value alone; the values set after it stay in memory until
        // SavePrefs below writes them all.
        EXPECT_TRUE(prefs->SetInt("score", 7, -1, true));
        prefs->SetStr("name", "Ada \xC3\xA9", 0, false);
        prefs->SetStr("name", "Bo", 1, false);
        const unsigned char blob[3] = {0x00, 0xFF, 0x10};
        prefs->SetBinary("medals", blob, 3, 1, false);
        // A value of length zero is stored as an entry of its own.
        prefs->SetBinary("empty", blob, 0, 1, false);
        EXPECT_TRUE(prefs->SavePrefs());
    }
    struct stat info;
    ASSERT_EQ(stat(PrefsPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(InChunkForm());
    // Nothing readable in clear.
    EXPECT_EQ(PrefsBytes().find("score"), std::string::npos);

    auto prefs = Open(false);
    EXPECT_FALSE(prefs->LoadedDamaged());
    EXPECT_EQ(prefs->GetInt("score", 0, -1), 7);
    EXPECT_STREQ(prefs->GetStr("name", "", 0).c_str(), "Ada \xC3\xA9");
    EXPECT_STREQ(prefs->GetStr("name", "", 1).c_str(), "Bo");
    unsigned char out[3];
    EXPECT_EQ(prefs->GetBinary("medals", out, 3, 1), 0);
    EXPECT_EQ(out[1], 0xFF);
    // 0 here tells a stored empty value from a missing one, which would give -1.
    EXPECT_EQ(prefs->GetBinary("empty", nullptr, 0, 1), 0);
    EXPECT_EQ(prefs->GetNumUsers(), 2u);
}

TEST_F(PrefsTest, SaveMakesAMissingUserFolderPrivate) {
    // The folder is only named, not created, so the save has to make it.
    const std::string user = mDir / "gone";
    TFile::SetFolders(str(user.c_str()), str(), str());
    auto prefs = Open(true);
    EXPECT_TRUE(prefs->SetInt("score", 4, -1, true));
    struct stat info;
    ASSERT_EQ(stat(user.c_str(), &info), 0);
    // Only the owner may enter the new folder, as only the owner may read the file in it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(Open(false)->GetInt("score", 0, -1), 4);
}

TEST_F(PrefsTest, SavingDisabledWritesNothing) {
    auto prefs = Open(false);
    // With saving disabled the setter still changes the value in memory and reports success, so
    // true does not mean that a file was written.
    EXPECT_TRUE(prefs->SetInt("score", 7, -1, true));
    EXPECT_TRUE(prefs->SavePrefs());
    struct stat info;
    EXPECT_NE(stat(PrefsPath().c_str(), &info), 0);
}

TEST_F(PrefsTest, FailedSaveKeepsTheOldFile) {
    {
        auto prefs = Open(true);
        prefs->SetInt("score", 1, -1, true);
    }
    const std::string before = PrefsBytes();
    auto prefs = Open(true);
    {
        // A full disk makes the write fail.
        zvtest::DiskFullAfter full(16);
        // The limit of 16 lasts only for this block; the retry below runs without it.
        EXPECT_FALSE(prefs->SetInt("score", 2, -1, true));
    }
    EXPECT_EQ(PrefsBytes(), before);
    EXPECT_EQ(TemporaryFiles(), 0u);
    // The failed save did not undo the setter: the store still holds 2, and saving again writes it
    // without setting it anew.
    EXPECT_TRUE(prefs->SavePrefs());
    EXPECT_EQ(Open(false)->GetInt("score", 0, -1), 2);
}

TEST_F(PrefsTest, AnotherInstallationsSectionIsKeptButHidden) {
    TPlatform::SetConfig(TPlatform::kInstallKey, "BoxA");
    {
        auto prefs = Open(true);
        // The configured identifier is lower-cased, so "BoxA" and the later "BOXA" name the same
        // section.
        EXPECT_STREQ(prefs->GetInstallKey().c_str(), "boxa");
        prefs->SetInt("score", 5, 0, true);
    }
    TPlatform::SetConfig(TPlatform::kInstallKey, "boxb");
    {
        auto prefs = Open(true);
        // The file holds a player of "boxa", but under "boxb" the store appears to have none.
        EXPECT_EQ(prefs->GetNumUsers(), 0u);
        EXPECT_EQ(prefs->GetInt("score", -1, 0), -1);
        prefs->SetInt("score", 6, 0, true);
    }
    TPlatform::SetConfig(TPlatform::kInstallKey, "BOXA");
    auto prefs = Open(false);
    // Finding 5, not 6, shows that the save made under "boxb" carried the other section along
    // unchanged.
    EXPECT_EQ(prefs->GetInt("score", -1, 0), 5);
}

TEST_F(PrefsTest, InstallationIdentifierSources) {
    // No configured key and no file: "unknown".
    EXPECT_STREQ(Open(false)->GetInstallKey().c_str(), "unknown");
    // Without an install file the configured key is taken, lower-cased.
    TPlatform::SetConfig(TPlatform::kInstallKey, "Configured");
    EXPECT_STREQ(Open(false)->GetInstallKey().c_str(), "configured");
    // The file wins, lower-cased, without its line end.
    SetInstallFile("Box-7\r\n");
    {
        auto prefs = Open(true);
        EXPECT_STREQ(prefs->GetInstallKey().c_str(), "box-7");
        // Writes a preference file under "box-7", which the empty install files below fall back
        // on.
        prefs->SetInt("score", 9, -1, true);
    }
    // An empty file (or one holding only a line end): the preference file's
    // first identifier.
    for (const char* empty : {"", "\n"}) {
        SetInstallFile(empty);
        auto prefs = Open(false);
        // "Configured" is still set at this point, so the preference file's identifier comes
        // before the configured key.
        EXPECT_STREQ(prefs->GetInstallKey().c_str(), "box-7");
        EXPECT_EQ(prefs->GetInt("score", 0, -1), 9);
    }
}
