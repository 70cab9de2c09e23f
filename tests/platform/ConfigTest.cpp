// Tests of the configuration map, the settings file and the diagnostic log.
#include "../files/FileFixture.h"
#include "crypto/TEncrypt.h"
#include "core/TConfig.h"
#include "platform/TPlatform.h"

using zvtest::FileSystemTest;

class ConfigTest : public FileSystemTest {
protected:
    // The configuration map is static and outlives a test, so it is emptied after the fixture's
    // own set-up. A key left by an earlier test would break checks such as the empty map in
    // AbsentKeyReadsEmptyAndIsNotAdded.
    void SetUp() override {
        FileSystemTest::SetUp();
        TConfig::Clear();
    }
    // Runs in the reverse order of SetUp, so that no key set here reaches a test of another
    // fixture in the same process.
    void TearDown() override {
        TConfig::Clear();
        FileSystemTest::TearDown();
    }
};

TEST_F(ConfigTest, AbsentKeyReadsEmptyAndIsNotAdded) {
    EXPECT_STREQ(TPlatform::GetConfig("never_set").c_str(), "");
    // An absent key and a key with an empty value read alike through GetConfig, so the map itself
    // is asked. A lookup with operator[] would pass the line above and fail here, because it
    // inserts the key.
    EXPECT_EQ(TConfig::mConfigMap.count(str("never_set")), 0u);
    EXPECT_FALSE(TPlatform::IsEnabled("never_set"));
    EXPECT_TRUE(TConfig::mConfigMap.empty());
}

TEST_F(ConfigTest, SetReplacesAndKeysAreCaseSensitive) {
    TPlatform::SetConfig("Key", "a");
    TPlatform::SetConfig("Key", "b");
    TPlatform::SetConfig("key", "c");
    EXPECT_STREQ(TPlatform::GetConfig("Key").c_str(), "b");
    EXPECT_STREQ(TPlatform::GetConfig("key").c_str(), "c");
}

TEST_F(ConfigTest, EnabledMeansANonZeroLeadingNumber) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // The value is read like a number at the start of a text: leading blanks are skipped and
    // trailing letters ignored, so " 12" and "12abc" both give 12. A negative number counts as
    // enabled, "00" is zero, and words such as "yes" have no leading number and count as disabled.
    const Case cases[] = {{"1", true}, {" 12", true}, {"12abc", true}, {"-3", true}, {"0", false},
                          {"", false}, {"no", false}, {"abc", false},  {"00", false}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same key is reused, so each case also replaces the value of the case before.
        TPlatform::SetConfig("store_metrics", c.value);
        EXPECT_EQ(TPlatform::IsEnabled("store_metrics"), c.enabled);
    }
}

TEST_F(ConfigTest, EncryptionKeyWithoutCodeLeavesCheatModeAbsent) {
    // Setting the encryption key has a side effect: it looks for a developer code. With none
    // given, an empty "cheatcode" entry appears in the map, but no cheat mode entry, so "no code"
    // stays distinct from "wrong code", which reads "0".
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "somekey");
    EXPECT_EQ(TConfig::mConfigMap.count(str("cheatcode")), 1u);
    EXPECT_STREQ(TPlatform::GetConfig("cheatcode").c_str(), "");
    EXPECT_EQ(TConfig::mConfigMap.count(str(TPlatform::kCheatMode)), 0u);
}

TEST_F(ConfigTest, DeveloperCodeIsCheckedAgainstEachNewKey) {
    // The computer id and the code must be in place before the key, since setting the key is what
    // triggers the comparison. A valid code is the computer id encrypted with that same key.
    TPlatform::SetConfig(TPlatform::kComputerId, "0123456789abcdef");
    TEncrypt cipher(str("rightkey"));
    str code = cipher.EncryptStr(str("0123456789abcdef"));
    // An empty code would count as no code at all, and the checks below would then fail for a
    // misleading reason.
    ASSERT_NE(code.length(), 0);
    TPlatform::SetConfig("cheatcode", code);
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "rightkey");
    EXPECT_TRUE(TPlatform::IsEnabled(TPlatform::kCheatMode));
    // A second key repeats the check against the stored code. The earlier "1" must not survive:
    // the mode becomes "0" and is not removed.
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "wrongkey");
    EXPECT_STREQ(TPlatform::GetConfig(TPlatform::kCheatMode).c_str(), "0");
    EXPECT_STREQ(TPlatform::GetConfig("cheatcode").c_str(), code.c_str()); // kept encrypted
}

TEST_F(ConfigTest, UndecipherableCodeNeverMatchesAnEmptyComputerId) {
    // No computer id is set here, so it reads as empty. If a failed decryption came out as an
    // empty text and were simply compared, the two would match and switch the mode on; the
    // expected "0" rules that out.
    TPlatform::SetConfig("cheatcode", "not base64 at all");
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "key");
    EXPECT_STREQ(TPlatform::GetConfig(TPlatform::kCheatMode).c_str(), "0");
}

TEST_F(ConfigTest, SettingsFileSetsKeysInDocumentOrder) {
    Put("assets/settings.xml",
        "<?xml version=\"1.0\"?>\n<!-- tuning -->\n<settings>\n  <store_metrics>1</store_metrics>\n"
        "  <hiscorelocal>1</hiscorelocal>\n  <ugc_server>http://example.invalid/x</ugc_server>\n"
        "  <twice>first</twice><twice>last</twice>\n</settings>\n<settings><ignored>1</ignored></settings>\n");
    ASSERT_TRUE(TPlatform::LoadSettings("::assets/settings.xml"));
    EXPECT_TRUE(TPlatform::IsEnabled("store_metrics"));
    EXPECT_TRUE(TPlatform::IsEnabled(TPlatform::kHiscoreLocalOnly));
    EXPECT_STREQ(TPlatform::GetConfig("ugc_server").c_str(), "http://example.invalid/x");
    // Elements are applied from top to bottom through the same replacing map, so the later of two
    // equal names wins.
    EXPECT_STREQ(TPlatform::GetConfig("twice").c_str(), "last");
    // The key sits in a second root element, after the first has closed, and reading ends with the
    // first.
    EXPECT_STREQ(TPlatform::GetConfig("ignored").c_str(), "");
}

TEST_F(ConfigTest, MissingOrEmptySettingsChangeNothing) {
    TPlatform::SetConfig("kept", "1");
    EXPECT_FALSE(TPlatform::LoadSettings("::assets/settings.xml"));
    // The file now exists and is well formed, but its root is not "settings". The load must fail
    // before it applies anything, or "kept" would turn from 1 to 0.
    Put("assets/settings.xml", "<other><kept>0</kept></other>");
    EXPECT_FALSE(TPlatform::LoadSettings("::assets/settings.xml"));
    EXPECT_TRUE(TPlatform::IsEnabled("kept"));
}

TEST(WriteDbgTest, WritesOneLineWithItsArguments) {
    testing::internal::CaptureStderr();
    WriteDbg("%s, version %s.", "tilefairjourney", "1.0");
    // Long enough to overrun a fixed line buffer of a few thousand bytes, so a writer that cuts
    // its text would fail the comparison below.
    std::string longText(10000, 'x');
    WriteDbg("%s", longText.c_str());
    std::string out = testing::internal::GetCapturedStderr();
    // WriteDbg adds the line end itself: neither format string above has one, yet both lines end
    // with it.
    EXPECT_EQ(out, "tilefairjourney, version 1.0.\n" + longText + "\n");
}
