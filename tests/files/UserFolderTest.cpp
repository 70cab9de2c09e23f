// Tests of the per-user folder's promises: read-only files read, private modes, no write out through links, no stand-ins.
#include "FileFixture.h"
#include "FileRights.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zvtest::FileSystemTest;
using zvtest::ReadFile;
using zvtest::WriteFile;

namespace {

// For checks run in a child, where gtest's expectations do not reach the parent.
bool Check(bool ok, const std::string& what) {
    if (!ok)
        fprintf(stderr, "failed: %s\n", what.c_str());
    return ok;
}

unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 07777u;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Sets the umask for a scope.
class Umask {
public:
    explicit Umask(mode_t mask) : mSaved(umask(mask)) {}
    ~Umask() { umask(mSaved); }

private:
    mode_t mSaved;
};

} // namespace

TEST_F(FileSystemTest, AReadOnlyUserFileIsReadAndNotWritten) {
    WriteFile(mUser + "/locked.dat", "kept");
    WriteFile(mDesktop + "/shot.png", "shot");
    chmod((mUser + "/locked.dat").c_str(), 0400);
    chmod((mDesktop + "/shot.png").c_str(), 0400);
    TFile::ScanForResources();
    EXPECT_TRUE(zvtest::AsOrdinaryUser({mRoot.Path(), mHome.Path()}, [] {
        bool ok = Check(TFile::Exists("user:locked.dat"), "the read-only file exists");
        ok &= Check(Slurp("user:locked.dat") == "kept", "the read-only file reads");
        ok &= Check(Slurp("desktop:shot.png") == "shot", "a read-only desktop file reads");
        TFile f;
        ok &= Check(!f.Open("user:locked.dat", kFileWrite), "the read-only file does not open to write");
        return ok;
    }));
    EXPECT_EQ(ReadFile(mUser + "/locked.dat"), "kept");
}

TEST_F(FileSystemTest, AnAssetNamedLikeAFolderFileNeverStandsInForIt) {
    Put("assets/user:prefs.dat", "asset");
    Put("assets/USER:Scores.dat", "asset");
    Put("assets/common:strings.xml", "asset");
    Put("assets/desktop:shot.png", "asset");
    Put("assets/user:/inside.dat", "asset");
    Put("assets/::top.txt", "asset");
    static char block[] = "memory";
    TFile::ScanForResources();
    TFile::AddMemoryFile("user:memory.dat", block, 6);
    const char* names[] = {"user:prefs.dat", "user:scores.dat",   "common:strings.xml",
                           "desktop:shot.png", "user:memory.dat", "::top.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TFile::Exists(name));
        EXPECT_EQ(Slurp(name), "<closed>");
    }
    std::vector<std::string> listed;
    str name;
    while (TFile::GetNextFile("user:", &name, true))
        listed.push_back(name.c_str());
    EXPECT_EQ(listed, (std::vector<std::string>{"user:.keep"}));
    // A write goes to the player's own folder; the asset is left alone.
    TFile f;
    ASSERT_TRUE(f.Open("user:prefs.dat", kFileWrite));
    f.Write("mine", 4);
    f.Close();
    EXPECT_EQ(ReadFile(mUser + "/prefs.dat"), "mine");
    EXPECT_EQ(ReadFile(mRoot / "assets/user:prefs.dat"), "asset");
    EXPECT_EQ(Slurp("user:prefs.dat"), "mine");
    ASSERT_TRUE(f.Open("user:memory.dat", kFileWrite));
    f.Close();
    EXPECT_EQ(Slurp("user:memory.dat"), "");
    EXPECT_STREQ(block, "memory");
}

TEST_F(FileSystemTest, UserFilesAndFoldersArePrivateWhateverTheUmask) {
    WriteFile(mUser + "/old.dat", "old");
    chmod((mUser + "/old.dat").c_str(), 0644);
    TFile::ScanForResources();
    const mode_t masks[] = {0, 022, 077};
    for (mode_t mask : masks) {
        SCOPED_TRACE(mask);
        Umask scope(mask);
        const std::string sub = "sub" + std::to_string(mask);
        TFile f;
        ASSERT_TRUE(f.Open(("user:" + sub + "/deeper/new.dat").c_str(), kFileWrite));
        f.Close();
        ASSERT_TRUE(f.Open("user:plain.dat", kFileAppend));
        f.Close();
        EXPECT_EQ(ModeOf(mUser + "/" + sub + "/deeper/new.dat"), 0600u);
        EXPECT_EQ(ModeOf(mUser + "/" + sub), 0700u);
        EXPECT_EQ(ModeOf(mUser + "/" + sub + "/deeper"), 0700u);
        EXPECT_EQ(ModeOf(mUser + "/plain.dat"), 0600u);
        // The desktop is the player's to share: what is saved there follows the umask.
        ASSERT_TRUE(f.Open(("desktop:shot" + sub + ".png").c_str(), kFileWrite));
        f.Close();
        EXPECT_EQ(ModeOf(mDesktop + "/shot" + sub + ".png"), 0666u & ~mask);
    }
    // A file the player had left open to others is private once written.
    TFile f;
    ASSERT_TRUE(f.Open("user:old.dat", kFileWrite));
    f.Close();
    EXPECT_EQ(ModeOf(mUser + "/old.dat"), 0600u);
}

TEST_F(FileSystemTest, WritesNeverLeaveTheirFolderThroughLinks) {
    WriteFile(mHome / "outside.txt", "outside");
    WriteFile(mHome / "elsewhere/.keep", "");
    WriteFile(mUser + "/other.dat", "another file of the player's");
    ASSERT_EQ(symlink((mHome / "outside.txt").c_str(), (mUser + "/link.dat").c_str()), 0);
    ASSERT_EQ(symlink((mHome / "missing.txt").c_str(), (mUser + "/dangling.dat").c_str()), 0);
    ASSERT_EQ(symlink((mHome / "elsewhere").c_str(), (mUser + "/linked").c_str()), 0);
    ASSERT_EQ(symlink((mHome / "outside.txt").c_str(), (mDesktop + "/shot.png").c_str()), 0);
    ASSERT_EQ(link((mUser + "/other.dat").c_str(), (mUser + "/hard.dat").c_str()), 0);
    ASSERT_EQ(mkfifo((mUser + "/fifo.dat").c_str(), 0600), 0);
    // A reader on the FIFO, so that an open which follows it would not wait but write into it.
    const int reader = open((mUser + "/fifo.dat").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TFile::ScanForResources();
    const char* refused[] = {"user:link.dat",       "user:dangling.dat", "user:linked/new.dat",
                             "user:linked/deeper/new.dat", "user:hard.dat", "user:fifo.dat",
                             "desktop:shot.png"};
    for (const char* name : refused) {
        for (eFileMode mode : {kFileWrite, kFileAppend}) {
            SCOPED_TRACE(testing::Message() << name << " mode " << mode);
            TFile f;
            EXPECT_FALSE(f.Open(name, mode));
        }
    }
    close(reader);
    EXPECT_EQ(ReadFile(mHome / "outside.txt"), "outside");
    EXPECT_FALSE(Exists(mHome / "missing.txt"));
    EXPECT_FALSE(Exists(mHome / "elsewhere/new.dat"));
    EXPECT_FALSE(Exists(mHome / "elsewhere/deeper"));
    EXPECT_EQ(ReadFile(mUser + "/other.dat"), "another file of the player's");
    // Reading through a link the player made is still allowed.
    EXPECT_EQ(Slurp("user:link.dat"), "outside");
    // A plain folder of the player's takes the same writes.
    TFile f;
    EXPECT_TRUE(f.Open("user:real/deeper/new.dat", kFileWrite));
}
