// Tests of logical names: case, the assets scan, masks, the user, common and desktop folders, refused names.
#include "FileFixture.h"
#include "files/ZvFile.h"

#include <sys/stat.h>

using zvtest::FileSystemTest;
using zvtest::ReadFile;
using zvtest::WriteFile;

// The scan files assets under lower-case names, and lookups fold the name asked for in the same
// way. A leading "assets/" is optional.
TEST_F(FileSystemTest, AssetNamesMatchWithoutRegardToCase) {
    Put("assets/Images/Title.PNG", "title");
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("images/title.png"), "title");
    EXPECT_EQ(Slurp("IMAGES/TITLE.png"), "title");
    EXPECT_EQ(Slurp("assets/images/Title.png"), "title");
    EXPECT_EQ(Slurp("assets\\images\\title.png"), "<closed>"); // only the first separator may be a backslash
    EXPECT_EQ(Slurp("assets\\images/title.png"), "title");
}

// A TFile whose Open failed can still be called: Read gives 0 and must not touch the null buffer,
// and Tell gives -1.
TEST_F(FileSystemTest, MissingAssetIsReportedNotFound) {
    TFile::ScanForResources();
    TFile f;
    EXPECT_FALSE(f.Open("nothing/here.png", kFileRead));
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(f.Read(nullptr, 10), 0u);
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(zv_open("nothing/here.png", 0), nullptr);
    EXPECT_FALSE(TFile::Exists("nothing/here.png"));
}

TEST_F(FileSystemTest, MaskFileLeavesNamesOut) {
    Put("assets/a.png", "a");
    Put("assets/b.png", "b");
    Put("assets/debug/tool.lua", "t");
    // Names may be split by CR LF, tab, space or LF. The A.png before "-*" does not hide a.png,
    // while b.png and debug after it are hidden.
    Put("final.txt", "A.png\r\n-*\tb.png debug\n");
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists("a.png"));
    EXPECT_FALSE(TFile::Exists("b.png"));
    EXPECT_FALSE(TFile::Exists("debug/tool.lua")); // a masked folder is not scanned
}

TEST_F(FileSystemTest, FirstPeekTakesItsOwnMaskFile) {
    Put("assets/a.png", "a");
    Put("assets/b.png", "b");
    Put("final.txt", "a.png");
    Put("firstpeek.txt", "b.png");
    // Has to be set before the scan, which picks the mask file. With it on, firstpeek.txt is used
    // instead of final.txt, not on top of it: a.png stays visible. The flag is static, so the
    // fixture clears it around each test.
    TFile::mFirstPeek = true;
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists("a.png"));
    EXPECT_FALSE(TFile::Exists("b.png"));
}

TEST_F(FileSystemTest, OversizedMaskFileIsIgnored) {
    Put("assets/a.png", "a");
    // The file is 100006 bytes long. It is dropped as a whole; reading just its beginning would
    // still find a.png and hide it.
    Put("final.txt", "a.png " + std::string(100000, 'x'));
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists("a.png"));
}

TEST_F(FileSystemTest, MaskedMemoryFileIsNotRead) {
    Put("final.txt", "cursor.png");
    // Loads the mask, so it must come before AddMemoryFile for the name to be refused there or at
    // lookup.
    TFile::ScanForResources();
    static char block[] = "xy";
    TFile::AddMemoryFile("cursor.png", block, 2);
    EXPECT_FALSE(TFile::Exists("cursor.png"));
}

TEST_F(FileSystemTest, UserAndCommonFoldersAreScannedAndListed) {
    WriteFile(mUser + "/Prefs.dat", "p");
    WriteFile(mUser + "/layouts/Mine.xml", "m");
    WriteFile(mCommon + "/strings_extra.xml", "s");
    TFile::ScanForResources();
    std::vector<std::string> user;
    str name;
    // An empty name starts the listing, and the name from one call is handed to the next to move
    // on. That is why name is reset before the second listing.
    while (TFile::GetNextFile("user:", &name, false))
        user.push_back(name.c_str());
    // Without recursion layouts/Mine.xml is left out. The .keep entry comes from the fixture, and
    // names come back in lower case with their prefix.
    EXPECT_EQ(user, (std::vector<std::string>{"user:.keep", "user:prefs.dat"}));
    user.clear();
    name = str();
    while (TFile::GetNextFile("USER:", &name, true))
        user.push_back(name.c_str());
    EXPECT_EQ(user, (std::vector<std::string>{"user:.keep", "user:layouts/mine.xml", "user:prefs.dat"}));
    EXPECT_EQ(Slurp("user:layouts/MINE.xml"), "m");
    EXPECT_EQ(Slurp("common:Strings_Extra.xml"), "s");
}

TEST_F(FileSystemTest, CommonFolderIsReadOnly) {
    WriteFile(mCommon + "/shared.txt", "s");
    // Takes write permission away, so an open for reading that also asked for write access would
    // fail for an ordinary user.
    chmod((mCommon + "/shared.txt").c_str(), 0444);
    TFile::ScanForResources();
    EXPECT_EQ(Slurp("common:shared.txt"), "s"); // read permission is enough
    TFile f;
    EXPECT_FALSE(f.Open("common:shared.txt", kFileWrite));
    // A name not yet in the common folder is refused like an existing one, and the checks below
    // make sure that the attempt left neither an entry nor a file.
    EXPECT_FALSE(f.Open("common:new.txt", kFileWrite));
    EXPECT_FALSE(TFile::Exists("common:new.txt"));
    struct stat st;
    EXPECT_NE(stat((mCommon + "/new.txt").c_str(), &st), 0);
}

TEST_F(FileSystemTest, UnsetFolderRefusesItsPrefix) {
    WriteFile(mUser + "/prefs.dat", "p");
    // Replaces the fixture's folders before the scan. prefs.dat still exists in the old user
    // folder, so the refusals below come from the unset folder and not from a missing file.
    TFile::SetFolders("", mCommon.c_str(), "");
    TFile::ScanForResources();
    TFile f;
    EXPECT_FALSE(f.Open("user:prefs.dat", kFileRead));
    EXPECT_FALSE(f.Open("user:prefs.dat", kFileWrite));
    EXPECT_FALSE(f.Open("desktop:shot.png", kFileWrite));
    str name;
    EXPECT_FALSE(TFile::GetNextFile("user:", &name, true));
    // Nothing was written to the working folder or the root instead.
    struct stat st;
    EXPECT_NE(stat("prefs.dat", &st), 0);
    EXPECT_NE(stat("shot.png", &st), 0);
}

TEST_F(FileSystemTest, UnsafeNamesAreRefused) {
    // Lies one level above the user, common and desktop folders, so "user:../outside.txt" would
    // reach a real file if ".." were let through.
    WriteFile(mHome / "outside.txt", "secret");
    WriteFile(mUser + "/a/inside.txt", "i");
    Put("top.txt", "t");
    TFile::ScanForResources();
    // The list covers "..", absolute paths, backslashes, nothing after the prefix, and a prefix
    // hidden behind "assets/".
    const char* refused[] = {
        "user:../outside.txt", "user:a/../../outside.txt", "user:/etc/passwd", "user:a\\inside.txt",
        "user:",               "user:..",                   "common:../outside.txt", "desktop:../outside.txt",
        "::../outside.txt",    "::/etc/passwd",             "::",                    "::a\\b",
        "assets/user:a/inside.txt", "assets/::top.txt",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TFile::TranslateResource(name, true), str());
        EXPECT_EQ(TFile::TranslateResource(name, false), str());
        TFile f;
        EXPECT_FALSE(f.Open(name, kFileRead));
        // Write mode is tried as well because opening a file for writing would empty it. The
        // content check after the loop would show that.
        EXPECT_FALSE(f.Open(name, kFileWrite));
        EXPECT_FALSE(f.Open(name, kFileAppend));
    }
    EXPECT_EQ(ReadFile(mHome / "outside.txt"), "secret");
    // The plain forms still work.
    EXPECT_EQ(Slurp("user:a/inside.txt"), "i");
    EXPECT_EQ(Slurp("::top.txt"), "t");
    // A single dot stays in the same folder, so it is accepted where ".." is not.
    EXPECT_EQ(Slurp("::./top.txt"), "t");
}

TEST_F(FileSystemTest, UserFileIsCreatedWithItsFolders) {
    TFile::ScanForResources();
    TFile f;
    // Opening a missing file for reading must not leave an entry behind, or Exists would be true
    // on the next line.
    EXPECT_FALSE(f.Open("user:new.dat", kFileRead));
    EXPECT_FALSE(TFile::Exists("user:new.dat"));
    ASSERT_TRUE(f.Open("user:new.dat", kFileWrite));
    EXPECT_EQ(f.Write("abc", 3), 3u);
    f.Close();
    EXPECT_EQ(Slurp("user:new.dat"), "abc");
    // Opening alone creates sub and dir, even though nothing is written.
    ASSERT_TRUE(f.Open("user:sub/dir/new.dat", kFileWrite));
    f.Close();
    struct stat st;
    ASSERT_EQ(stat((mUser + "/sub/dir").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(TFile::Exists("user:sub/dir/new.dat"));
    // Append keeps the "abc" already there, so one more byte gives "abcd".
    ASSERT_TRUE(f.Open("user:new.dat", kFileAppend));
    f.Write("d", 1);
    f.Close();
    EXPECT_EQ(ReadFile(mUser + "/new.dat"), "abcd");
}

TEST_F(FileSystemTest, FailedCreationIsNotRemembered) {
    // A plain file stands where the folder for x.dat would go, so creating that folder has to
    // fail.
    WriteFile(mUser + "/blocker", "a file where a folder should be");
    TFile::ScanForResources();
    TFile f;
    EXPECT_FALSE(f.Open("user:blocker/x.dat", kFileWrite));
    EXPECT_FALSE(TFile::Exists("user:blocker/x.dat"));
    str name;
    std::vector<std::string> listed;
    while (TFile::GetNextFile("user:", &name, true))
        listed.push_back(name.c_str());
    // The listing recurses, so an entry added before the file was really created would show up
    // here as user:blocker/x.dat.
    EXPECT_EQ(listed, (std::vector<std::string>{"user:.keep", "user:blocker"}));
}

TEST_F(FileSystemTest, NewUserFileIsLowerCaseOnDiskAndExistingCaseIsKept) {
    WriteFile(mUser + "/Saves/Old.DAT", "old");
    TFile::ScanForResources();
    TFile f;
    // Nothing matches on disk yet, so both the folder and the file are made in lower case.
    ASSERT_TRUE(f.Open("user:Profiles/NewFile.DAT", kFileWrite));
    f.Close();
    EXPECT_EQ(ReadFile(mUser + "/profiles/newfile.dat"), "");
    struct stat st;
    EXPECT_EQ(stat((mUser + "/profiles/newfile.dat").c_str(), &st), 0);
    // An existing folder keeps its case: the new file goes into Saves.
    ASSERT_TRUE(f.Open("user:saves/Another.dat", kFileWrite));
    f.Close();
    EXPECT_EQ(stat((mUser + "/Saves/another.dat").c_str(), &st), 0);
    // Rewriting an existing file writes the file of that name, whatever its case.
    ASSERT_TRUE(f.Open("user:SAVES/old.dat", kFileWrite));
    f.Write("new", 3);
    f.Close();
    EXPECT_EQ(ReadFile(mUser + "/Saves/Old.DAT"), "new");
}

// Neither file has an entry from the scan, so the lookup must go to the disk and match folder and
// file names without regard to case.
TEST_F(FileSystemTest, FileMadeAfterTheScanIsFoundWhateverItsCase) {
    TFile::ScanForResources();
    WriteFile(mUser + "/Later/Made.TXT", "later");
    WriteFile(mDesktop + "/Shot.PNG", "shot");
    EXPECT_EQ(Slurp("user:later/made.txt"), "later");
    EXPECT_EQ(Slurp("desktop:shot.png"), "shot");
}

TEST_F(FileSystemTest, DeletedUserFileStopsExisting) {
    WriteFile(mUser + "/gone.dat", "g");
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists("user:gone.dat"));
    // The scanned entry is now out of date, so Exists has to check the disk as well.
    unlink((mUser + "/gone.dat").c_str());
    EXPECT_FALSE(TFile::Exists("user:gone.dat"));
}

TEST_F(FileSystemTest, DoubleColonNamesOpenOnlyExistingFiles) {
    TFile::ScanForResources();
    TFile f;
    EXPECT_FALSE(f.Open("::assets/settings.xml", kFileRead));
    // Unlike "user:", the "::" prefix does not create a file when opened for writing.
    EXPECT_FALSE(f.Open("::assets/settings.xml", kFileWrite));
    struct stat st;
    EXPECT_NE(stat("assets/settings.xml", &st), 0);
    Put("assets/Settings.xml", "<settings/>");
    EXPECT_EQ(Slurp("::assets/settings.xml"), "<settings/>");
}

TEST_F(FileSystemTest, RealPathsNeverPoseAsPackOrMemoryEntries) {
    // The resource map gives pack members values that begin with '@'. A real file with such a name
    // must still be opened from disk and not parsed as a map value.
    Put("@0:0,4", "disk");
    Put("&1,4", "disk");
    EXPECT_EQ(Slurp("::@0:0,4"), "disk");
    EXPECT_EQ(Slurp("::&1,4"), "disk");
}

TEST_F(FileSystemTest, FolderListingSeparatesSubFoldersAndSiblings) {
    Put("assets/layouts/a.xml", "");
    Put("assets/layouts/sub/b.xml", "");
    // This name and layouts-old begin with the same letters as the folder, so comparing the bare
    // text "layouts" would list them too. '-' also sorts before '/', which puts layouts-old/c.xml
    // ahead of layouts/a.xml.
    Put("assets/layoutsx.xml", "");
    Put("assets/layouts-old/c.xml", "");
    TFile::ScanForResources();
    auto list = [](const char* folder, bool recurse) {
        std::vector<std::string> out;
        str name;
        while (TFile::GetNextFile(folder, &name, recurse))
            out.push_back(name.c_str());
        return out;
    };
    EXPECT_EQ(list("layouts", false), (std::vector<std::string>{"layouts/a.xml"}));
    EXPECT_EQ(list("Layouts", true), (std::vector<std::string>{"layouts/a.xml", "layouts/sub/b.xml"}));
    EXPECT_EQ(list("layouts/", true), (std::vector<std::string>{"layouts/a.xml", "layouts/sub/b.xml"}));
}

TEST_F(FileSystemTest, ShutDownForgetsEverything) {
    Put("assets/a.png", "a");
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists("a.png"));
    TFile::ShutDownFileSystem();
    // The file is still on disk, so this shows that assets are found through the scan's entries
    // alone.
    EXPECT_FALSE(TFile::Exists("a.png"));
}
