// Shared set-up of the preference tests: a per-user folder, test keys, file helpers.
#pragma once
#include "TestSupport.h"
#include "files/TFile.h"
#include "core/TConfig.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>

namespace prefstest {

// Test keys only; the game's key comes from its settings file.
const char kKey[] = "PrefsTestK3y";
const char kOtherKey[] = "Wr0ngKeyText";

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        TConfig::Clear();
        TFile::ShutDownFileSystem();
        TFile::SetFolders(str(mDir.Path().c_str()), str(), str());
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(kKey));
    }
    void TearDown() override {
        TFile::ShutDownFileSystem();
        TFile::SetFolders(str(), str(), str());
        TConfig::Clear();
    }

    std::string PrefsPath() const { return mDir / "prefs.dat"; }
    std::string BackupPath() const { return mDir / "prefs.dat.bad"; }
    std::string PrefsBytes() const { return zvtest::ReadFile(PrefsPath()); }
    void WritePrefs(const std::string& bytes) const { ASSERT_TRUE(zvtest::WriteFile(PrefsPath(), bytes)); }
    // The file as this version writes it: its check chunk, then the identifier.
    bool InChunkForm() const {
        const std::string bytes = PrefsBytes();
        return bytes.size() > 20 && bytes.compare(0, 4, "FCRC") == 0 && bytes.compare(16, 4, "IKEY") == 0;
    }

    // Files of the per-user folder named like a save's temporary file.
    size_t TemporaryFiles() const {
        size_t count = 0;
        if (DIR* dir = opendir(mDir.Path().c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                count += name.compare(0, 9, "prefs.dat") == 0 && name.size() > 13 &&
                         name.compare(name.size() - 4, 4, ".tmp") == 0;
            }
            closedir(dir);
        }
        return count;
    }

    // "install.txt" stands beside the assets.
    void SetInstallFile(const std::string& text) {
        std::string path = mDir / "install-file.txt";
        ASSERT_TRUE(zvtest::WriteFile(path, text));
        TFile::mResourceMap[str("install.txt")] = str(path.c_str());
    }

    void UseKey(const char* key) { TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(key)); }

    std::unique_ptr<TPrefs> Open(bool save = true) { return std::make_unique<TPrefs>(save); }

    zvtest::TempDir mDir;
};

} // namespace prefstest
