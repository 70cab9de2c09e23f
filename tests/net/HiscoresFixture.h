// Shared set-up of the score-client tests: per-user and working folders, configuration, a polled client.
#pragma once
#include "NetTestSupport.h"
#include "TestSupport.h"

#include "files/TFile.h"
#include "net/TZvHiscores.h"
#include "core/TConfig.h"
#include "platform/TPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace nettest {

class HiscoresTest : public testing::Test {
protected:
    void SetUp() override {
        TConfig::Clear();
        TFile::ShutDownFileSystem();
        TFile::SetFolders(str(mUser.Path().c_str()), str(), str());
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(kKey));
        // Each test plays its own game, so the server's tables never mix.
        mGame = std::string("game-") + testing::UnitTest::GetInstance()->current_test_info()->name();
        TPlatform::SetConfig(str(TPlatform::kGameName), str(mGame.c_str()));
        TPlatform::SetConfig(str(TPlatform::kGameVersion), str("1.2"));
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        mOldFolder = here;
        ASSERT_EQ(chdir(mWork.Path().c_str()), 0);
        UseServer(Server().Http("/go/hiscore"));
    }
    void TearDown() override {
        EXPECT_EQ(chdir(mOldFolder.c_str()), 0);
        TFile::ShutDownFileSystem();
        TFile::SetFolders(str(), str(), str());
        TConfig::Clear();
    }

    // The address the next client reads from "hiscoreserver.txt".
    void UseServer(const std::string& url) { ASSERT_TRUE(zvtest::WriteFile(mWork / "hiscoreserver.txt", url + "\n")); }
    void UseSettings(const std::string& xml) { ASSERT_TRUE(zvtest::WriteFile(mWork / "hiscore.xml", xml)); }

    std::unique_ptr<TZvHiscores> Client(const char* user = "Pat", const char* mode = "classic", bool save = true) {
        std::unique_ptr<TZvHiscores> client(new TZvHiscores(save));
        client->SetProperty(TZvHiscores::kCurrentUser, user);
        client->SetProperty(TZvHiscores::kGameMode, mode);
        return client;
    }

    // Polls once per frame until the request settles; the message and the
    // score flag of the last poll are kept.
    int Settle(TZvHiscores& client, double limit = 15) {
        mMessage[0] = '\0';
        mScoreInReply = false;
        return PollFrames("TZvHiscores::GetServerRequestStatus", [&] {
            return client.GetServerRequestStatus(mMessage, sizeof mMessage, &mScoreInReply);
        }, TZvHiscores::kRequestPending, limit, true);
    }

    std::string ScoreFile() const { return mUser / "hiscore.dat"; }
    std::string BackupFile() const { return mUser / "hiscore.dat.bad"; }

    zvtest::TempDir mUser;
    zvtest::TempDir mWork;
    std::string mOldFolder;
    std::string mGame;
    char mMessage[256] = {};
    bool mScoreInReply = false;
};

} // namespace nettest
