// The preference file: damaged files and their backup, the older XML form, chunk limits.
#include "PrefsFixture.h"

#include "crypto/TEncrypt.h"
#include "xml/TXmlNode.h"

#include <cstdint>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using prefstest::PrefsTest;

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The offsets where chunks begin, and the file's end.
std::vector<size_t> ChunkBoundaries(const std::string& bytes) {
    std::vector<size_t> at;
    size_t pos = 0;
    // A chunk is a four-byte tag, a four-byte length and that many bytes of content. The loop
    // stops when fewer than 8 bytes remain, too few for a header.
    while (pos + 8 <= bytes.size()) {
        at.push_back(pos);
        // The length is stored lowest byte first. Bytes 08 00 00 00 give 8, so a chunk at 0 is
        // followed by one at 16. Without the cast to unsigned char, bytes from 0x80 up would be
        // sign-extended and spoil the higher bits.
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(static_cast<unsigned char>(bytes[pos + 4 + i])) << (8 * i);
        pos += 8 + length;
    }
    // If the last length claims more than the file holds, this value lies past the end; the caller
    // compares it with the file size to be sure the walk came out even.
    at.push_back(pos);
    return at;
}

// The standard CRC-32 (as zip and PNG have it), bit by bit.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The subtraction makes a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file of these chunks with a check that matches them.
std::string WithCheck(const std::string& chunks) {
    const uint32_t length = static_cast<uint32_t>(chunks.size());
    const uint32_t crc = Crc32(chunks);
    // The explicit size of 8 keeps the three zero bytes of the length field, which would otherwise
    // end the string. With the two words appended below, the check chunk takes 16 bytes, the
    // number that the tests cut off to get the older form.
    std::string check("FCRC\x08\0\0\0", 8);
    for (uint32_t word : {length, crc})
        for (int i = 0; i < 4; ++i)
            check.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    return check + chunks;
}

// The older form's check value, as its writer made it.
int32_t XmlCheck(const std::string& text) {
    // Each character is sign-extended before the shift, so a byte from 0x80 up also changes the
    // higher bytes. 0xC3 at index 1 becomes 0xFFFFFFC3 and then 0xFFFFC300. Using unsigned
    // characters would give another value for the accented text in OlderDocument.
    uint32_t check = 0;
    for (size_t i = 0; i < text.size(); ++i)
        check ^= uint32_t(int32_t(static_cast<signed char>(text[i]))) << (8 * (i % 4));
    return static_cast<int32_t>(check);
}

// An older preference document: two installations, sets of attributes.
std::string OlderDocument() {
    TXmlNode root;
    TXmlNode* mine = root.CreateChild("install");
    mine->SetAttribute("zvinstallkey", "OldBox");
    TXmlNode* global = mine->CreateChild("set");
    global->SetAttribute("volume", "80");
    // Accented letters, an ampersand and angle brackets test the escaping of the XML and the sign
    // extension in XmlCheck together.
    global->SetAttribute("current", "\xC3\xA9t\xC3\xA9 & <more>");
    TXmlNode* player = mine->CreateChild("set");
    // A set with a name belongs to a player; the one above, without a name, holds the values that
    // are read with index -1.
    player->SetAttribute("name", "Ada");
    player->SetAttribute("level", "12");
    TXmlNode* theirs = root.CreateChild("install");
    theirs->SetAttribute("zvinstallkey", "elsewhere");
    theirs->CreateChild("set")->SetAttribute("volume", "10");
    return root.AsString().c_str();
}

// The check is passed in rather than worked out here, so a test can supply a wrong one. It is
// taken over the plain document, not over the encrypted text.
std::string OlderFile(const std::string& document, const char* key, int32_t check) {
    TEncrypt cipher{str(key)};
    TXmlNode root;
    root.CreateChild("data1")->SetAttribute("data", cipher.EncryptStr(str(document.c_str())).c_str());
    root.CreateChild("data2")->SetAttribute("data", check);
    return root.AsString().c_str();
}

} // namespace

class PrefsDamage : public PrefsTest {
protected:
    // A file of several sections, players and values; returns its bytes.
    std::string WriteSample() {
        TPlatform::SetConfig(TPlatform::kInstallKey, "here");
        auto prefs = Open(true);
        // Index -1 means the values shared by all players, 0 and up a single player. The last
        // argument is false so that nothing is written until SavePrefs, which leaves one complete
        // file.
        prefs->SetInt("volume", 80, -1, false);
        prefs->SetStr("name", "Ada", 0, false);
        prefs->SetInt("level", 12, 0, false);
        prefs->SetStr("name", "Bo", 1, false);
        // The 16 bytes not listed are zero, so the binary value also contains zero bytes.
        const unsigned char medals[20] = {1, 2, 3, 200};
        prefs->SetBinary("medals", medals, sizeof(medals), 1, false);
        EXPECT_TRUE(prefs->SavePrefs());
        return PrefsBytes();
    }

    // Every value read is one that was written; nothing invented.
    void ExpectOnlyWrittenValues(TPrefs& prefs) {
        EXPECT_LE(prefs.GetNumUsers(), 2u);
        // A damaged file may lose a value but must not change it, so each read accepts either the
        // fallback or exactly what WriteSample stored.
        const int volume = prefs.GetInt("volume", -1, -1);
        EXPECT_TRUE(volume == -1 || volume == 80);
        const std::string a = prefs.GetStr("name", "-", 0).c_str();
        EXPECT_TRUE(a == "-" || a == "Ada") << a;
        const std::string b = prefs.GetStr("name", "-", 1).c_str();
        EXPECT_TRUE(b == "-" || b == "Bo") << b;
        // With no buffer and size 0 the call gives the stored length, here 20.
        const int medals = prefs.GetBinary("medals", nullptr, 0, 1);
        EXPECT_TRUE(medals == -1 || medals == 0 || medals == 20) << medals;
    }
};

TEST_F(PrefsDamage, CutsKeepWhatCameBeforeAndBackUpTheFile) {
    const std::string whole = WriteSample();
    ASSERT_TRUE(InChunkForm());
    // The older form: the same chunks without the check.
    const std::string older = whole.substr(16);
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "with the check" : "the older form");
        const std::string& file = checked ? whole : older;
        const std::vector<size_t> boundaries = ChunkBoundaries(file);
        ASSERT_EQ(boundaries.back(), file.size());
        ASSERT_GE(boundaries.size(), 10u);
        // The offsets place cuts at a chunk's start, inside its tag, before and inside its length,
        // right after the header and inside its content. The set drops duplicates where short
        // chunks overlap and keeps the cuts in ascending order, which the comparison with
        // lastUsers needs.
        std::set<size_t> cuts;
        for (size_t b : boundaries)
            for (size_t offset : {0, 1, 4, 7, 8, 9, 12})
                if (b + offset < file.size())
                    cuts.insert(b + offset);
        const std::set<size_t> atBoundary(boundaries.begin(), boundaries.end());
        // Starts again for each form. Within one form the cuts grow longer, so the number of
        // players read may rise but never fall.
        size_t lastUsers = 0;
        for (size_t cut : cuts) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << file.size());
            // A backup from the previous cut would otherwise make the check for its existence
            // meaningless.
            unlink(BackupPath().c_str());
            const std::string damaged = file.substr(0, cut);
            WritePrefs(damaged);
            auto prefs = Open(true);
            // The check finds every cut; without it a cut between chunks reads
            // as a shorter file, and any other cut (and the empty file) is damage.
            const bool expectDamage = checked || cut == 0 || !atBoundary.count(cut);
            EXPECT_EQ(prefs->LoadedDamaged(), expectDamage);
            ExpectOnlyWrittenValues(*prefs);
            EXPECT_GE(prefs->GetNumUsers(), lastUsers);
            lastUsers = prefs->GetNumUsers();
            // The last argument saves at once, and that save is what moves the damaged content
            // into the backup.
            EXPECT_TRUE(prefs->SetInt("saved", 1, -1, true));
            EXPECT_EQ(Exists(BackupPath()), expectDamage);
            if (expectDamage) {
                EXPECT_EQ(zvtest::ReadFile(BackupPath()), damaged);
            }
            // After the save the file must be whole again, even when it replaced a damaged one.
            auto reread = Open(false);
            EXPECT_FALSE(reread->LoadedDamaged());
            EXPECT_EQ(reread->GetInt("saved", 0, -1), 1);
        }
        WritePrefs(file);
        auto prefs = Open(false);
        EXPECT_FALSE(prefs->LoadedDamaged());
        EXPECT_EQ(prefs->GetNumUsers(), 2u);
        EXPECT_EQ(prefs->GetBinary("medals", nullptr, 0, 1), 20);
    }
}

TEST_F(PrefsDamage, EverySingleBitFlipIsFoundAndNoChangedValueIsUsed) {
    const std::string whole = WriteSample();
    ASSERT_TRUE(InChunkForm());
    int loadedWhole = 0;
    for (size_t at = 0; at < whole.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << "bit " << bit << " of byte " << at << " of " << whole.size());
            std::string flipped = whole;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            WritePrefs(flipped);
            auto prefs = Open(false);
            // Adds 1 for a flip that went unnoticed; the total must be 0 at the end.
            loadedWhole += !prefs->LoadedDamaged();
            ExpectOnlyWrittenValues(*prefs);
            // Stops at the first failing flip, because eight flips for each byte of the file could
            // otherwise bury the cause in thousands of messages.
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_EQ(loadedWhole, 0);
    // The same flips in the older form, which has no check, go unseen.
    WritePrefs(whole.substr(16));
    EXPECT_FALSE(Open(false)->LoadedDamaged());
}

TEST_F(PrefsDamage, UnreadableFilesLoadNothingAndAreKept) {
    const std::string whole = WriteSample();
    std::string garbage;
    // A fixed start value gives the same bytes in every run, so a failure can be repeated. The top
    // byte is taken because the low bits of such a generator repeat after a short period.
    uint32_t x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1664525u + 1013904223u;
        garbage += static_cast<char>(x >> 24);
    }
    std::string zeroLength = whole;
    // Bytes 4 to 7 hold the length of the first chunk, so only that field changes.
    zeroLength.replace(4, 4, std::string(4, '\0'));
    std::string hugeLength = whole;
    // Stored lowest byte first, the four bytes read as 4194305, one more than 4 MiB. The explicit
    // size keeps the zero bytes in the string.
    hugeLength.replace(4, 4, std::string("\x01\x00\x40\x00", 4)); // 0x400001
    std::string unknownTag = whole;
    unknownTag.replace(0, 4, "XKEY");
    const struct {
        const char* what;
        std::string bytes;
        const char* key;
    } cases[] = {
        {"wrong key", whole, prefstest::kOtherKey},
        {"garbage", garbage, prefstest::kKey},
        {"empty file", "", prefstest::kKey},
        {"zero length", zeroLength, prefstest::kKey},
        {"length over the limit", hugeLength, prefstest::kKey},
        {"unknown first tag", unknownTag, prefstest::kKey},
        {"half a header", whole.substr(0, 5), prefstest::kKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(BackupPath().c_str());
        WritePrefs(c.bytes);
        UseKey(c.key);
        auto prefs = Open(true);
        EXPECT_TRUE(prefs->LoadedDamaged());
        EXPECT_EQ(prefs->GetNumUsers(), 0u);
        EXPECT_EQ(prefs->GetInt("volume", -1, -1), -1);
        // Not touched until something is saved over it.
        EXPECT_EQ(PrefsBytes(), c.bytes);
        EXPECT_FALSE(Exists(BackupPath()));
        // The first save over an unreadable file keeps its exact bytes as the backup.
        EXPECT_TRUE(prefs->SetInt("volume", 3, -1, true));
        EXPECT_EQ(zvtest::ReadFile(BackupPath()), c.bytes);
        // Read back before the normal key is restored below: in the "wrong key" case the file has
        // just been written with the other key.
        EXPECT_EQ(Open(false)->GetInt("volume", -1, -1), 3);
        UseKey(prefstest::kKey);
    }
}

TEST_F(PrefsDamage, ANewBackupReplacesTheOlderOne) {
    WritePrefs("first damage");
    Open(true)->SavePrefs();
    EXPECT_EQ(zvtest::ReadFile(BackupPath()), "first damage");
    WritePrefs("second damage");
    Open(true)->SavePrefs();
    EXPECT_EQ(zvtest::ReadFile(BackupPath()), "second damage");
    // A whole file is not backed up.
    Open(true)->SavePrefs();
    EXPECT_EQ(zvtest::ReadFile(BackupPath()), "second damage");
}

TEST_F(PrefsDamage, SetIndexAboveTheLimitStopsTheReading) {
    WriteSample();
    ASSERT_TRUE(InChunkForm());
    std::string bytes = PrefsBytes().substr(16);
    // The second "USER" chunk (player 0) claims set 1025.
    size_t first = bytes.find("USER");
    size_t second = bytes.find("USER", first + 1);
    ASSERT_NE(second, std::string::npos);
    // Skips the 8 header bytes to the set index at the start of the content. Bytes 01 04, lowest
    // first, are 0x0401, which is 1025.
    bytes.replace(second + 8, 2, std::string("\x01\x04", 2));
    // Proves that WithCheck builds the same check as the program does. The damage reported below
    // then comes from the set index and not from a checksum that does not fit.
    ASSERT_EQ(WithCheck(PrefsBytes().substr(16)), PrefsBytes());
    WritePrefs(WithCheck(bytes));
    auto prefs = Open(false);
    EXPECT_TRUE(prefs->LoadedDamaged());
    EXPECT_EQ(prefs->GetInt("volume", -1, -1), 80);
    // Player 1 comes after the bad chunk and is lost with it: reading stops there and does not
    // skip ahead.
    EXPECT_EQ(prefs->GetNumUsers(), 0u);
}

TEST_F(PrefsTest, OlderXmlFormIsImportedOnceAndRewritten) {
    const std::string document = OlderDocument();
    ASSERT_EQ(document.substr(0, 2), "<>");
    const std::string older = OlderFile(document, prefstest::kKey, XmlCheck(document));
    ASSERT_EQ(older.substr(0, 2), "<>");
    WritePrefs(older);
    SetInstallFile("");
    {
        auto prefs = Open(true);
        EXPECT_FALSE(prefs->LoadedDamaged());
        // The document says "OldBox", so the import takes the key over in lower case.
        EXPECT_STREQ(prefs->GetInstallKey().c_str(), "oldbox");
        EXPECT_EQ(prefs->GetInt("volume", 0, -1), 80);
        EXPECT_STREQ(prefs->GetStr("current", "", -1).c_str(), "\xC3\xA9t\xC3\xA9 & <more>");
        EXPECT_STREQ(prefs->GetStr("name", "", 0).c_str(), "Ada");
        EXPECT_EQ(prefs->GetInt("level", 0, 0), 12);
        // The set without a name is not counted as a player.
        EXPECT_EQ(prefs->GetNumUsers(), 1u);
    }
    // Rewritten in the chunk form at once, the other installation included.
    EXPECT_TRUE(InChunkForm());
    EXPECT_FALSE(Exists(BackupPath()));
    // Opens the rewritten file, so these values come from the chunk form and no longer from the
    // XML.
    auto prefs = Open(false);
    EXPECT_FALSE(prefs->LoadedDamaged());
    EXPECT_EQ(prefs->GetInt("level", 0, 0), 12);
    // The key is matched without regard to case. The volume 10 belongs to the second installation
    // and shows that the import kept data it did not use itself.
    SetInstallFile("ElseWhere");
    EXPECT_EQ(Open(false)->GetInt("volume", 0, -1), 10);
}

TEST_F(PrefsTest, OlderXmlFormWithoutKeyIsThePlainDocument) {
    UseKey("");
    WritePrefs(OlderDocument());
    // Selects the installation written as "OldBox" in the document.
    TPlatform::SetConfig(TPlatform::kInstallKey, "oldbox");
    auto prefs = Open(true);
    EXPECT_FALSE(prefs->LoadedDamaged());
    EXPECT_STREQ(prefs->GetStr("name", "", 0).c_str(), "Ada");
    EXPECT_TRUE(InChunkForm());
}

TEST_F(PrefsTest, OlderXmlFormWithAWrongCheckLoadsNothingAndIsKept) {
    const std::string document = OlderDocument();
    TPlatform::SetConfig(TPlatform::kInstallKey, "oldbox");
    // The first case decrypts properly but its check differs by 1. In the second the text was
    // encrypted with another key, so it does not come back as the document. The third has neither
    // data element.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"check off by one", OlderFile(document, prefstest::kKey, XmlCheck(document) + 1)},
        {"other key", OlderFile(document, prefstest::kOtherKey, XmlCheck(document))},
        {"no data", "<>\n</>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(BackupPath().c_str());
        WritePrefs(c.bytes);
        auto prefs = Open(true);
        EXPECT_TRUE(prefs->LoadedDamaged());
        EXPECT_EQ(prefs->GetNumUsers(), 0u);
        // Nothing is saved explicitly here: opening alone has already backed up the old file and
        // written a new one, whereas UnreadableFilesLoadNothingAndAreKept expects its files to
        // stay until a save.
        EXPECT_EQ(zvtest::ReadFile(BackupPath()), c.bytes);
        EXPECT_TRUE(InChunkForm());
    }
}
