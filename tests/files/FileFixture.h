// Test fixture for the file layer: a temporary resources folder as the working folder, with user, common and desktop folders.
#pragma once
#include "TestSupport.h"
#include "files/TFile.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zvtest {

// Runs a build tool without a shell; true when it exits with 0.
inline bool RunTool(const char* tool, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, tool, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Packs a folder into a ".zvp" file with the zvpack tool.
inline bool MakePack(const std::string& folder, const std::string& out) {
    return RunTool(ZVPACK_TOOL, {folder, out});
}

// Wraps a file in "ZXML" with the zxml tool.
inline bool MakeZxml(const std::string& in, const std::string& out) {
    return RunTool(ZXML_TOOL, {in, out});
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mSavedCwd = cwd;
        ASSERT_EQ(chdir(mRoot.Path().c_str()), 0);
        TFile::ShutDownFileSystem();
        TFile::mFirstPeek = false;
        mUser = mHome / "user";
        mCommon = mHome / "common";
        mDesktop = mHome / "desktop";
        WriteFile(mUser + "/.keep", "");
        WriteFile(mCommon + "/.keep", "");
        WriteFile(mDesktop + "/.keep", "");
        TFile::SetFolders(mUser.c_str(), mCommon.c_str(), mDesktop.c_str());
    }
    void TearDown() override {
        TFile::ShutDownFileSystem();
        TFile::SetFolders("", "", "");
        TFile::mFirstPeek = false;
        ASSERT_EQ(chdir(mSavedCwd.c_str()), 0);
    }
    // Writes a file below the resources folder.
    void Put(const std::string& relative, const std::string& bytes) {
        ASSERT_TRUE(WriteFile(mRoot / relative, bytes));
    }
    // Reads a whole logical file, or "<closed>" when it does not open.
    static std::string Slurp(const char* name, eFileMode mode = kFileRead) {
        TFile f;
        if (!f.Open(name, mode))
            return "<closed>";
        std::string out;
        char buf[7];
        while (unsigned long n = f.Read(buf, sizeof buf))
            out.append(buf, n);
        return out;
    }

    TempDir mRoot;
    TempDir mHome;
    std::string mUser, mCommon, mDesktop;
    std::string mSavedCwd;
};

} // namespace zvtest
