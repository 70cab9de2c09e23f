// The score-service client against the loopback server: tables, scores, submissions, logins, medals, faults.
#include "HiscoresFixture.h"

#include "net/THttpData.h"
#include "net/TSimpleHttp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using namespace nettest;

namespace {

const char kConnectError[] = "Unable to connect to server. Please try again later.";

int Tables(TZvHiscores& client) {
    client.RequestCategoryInformation();
    return TZvHiscores::kRequestPending;
}

} // namespace

TEST_F(HiscoresTest, ServerAddressIsStrippedAndLoggedWithoutItsPassword) {
    const std::string address = "http://player:pa55word@127.0.0.1:" + std::to_string(Server().httpPort) + "/go/hiscore";
    ASSERT_TRUE(zvtest::WriteFile(mWork / "hiscoreserver.txt", " \t" + address + " \r\nsecond line\n"));
    testing::internal::CaptureStderr();
    auto client = Client();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(client->GetServerUrl().c_str(), address.c_str());
    EXPECT_NE(log.find("http://127.0.0.1:" + std::to_string(Server().httpPort) + "/go/hiscore"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("pa55word"), std::string::npos) << log;
    // The address works with its blanks gone.
    client->RequestCategoryInformation();
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestDone);

    for (const char* refused : {"file:///etc/passwd\n", "javascript:alert(1)\n", "\n"}) {
        ASSERT_TRUE(zvtest::WriteFile(mWork / "hiscoreserver.txt", refused));
        auto other = Client();
        EXPECT_EQ(std::string(other->GetServerUrl().c_str()).compare(0, 8, "https://"), 0) << refused;
    }
}

TEST_F(HiscoresTest, ServerAddressIsLoggedWithoutItsQueryFragmentOrLogin) {
    const std::string base = "http://127.0.0.1:" + std::to_string(Server().httpPort) + "/go/hiscore";
    const struct {
        std::string address;
        std::string logged;
    } cases[] = {
        {base + "?key=s3cret", base},
        {base + "?game=x&password=s3cret", base},
        {base + "#token=s3cret", base},
        {"http://player:s3cret@127.0.0.1:" + std::to_string(Server().httpPort) + "/go/hiscore?key=s3cret", base},
        {"https://scores.example:8443?key=s3cret", "https://scores.example:8443"},
        {"ftp://scores.example/path?key=s3cret", "ftp://scores.example/path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(zvtest::WriteFile(mWork / "hiscoreserver.txt", c.address + "\n"));
        testing::internal::CaptureStderr();
        auto client = Client();
        const std::string log = testing::internal::GetCapturedStderr();
        // The whole logged address, and nothing after it.
        EXPECT_TRUE(log.find(c.logged + " from") != std::string::npos || log.find(c.logged + ")") != std::string::npos)
            << log;
        EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    }
}

TEST_F(HiscoresTest, TablesReplyGivesTheCategoriesAndBoundedNames) {
    auto client = Client();
    EXPECT_EQ(Tables(*client), TZvHiscores::kRequestPending);
    EXPECT_EQ(client->GetServerRequestStatus(nullptr, 0, nullptr), TZvHiscores::kRequestPending);
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    ASSERT_EQ(client->GetCategoryCount(), 2);
    char name[32];
    ASSERT_TRUE(client->GetCategoryName(1, name, sizeof name));
    EXPECT_STREQ(name, "All Time");
    EXPECT_FALSE(client->GetCategoryName(2, name, sizeof name));
    EXPECT_FALSE(client->GetCategoryName(-1, name, sizeof name));
    EXPECT_FALSE(client->GetCategoryName(0, nullptr, 8));
    char small[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(client->GetCategoryName(0, small, sizeof small));
    EXPECT_STREQ(small, "Tod");
    char none[2] = {'x', 'x'};
    EXPECT_TRUE(client->GetCategoryName(0, none, 0));
    EXPECT_EQ(none[0], 'x');
    // A settled request reads the same answer again.
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    EXPECT_EQ(client->GetCategoryCount(), 2);
}

TEST_F(HiscoresTest, LanguageFromTheSettingsFileCannotBeChangedAndItsDefaultErrorIsShown) {
    UseSettings("<hiscore><language>fr</language><defaulterror>Serveur absent</defaulterror></hiscore>");
    auto client = Client();
    client->SetProperty(TZvHiscores::kLanguage, "de");
    client->RequestCategoryInformation();
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    char name[32];
    ASSERT_TRUE(client->GetCategoryName(0, name, sizeof name));
    EXPECT_STREQ(name, "Today (fr)");

    UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/go/hiscore");
    auto offline = Client();
    offline->RequestCategoryInformation();
    EXPECT_EQ(Settle(*offline), TZvHiscores::kRequestFailed);
    EXPECT_STREQ(mMessage, "Serveur absent");

    UseSettings("<hiscore></hiscore>");
    UseServer(Server().Http("/go/hiscore"));
    auto free = Client();
    free->SetProperty(TZvHiscores::kLanguage, "de");
    free->RequestCategoryInformation();
    ASSERT_EQ(Settle(*free), TZvHiscores::kRequestDone);
    ASSERT_TRUE(free->GetCategoryName(0, name, sizeof name));
    EXPECT_STREQ(name, "Today (de)");
}

TEST_F(HiscoresTest, EveryFaultFailsTheRequestWithAMessage) {
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {"/500", kConnectError},
        {"/garbage", kConnectError},
        {"/truncated", kConnectError},
        {"/rawgarbage", kConnectError},
        {"/reset", kConnectError},
        {"/zxml", kConnectError},
        {"/empty", kConnectError},
        {"/message/Closed%20for%20repairs", "Closed for repairs"},
        {"/go/hiscore/../../nowhere", kConnectError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UseServer(Server().Http(c.path));
        auto client = Client();
        client->RequestCategoryInformation();
        EXPECT_EQ(Settle(*client), TZvHiscores::kRequestFailed);
        EXPECT_STREQ(mMessage, c.message);
        EXPECT_EQ(client->GetCategoryCount(), 0);
    }
    UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/go/hiscore");
    auto refused = Client();
    refused->RequestScores(0);
    EXPECT_EQ(Settle(*refused), TZvHiscores::kRequestFailed);
    EXPECT_STREQ(mMessage, kConnectError);
}

TEST_F(HiscoresTest, ASlowServerKeepsTheRequestPendingWithoutHoldingFrames) {
    UseServer(Server().Http("/slow/1500/go/hiscore"));
    auto client = Client();
    client->RequestCategoryInformation();
    int pendingFrames = 0;
    int result = PollFrames("TZvHiscores::GetServerRequestStatus", [&] {
        int status = client->GetServerRequestStatus(mMessage, sizeof mMessage, nullptr);
        pendingFrames += status == TZvHiscores::kRequestPending;
        return status;
    }, TZvHiscores::kRequestPending, 15);
    EXPECT_EQ(result, TZvHiscores::kRequestDone);
    EXPECT_GT(pendingFrames, 100);
    EXPECT_EQ(client->GetCategoryCount(), 2);
}

TEST_F(HiscoresTest, ALargeScoreReplyNeverHoldsAFrame) {
    const struct {
        int rows;
        int status;
        int kept;
    } cases[] = {
        {100000, TZvHiscores::kRequestFailed, 0}, // about 14 MB: refused while it arrives
        {600, TZvHiscores::kRequestDone, 500},   // the rows past the kept ones are never parsed
        {20, TZvHiscores::kRequestDone, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        UseServer(Server().Http("/manyscores/" + std::to_string(c.rows)));
        auto client = Client();
        client->RequestScores(-1);
        double worst = 0;
        // Every poll is held to the budget, the one that parses the reply too.
        const int result = PollFrames("TZvHiscores::GetServerRequestStatus with a large reply", [&] {
            const auto start = std::chrono::steady_clock::now();
            const int status = client->GetServerRequestStatus(mMessage, sizeof mMessage, nullptr);
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                               start).count());
            return status;
        }, TZvHiscores::kRequestPending, 30);
        EXPECT_EQ(result, c.status);
        EXPECT_EQ(client->GetScoreCount(false), c.kept);
        if (c.kept > 0) {
            int rank = 0, score = 0;
            ASSERT_TRUE(client->GetScore(false, c.kept - 1, &rank, nullptr, 0, nullptr, &score, nullptr, 0));
            EXPECT_EQ(rank, c.kept);
            EXPECT_EQ(score, 1000000 - (c.kept - 1));
        }
        std::printf("[ net ] a reply of %d score rows: worst poll %.3f ms\n", c.rows, worst);
    }
}

TEST_F(HiscoresTest, ScoreRequestsExplainAMissingGameModeOrMissingCategories) {
    auto client = Client("Pat", "");
    client->RequestScores(-1);
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestFailed);
    EXPECT_STREQ(mMessage, "Score request failed because game mode is not valid");

    UseServer(Server().Http("/accept"));
    auto early = Client();
    early->RequestScores(0);
    EXPECT_EQ(Settle(*early), TZvHiscores::kRequestFailed);
    EXPECT_STREQ(mMessage, "Score request failed because no category information has been received yet");
}

TEST_F(HiscoresTest, LoggedInSubmissionIsRankedAndNamesTheAccountRow) {
    mGame = "seeded-" + mGame;
    TPlatform::SetConfig(str(TPlatform::kGameName), str(mGame.c_str()));
    auto client = Client("Pat");
    client->LogScore(500, true, "level 3", nullptr);
    ASSERT_TRUE(client->SubmitScore("alice", "wonderland", false));
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    EXPECT_TRUE(mScoreInReply);
    // Accepted: the row is submitted and no longer eligible.
    EXPECT_FALSE(client->GetUserBestScore(TZvHiscores::kEligibleScore, nullptr, nullptr, nullptr, 0));

    client->RequestCategoryInformation();
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    client->RequestScores(1);
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    ASSERT_EQ(client->GetScoreCount(false), 4);
    int rank = 0, score = 0;
    bool anonymous = true;
    char name[16], data[16];
    ASSERT_TRUE(client->GetScore(false, 3, &rank, name, sizeof name, &anonymous, &score, data, sizeof data));
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(score, 500);
    EXPECT_STREQ(name, "alice");
    EXPECT_STREQ(data, "level 3");
    EXPECT_FALSE(anonymous);
    EXPECT_FALSE(client->GetScore(false, 4, &rank, name, sizeof name, &anonymous, &score, data, sizeof data));
    // The server marks the account's first row, the third.
    ASSERT_TRUE(client->GetUserBestScore(TZvHiscores::kGlobalScore, &score, &rank, data, sizeof data));
    EXPECT_EQ(score, 7000);
    EXPECT_EQ(rank, 3);

    const std::string documents = ScoreDocuments(mGame);
    EXPECT_NE(documents.find("password=\"wonderland\""), std::string::npos) << documents;
    EXPECT_NE(documents.find("name=\"alice\""), std::string::npos);
    EXPECT_NE(documents.find("type=\"classic\""), std::string::npos);
    EXPECT_NE(documents.find("ver=\"1.2\""), std::string::npos);
}

TEST_F(HiscoresTest, AnonymousSubmissionSendsNoPasswordAndIsFoundByItsGuid) {
    auto client = Client("Pat");
    client->LogScore(1234, true, nullptr, "<extra level=\"3\"/>");
    ASSERT_TRUE(client->SubmitScore("Pat", "", false));
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    const std::string documents = ScoreDocuments(mGame);
    EXPECT_EQ(documents.find("password"), std::string::npos) << documents;
    // The server data is the element's content, as it was given.
    const std::string tail = "<extra level=\"3\"/></score>";
    ASSERT_GE(documents.size(), tail.size());
    EXPECT_EQ(documents.substr(documents.size() - tail.size()), tail) << documents;

    client->RequestCategoryInformation();
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    client->RequestScores(0);
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    int score = 0, rank = 0;
    ASSERT_TRUE(client->GetUserBestScore(TZvHiscores::kGlobalScore, &score, &rank, nullptr, 0));
    EXPECT_EQ(score, 1234);
    EXPECT_EQ(rank, 1);
    // Another player's local rows do not match the downloaded guid.
    client->SetProperty(TZvHiscores::kCurrentUser, "Sam");
    EXPECT_FALSE(client->GetUserBestScore(TZvHiscores::kGlobalScore, &score, &rank, nullptr, 0));
}

TEST_F(HiscoresTest, RememberedLoginPersistsAndARejectedOneIsForgottenEverywhere) {
    testing::internal::CaptureStderr();
    {
        auto client = Client("Pat");
        client->LogScore(300, true, nullptr, nullptr);
        ASSERT_TRUE(client->SubmitScore("alice", "wonderland", true));
        ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    }
    {
        auto client = Client("Pat");
        str name, password;
        ASSERT_TRUE(client->GetRememberedUserInfo(&name, &password));
        EXPECT_STREQ(name.c_str(), "alice");
        EXPECT_STREQ(password.c_str(), "wonderland");
        client->SetProperty(TZvHiscores::kCurrentUser, "Sam");
        EXPECT_FALSE(client->GetRememberedUserInfo(&name, &password));
        client->SetProperty(TZvHiscores::kCurrentUser, "Pat");

        client->LogScore(400, true, nullptr, nullptr);
        ASSERT_TRUE(client->SubmitScore("alice", "not-the-password", true));
        EXPECT_EQ(Settle(*client), TZvHiscores::kRequestFailed);
        EXPECT_STREQ(mMessage, "hiscore.error.invalidUsernameOrPassword");
        EXPECT_FALSE(client->GetRememberedUserInfo(nullptr, nullptr));
        // The rejected row stays eligible.
        int score = 0;
        EXPECT_TRUE(client->GetUserBestScore(TZvHiscores::kEligibleScore, &score, nullptr, nullptr, 0));
        EXPECT_EQ(score, 400);
    }
    auto reloaded = Client("Pat");
    EXPECT_FALSE(reloaded->GetRememberedUserInfo(nullptr, nullptr));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("wonderland"), std::string::npos) << log;
    EXPECT_EQ(log.find("not-the-password"), std::string::npos) << log;
    // Nor does the file hold it in clear.
    EXPECT_EQ(zvtest::ReadFile(ScoreFile()).find("wonderland"), std::string::npos);
}

TEST_F(HiscoresTest, SubmitWithNothingEligibleOrWithoutAUserSendsNothing) {
    auto client = Client("Pat");
    EXPECT_FALSE(client->SubmitScore("alice", "wonderland", false));  // no table
    client->LogScore(10, true, nullptr, nullptr);
    client->SetProperty(TZvHiscores::kCurrentUser, "Sam");
    EXPECT_FALSE(client->SubmitScore("alice", "wonderland", false));  // no row of Sam's
    client->SetProperty(TZvHiscores::kCurrentUser, "");
    EXPECT_FALSE(client->SubmitScore("alice", "wonderland", false));  // no user
    client->SetProperty(TZvHiscores::kCurrentUser, "Pat");
    ASSERT_TRUE(client->SubmitScore("", "", false));
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    EXPECT_FALSE(client->SubmitScore("", "", false));  // every row submitted
    EXPECT_EQ(ScoreDocuments(mGame).find("----"), std::string::npos);  // one submission only
}

TEST_F(HiscoresTest, MedalsNeedALoginAndNeverMarkScoreRows) {
    auto client = Client("Pat");
    EXPECT_FALSE(client->SubmitMedals("<medal id=\"1\"/>", "alice", nullptr, false));
    EXPECT_FALSE(client->SubmitMedals(nullptr, "alice", "wonderland", false));
    EXPECT_FALSE(client->SubmitMedals("<medal id=\"1\"/>", nullptr, "wonderland", false));
    ASSERT_TRUE(client->SubmitMedals("<medal id=\"1\"/>", "alice", "wonderland", false));
    mScoreInReply = true;
    ASSERT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    EXPECT_FALSE(mScoreInReply);
    const std::string documents = ScoreDocuments(mGame);
    EXPECT_NE(documents.find("<medal id=\"1\"/></medals>"), std::string::npos) << documents;

    ASSERT_TRUE(client->SubmitMedals("<medal id=\"2\"/>", "alice", "wrong", true));
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestFailed);
    EXPECT_STREQ(mMessage, "hiscore.error.invalidUsernameOrPassword");
    EXPECT_FALSE(client->GetRememberedUserInfo(nullptr, nullptr));

    // A score submission, then medals answered without a "medals" element:
    // the score rows are not marked by the medals' answer.
    client->LogScore(50, true, nullptr, nullptr);
    UseServer(Server().Http("/accept"));
    auto other = Client("Pat");
    ASSERT_TRUE(other->SubmitMedals("<medal id=\"3\"/>", "alice", "wonderland", false));
    ASSERT_EQ(Settle(*other), TZvHiscores::kRequestDone);
    EXPECT_TRUE(other->GetUserBestScore(TZvHiscores::kEligibleScore, nullptr, nullptr, nullptr, 0));
}

TEST_F(HiscoresTest, ABufferOfSizeZeroReceivesNothing) {
    UseServer(Server().Http("/message/Busy"));
    auto client = Client("Pat");
    client->LogScore(77, true, "abcdef", nullptr);
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    client->RequestCategoryInformation();
    PollFrames("GetServerRequestStatus", [&] { return client->GetServerRequestStatus(buffer, 0, nullptr); },
               TZvHiscores::kRequestPending, 10);
    EXPECT_EQ(buffer[0], 'x');
    TZvHiscores::FillInErrorMessage(buffer, 0, str("d"), str("m"));
    TZvHiscores::FillInErrorMessage(buffer, -3, str("d"), str("m"));
    EXPECT_EQ(buffer[0], 'x');
    int rank = 0;
    EXPECT_TRUE(client->GetScore(true, 0, &rank, buffer, 0, nullptr, nullptr, buffer, 0));
    EXPECT_TRUE(client->GetUserEligibleScore(nullptr, nullptr, buffer, 0));
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_TRUE(client->GetUserEligibleScore(nullptr, nullptr, buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    TZvHiscores::FillInErrorMessage(buffer, 3, str(), str());
    EXPECT_STREQ(buffer, "Un");
}

TEST_F(HiscoresTest, HttpsServerWorksWithItsCertificateTrusted) {
    THttpData::SetCertificateFile(Server().certificate.c_str());
    UseServer(Server().Https("/go/hiscore"));
    auto client = Client();
    client->RequestCategoryInformation();
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestDone);
    EXPECT_EQ(client->GetCategoryCount(), 2);
    THttpData::SetCertificateFile(nullptr);
    client->RequestCategoryInformation();
    EXPECT_EQ(Settle(*client), TZvHiscores::kRequestFailed);
}
