// Tests of pack files, memory files, folder listing and the C-style reading functions.
#include "FileFixture.h"
#include "files/TDirectorySearch.h"
#include "files/TFlatFile.h"
#include "files/ZvFile.h"

#include <cstring>
#include <list>

using zvtest::FileSystemTest;
using zvtest::MakePack;
using zvtest::WriteFile;

namespace {

// Writes the lowest byte first on any machine: 258 becomes 02 01 00 00.
std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// Builds one table entry: a length byte, the name without a NUL, then offset and size. A name of
// 12 letters takes 1 + 12 + 8 = 21 bytes. The single length byte limits names to 255.
std::string Entry(const std::string& name, uint32_t offset, uint32_t size) {
    return std::string(1, static_cast<char>(name.size())) + name + Le32(offset) + Le32(size);
}

} // namespace

class PackTest : public FileSystemTest {
protected:
    // Packs the files given into assets/<pack> with the tool.
    void Pack(const std::string& pack, const std::vector<std::pair<std::string, std::string>>& files) {
        zvtest::TempDir src;
        for (const auto& f : files)
            ASSERT_TRUE(WriteFile(src / f.first, f.second));
        // A failed ASSERT leaves this helper only. The failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(MakePack(src.Path(), mRoot / ("assets/" + pack)));
    }
};

TEST_F(PackTest, PackMembersAreAssets) {
    Pack("data.zvp", {{"images/Title.png", "title bytes"}, {"scripts/a.lua", "return 1"}});
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("images/title.png"), "title bytes");
    EXPECT_EQ(Slurp("scripts/a.lua"), "return 1");
    str value = TFile::TranslateResource("scripts/a.lua", true);
    // A pack member translates to a value starting with '@' and not to a path on disk.
    EXPECT_EQ(value[0], '@');
}

TEST_F(PackTest, LooseFileWinsOverPackMember) {
    // b.txt exists in the pack alone, which shows that the pack is still read when a loose file
    // hides one of its members.
    Pack("data.zvp", {{"a.txt", "packed"}, {"b.txt", "only packed"}});
    Put("assets/a.txt", "loose");
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("a.txt"), "loose");
    EXPECT_EQ(Slurp("b.txt"), "only packed");
}

TEST_F(PackTest, LaterPackInNameOrderWins) {
    // Made before a.zvp, so the result follows the order of names and not the order of creation.
    Pack("b.zvp", {{"same.txt", "from b"}});
    Pack("a.zvp", {{"same.txt", "from a"}});
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("same.txt"), "from b");
    // A second scan changes nothing and does not list the packs twice.
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("same.txt"), "from b");
    EXPECT_EQ(TFlatFile::mFlatFiles.size(), 2u);
}

TEST_F(PackTest, PacksOutsideTheAssetsTopAreNotRead) {
    // This pack is in a folder below assets and the next one is in the user folder. Neither place
    // is searched for packs.
    Pack("sub/inner.zvp", {{"inner.txt", "i"}});
    zvtest::TempDir src;
    WriteFile(src / "user.txt", "u");
    ASSERT_TRUE(MakePack(src.Path(), mUser + "/user.zvp"));
    TFile::ScanForResources();
    EXPECT_FALSE(TFile::Exists("inner.txt"));
    EXPECT_FALSE(TFile::Exists("user.txt"));
    EXPECT_TRUE(TFlatFile::mFlatFiles.empty());
}

TEST_F(PackTest, EntriesDifferingInCaseShareOneKeyHoldingTheSecond) {
    std::string body = "firstsecond";
    std::string toc = "ZVPK" + Le32(2);
    // The header takes 8 bytes and the two entries 21 each, so the data starts at 50: "first" is
    // at 50 to 54 and "second" at 55 to 60.
    uint32_t base = static_cast<uint32_t>(toc.size() + 2 * (1 + 12 + 8));
    toc += Entry("Images/A.png", base, 5) + Entry("images/a.png", base + 5, 6);
    Put("assets/case.zvp", toc + body);
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("images/a.png"), "second");
    EXPECT_EQ(TFile::mResourceMap.count(str("images/a.png")), 1u);
}

TEST_F(PackTest, EmptyPackStillTakesAPlace) {
    Put("assets/empty.zvp", "ZVPK" + Le32(0));
    // Read as a signed number this count is -1. The pack is kept with no members, like the empty
    // one; only the file with the wrong first four bytes gets no place.
    Put("assets/negative.zvp", "ZVPK" + Le32(0xFFFFFFFFu));
    Put("assets/wrong.zvp", "ZVPX" + Le32(0));
    TFile::ScanForResources();
    EXPECT_EQ(TFlatFile::mFlatFiles.size(), 2u);
}

TEST_F(PackTest, DamagedTableOfContentsKeepsOnlyWholeEntries) {
    // Claims far more entries than the file could hold, so the reader has to stop at the end of
    // the data and not trust the count.
    std::string toc = "ZVPK" + Le32(1000000);
    uint32_t base = 200;
    toc += Entry("good.txt", base, 4);
    // The file is 204 bytes long, and 200 + 4000 goes far beyond that.
    toc += Entry("past_end.txt", base, 4000);         // runs past the file
    // As a signed number the offset is -16.
    toc += Entry("negative.txt", 0xFFFFFFF0u, 4);     // negative offset
    // If taken in, this entry would stand in for the player's own prefs.dat, which must still read
    // "mine" below.
    toc += Entry("user:prefs.dat", base, 4);          // not an asset name
    toc += Entry("::x", base, 4);
    toc += std::string("\x09half.t", 7);              // the table ends inside this entry
    // Pads the table so that "GOOD" lands at offset 200, where good.txt points.
    toc.resize(base, 'z');
    Put("assets/bad.zvp", toc + "GOOD");
    WriteFile(mUser + "/prefs.dat", "mine");
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("good.txt"), "GOOD");
    EXPECT_FALSE(TFile::Exists("past_end.txt"));
    EXPECT_FALSE(TFile::Exists("negative.txt"));
    EXPECT_EQ(Slurp("user:prefs.dat"), "mine");
    EXPECT_FALSE(TFile::Exists("half.txt"));
}

TEST_F(PackTest, MemberSeekClampsToItsWindow) {
    Pack("data.zvp", {{"a.bin", "0123456789"}, {"b.bin", "ZZ"}});
    TFile::ScanForResources();
    TFile f;
    ASSERT_TRUE(f.Open("a.bin", kFileRead));
    EXPECT_EQ(f.Size(), 10u);
    // The target is 10 + 4 = 14, which is cut to the size, 10.
    f.Seek(4, kSeekEnd);
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_TRUE(f.AtEOF());
    f.Seek(0, kSeekStart);
    // A target below 0 goes to the end as well: 0 - 1 gives 10, not 0.
    f.Seek(-1, kSeekCurrent);
    EXPECT_EQ(f.Tell(), 10);
    // Moves to 7, so three bytes are left although 16 are asked for. The zeroed buffer ends the
    // string for the comparison.
    f.Seek(-3, kSeekEnd);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "789"); // never reads into the next member
    f.Unget();
    EXPECT_EQ(f.Tell(), 9);
    // Pack members are read-only: a write stores nothing, and opening one for writing fails.
    EXPECT_EQ(f.Write("x", 1), 0u);
    EXPECT_FALSE(f.Open("a.bin", kFileWrite));
}

TEST_F(PackTest, PackMemberWithCrLfReadsWholeInTextMode) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Pack("data.zvp", {{"crlf.txt", text}});
    TFile::ScanForResources();
    std::string lf = text;
    // Each CR in the text stands before an LF, so removing them all gives what text mode should
    // return.
    for (size_t p; (p = lf.find('\r')) != std::string::npos;)
        lf.erase(p, 1);
    EXPECT_EQ(Slurp("crlf.txt", kFileReadText), lf);
    EXPECT_EQ(Slurp("crlf.txt", kFileRead), text);
    // One large read stores every byte; a short count means the real end.
    TFile f;
    ASSERT_TRUE(f.Open("crlf.txt", kFileReadText));
    std::string buf(lf.size(), '\0');
    // The dropped CR bytes must not count towards the result. Reading one window's worth and then
    // stripping it would come back short and look like the end of the file.
    EXPECT_EQ(f.Read(&buf[0], buf.size()), lf.size());
    EXPECT_EQ(buf, lf);
    EXPECT_TRUE(f.AtEOF());
}

TEST_F(PackTest, MemoryFileReadsItsBlock) {
    static char block[] = "ab\r\ncd";
    // Needs no scan before it. The size 6 leaves out the block's closing NUL, and the name is
    // folded to lower case.
    TFile::AddMemoryFile("Built/Cursor.PNG", block, 6);
    EXPECT_EQ(Slurp("built/cursor.png"), "ab\r\ncd");
    EXPECT_EQ(Slurp("built/cursor.png", kFileReadText), "ab\ncd");
    TFile f;
    EXPECT_FALSE(f.Open("built/cursor.png", kFileWrite));
    ASSERT_TRUE(f.Open("built/cursor.png", kFileRead));
    f.Unget(); // at position 0: nothing happens
    EXPECT_EQ(f.Tell(), 0);
    // 6 + 2 = 8 is cut to 6, the same limit as for a pack member.
    f.Seek(2, kSeekEnd);
    EXPECT_EQ(f.Tell(), 6);
    f.Close();
    TFile::AddMemoryFile("BUILT/cursor.png", nullptr, 0); // removal lower-cases too
    EXPECT_FALSE(TFile::Exists("built/cursor.png"));
}

TEST_F(FileSystemTest, GetcReadsEveryByteValue) {
    Put("assets/bytes.bin", std::string("\xff\x00\x7f", 3));
    TFile::ScanForResources();
    TFile* f = zv_open("bytes.bin", 0);
    ASSERT_NE(f, nullptr);
    // The byte 0xFF must come back as 255. Returned as a signed char it would be -1, the value
    // that means the end.
    EXPECT_EQ(zv_getc(f), 255);
    EXPECT_EQ(zv_getc(f), 0);
    EXPECT_EQ(zv_getc(f), 127);
    EXPECT_EQ(zv_getc(f), -1);
    EXPECT_TRUE(zv_eof(f));
    // Reaching the end sets the end state but does not count as an error. A null handle does, as
    // checked below.
    EXPECT_FALSE(zv_error(f));
    zv_close(f);
    zv_close(nullptr);
    EXPECT_EQ(zv_getc(nullptr), -1);
    EXPECT_TRUE(zv_error(nullptr));
}

// zv_gets over each kind of back end: the last line is returned even without
// a final line end.
TEST_F(PackTest, GetsReturnsEveryLineOnEveryBackEnd) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines; // as zv_gets stores them (text mode)
    };
    const Case cases[] = {
        {"one\ntwo\n", {"one\n", "two\n"}},
        {"one\ntwo", {"one\n", "two"}},
        {"x", {"x"}},
        {"", {}},
        {"a\r\nb", {"a\n", "b"}},
        {"long line that needs two reads\n", {"long line that ", "needs two reads", "\n"}},
    };
    static std::list<std::string> blocks; // stable addresses
    int n = 0;
    std::vector<std::pair<std::string, std::string>> packed;
    for (const Case& c : cases) {
        std::string name = "case" + std::to_string(n++) + ".txt";
        Put("assets/" + name, c.bytes);
        packed.push_back({"p" + name, c.bytes});
        blocks.push_back(c.bytes);
        // Added before the scan, so the scan must keep memory files. The names differ by prefix:
        // none for loose files, "p" for packed and "m" for memory, which lets one loop open all
        // three.
        TFile::AddMemoryFile(("m" + name).c_str(), &blocks.back()[0], static_cast<unsigned>(blocks.back().size()));
    }
    Pack("lines.zvp", packed);
    TFile::ScanForResources();
    n = 0;
    for (const Case& c : cases) {
        std::string name = "case" + std::to_string(n++) + ".txt";
        for (std::string prefix : {"", "p", "m"}) {
            SCOPED_TRACE(prefix + name);
            TFile* f = zv_open((prefix + name).c_str(), kFileReadText);
            ASSERT_NE(f, nullptr);
            std::vector<std::string> got;
            // Leaves room for 15 characters and the NUL, so the 31-byte line comes in pieces of
            // 15, 15 and 1.
            char buf[16];
            while (zv_gets(f, buf, sizeof buf))
                got.push_back(buf);
            std::vector<std::string> want = c.lines;
            if (prefix.empty()) // loose files keep their CR bytes
                for (std::string& l : want)
                    if (l == "a\n")
                        l = "a\r";
            // A loose file keeps its CR, and the CR ends a line by itself, so these four bytes
            // give three lines.
            if (prefix.empty() && std::string(c.bytes) == "a\r\nb")
                want = {"a\r", "\n", "b"};
            EXPECT_EQ(got, want);
            zv_close(f);
        }
    }
}

TEST_F(FileSystemTest, GetsWithSizeOneStoresOnlyTheNul) {
    Put("assets/a.txt", "abc");
    TFile::ScanForResources();
    TFile* f = zv_open("a.txt", 0);
    ASSERT_NE(f, nullptr);
    char buf[4] = "zzz";
    // There is room for the NUL only, so nothing is taken from the file and the next zv_getc still
    // returns 'a'. With size 0 not even the NUL fits, and the result is null.
    EXPECT_NE(zv_gets(f, buf, 1), nullptr);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(zv_getc(f), 'a');
    EXPECT_EQ(zv_gets(f, buf, 0), nullptr);
    zv_close(f);
    EXPECT_EQ(zv_gets(nullptr, buf, 4), nullptr);
}

TEST(DirectorySearchTest, ListsEntriesInNameOrder) {
    zvtest::TempDir dir;
    // The order goes by byte value: '.' comes before capitals, and capitals before small letters.
    for (const char* n : {"b", "A", "a", ".hidden", "c"})
        WriteFile(dir / n, "");
    // Brings the folder sub into being. Its file x is not listed, since the search does not go
    // into folders.
    WriteFile(dir / "sub/x", "");
    TDirectorySearch search(dir.Path().c_str());
    std::vector<std::string> names;
    str name;
    bool folder = false;
    while (search.GetNextFile(&name, &folder))
        names.push_back(std::string(name.c_str()) + (folder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A", "a", "b", "c", "sub/"}));
    TDirectorySearch files(dir.Path().c_str());
    names.clear();
    // With a null folder pointer the caller could not tell folders from files, so folders are left
    // out: 5 names instead of 6.
    while (files.GetNextFile(&name, nullptr))
        names.push_back(name.c_str());
    EXPECT_EQ(names.size(), 5u);
    // A folder that does not exist behaves like an empty one: the first call returns false.
    TDirectorySearch missing((dir / "missing").c_str());
    EXPECT_FALSE(missing.GetNextFile(&name, nullptr));
}
