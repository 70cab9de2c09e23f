// The HTTP client against the loopback server: argument encoding on the wire, every fault, time-outs, files.
#include "NetTestSupport.h"
#include "TestSupport.h"

#include "files/TFile.h"
#include "net/THttpData.h"
#include "net/TSimpleHttp.h"
#include "platform/TPlatform.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace nettest;

namespace {

// Runs one request to its end as a frame loop would.
int Fetch(TSimpleHttp& http, const std::string& url, bool post = false, const char* file = nullptr,
          double limit = 15) {
    // Init lets go of whatever the client held before, so one client can serve several fetches in
    // a row. The result is the first status other than 0: 1 for an answer, 2 for a failure, 3 for
    // an output file that cannot be opened.
    http.Init(url.c_str(), post, file);
    TimeFrame("DoRequest", [&] { http.DoRequest(1); });
    return PollFrames("TSimpleHttp::GetStatus", [&] { return http.GetStatus(); }, 0, limit);
}

// Tells missing contents from an empty body, which matters because a failed request gives null and
// an empty answer gives "". The size is passed along so that zero bytes inside a body do not cut
// it short.
std::string Body(TSimpleHttp& http) {
    const char* body = http.GetContents();
    return body ? std::string(body, http.GetContentsSize()) : std::string("<null>");
}

// The time-outs and the certificate file belong to the whole process, not to one client. They are
// set before each test and put back after it, so a test may change them without disturbing the
// next one.
class HttpTest : public testing::Test {
protected:
    void SetUp() override {
        THttpData::SetTimeouts(10, 20);
        THttpData::SetCertificateFile(Server().certificate.c_str());
    }
    void TearDown() override {
        THttpData::SetTimeouts(10, 20);
        THttpData::SetCertificateFile(nullptr);
    }
};

} // namespace

TEST(HttpArguments, EveryByteOutsideTheUnreservedSetIsPercentEncoded) {
    // Encoding goes byte by byte with upper-case hex digits, so the two UTF-8 bytes C3 A9 of one
    // letter become "%C3%A9". A space becomes %20 and not a plus sign, and a real plus sign
    // becomes %2B.
    struct Case {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"a b&c", "a%20b%26c"},
        {"~-._AZaz09", "~-._AZaz09"},
        {"!'()*", "%21%27%28%29%2A"},
        {"\xC3\xA9", "%C3%A9"},
        {"\x01\x7F", "%01%7F"},
        {"+/=", "%2B%2F%3D"},
        {"%?#[]@", "%25%3F%23%5B%5D%40"},
    };
    for (const Case& c : cases) {
        TSimpleHttp http;
        http.Init("http://127.0.0.1/", false, nullptr);
        // No request is sent here; the encoded text is read straight from the client.
        http.AddArg("v", c.value);
        EXPECT_EQ(std::string(http.GetArguments().c_str()), std::string("?v=") + c.encoded) << c.value;
    }
}

TEST(HttpArguments, GetStartsWithQuestionMarkAndPostHasNoSeparator) {
    TSimpleHttp get;
    get.Init("http://127.0.0.1/", false, nullptr);
    get.AddArg("lang", "en");
    get.AddArg("name", "a b&c");
    get.AddArg("count", -42);
    // A null value still leaves its name and the equals sign, giving "empty=".
    get.AddArg("empty", nullptr);
    EXPECT_STREQ(get.GetArguments().c_str(), "?lang=en&name=a%20b%26c&count=-42&empty=");
    TSimpleHttp post;
    // The second argument of Init chooses POST. Its arguments form the body, so the leading
    // question mark of a GET is left out while the ampersands between pairs stay.
    post.Init("http://127.0.0.1/", true, nullptr);
    post.AddArg("lang", "en");
    post.AddArg("name", "a b&c");
    EXPECT_STREQ(post.GetArguments().c_str(), "lang=en&name=a%20b%26c");
    // Init starts the arguments afresh.
    post.Init("http://127.0.0.1/", true, nullptr);
    EXPECT_STREQ(post.GetArguments().c_str(), "");
}

TEST_F(HttpTest, GetCarriesTheArgumentsInTheUrlWithItsUserAgent) {
    TSimpleHttp http;
    http.Init(Server().Http("/echo").c_str(), false, nullptr);
    http.AddArg("lang", "en");
    http.AddArg("name", "a b&c");
    http.DoRequest(1);
    ASSERT_EQ(PollFrames("GetStatus", [&] { return http.GetStatus(); }, 0, 10), 1);
    // The server echoes the method, the path, the body and the user agent, each on its own line. A
    // GET has no body, which leaves the third line empty.
    EXPECT_EQ(Body(http), "GET\n/echo?lang=en&name=a%20b%26c\n\nzvlib/Mac\n");
}

TEST_F(HttpTest, PostCarriesTheArgumentsAsItsBody) {
    TSimpleHttp http;
    http.Init(Server().Http("/echo").c_str(), true, nullptr);
    http.AddArg("lang", "en");
    http.AddArg("name", "a b&c");
    http.DoRequest(1);
    ASSERT_EQ(PollFrames("GetStatus", [&] { return http.GetStatus(); }, 0, 10), 1);
    // The path comes back without a query: the arguments have moved to the third line, the body.
    EXPECT_EQ(Body(http), "POST\n/echo\nlang=en&name=a%20b%26c\nzvlib/Mac\n");
}

TEST_F(HttpTest, NoRequestReadsAsFailedAndARunningOneAsZero) {
    TSimpleHttp http;
    // Status 2 therefore does not prove that a request was made and failed; a client that was
    // never started gives it too.
    EXPECT_EQ(http.GetStatus(), 2);
    EXPECT_EQ(http.GetContents(), nullptr);
    http.Init(Server().Http("/slow/300/go/hiscore").c_str(), false, nullptr);
    http.DoRequest(1);
    // The answer is held back on the server's side, so this first look finds the request still
    // running.
    EXPECT_EQ(http.GetStatus(), 0);
    EXPECT_EQ(http.GetContents(), nullptr);
    EXPECT_EQ(PollFrames("GetStatus", [&] { return http.GetStatus(); }, 0, 10), 1);
    // A settled request stays settled.
    EXPECT_EQ(http.GetStatus(), 1);
}

TEST_F(HttpTest, EachServerFaultGivesItsStatusAndBody) {
    // Status 1 means that a complete HTTP answer arrived, whatever its code, so the 500 page and
    // the redirect count as 1 with their own bodies. Broken answers, refused connections, schemes
    // other than HTTP and an empty address give 2 and no contents.
    struct Case {
        std::string url;
        int status;
        std::string body;  // "<null>": no contents
    } cases[] = {
        {Server().Http("/500"), 1, "<html><body>Internal Server Error</body></html>"},
        {Server().Http("/empty"), 1, ""},
        {Server().Http("/redirect"), 1, "moved"},  // not followed, and never to file:
        {Server().Http("/truncated"), 2, "<null>"},
        {Server().Http("/rawgarbage"), 2, "<null>"},
        {Server().Http("/reset"), 2, "<null>"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/go/hiscore", 2, "<null>"},
        {"ftp://127.0.0.1/file", 2, "<null>"},
        {"file:///etc/passwd", 2, "<null>"},
        {"", 2, "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TSimpleHttp http;
        EXPECT_EQ(Fetch(http, c.url), c.status);
        EXPECT_EQ(Body(http), c.body);
    }
}

TEST_F(HttpTest, BinaryAndLargeBodiesArriveWhole) {
    TSimpleHttp http;
    ASSERT_EQ(Fetch(http, Server().Http("/garbage")), 1);
    ASSERT_EQ(http.GetContentsSize(), 512u);
    // The pattern runs through all 256 byte values twice, zero included, so a body handled as a C
    // string would come out short. For example, i = 0 gives 11 and i = 7 gives 270 % 256 = 14.
    for (unsigned i = 0; i < 512; ++i)
        ASSERT_EQ(static_cast<unsigned char>(http.GetContents()[i]), (i * 37 + 11) % 256) << i;
    // One byte past the reported size there is a terminating NUL, which the size does not count.
    EXPECT_EQ(http.GetContents()[512], '\0');

    ASSERT_EQ(Fetch(http, Server().Http("/big/300001")), 1);
    ASSERT_EQ(http.GetContentsSize(), 300001u);
    const char* body = http.GetContents();
    EXPECT_EQ(body[0], 'A');
    // The body repeats the alphabet: 300000 % 26 is 12, so the last byte is 'M'.
    EXPECT_EQ(body[300000], static_cast<char>('A' + 300000 % 26));
    EXPECT_EQ(body[300001], '\0');
}

TEST_F(HttpTest, HttpsChecksTheServersCertificate) {
    TSimpleHttp http;
    ASSERT_EQ(Fetch(http, Server().Https("/echo")), 1);
    // The first ten characters hold the method and the path, which is enough to show that the
    // answer came through the encrypted connection.
    EXPECT_EQ(Body(http).substr(0, 10), "GET\n/echo\n");
    // The server's own certificate is not among the system's authorities.
    THttpData::SetCertificateFile(nullptr);
    EXPECT_EQ(Fetch(http, Server().Https("/echo")), 2);
    EXPECT_EQ(http.GetContents(), nullptr);
    // Nor does it name this address (only localhost and 127.0.0.1).
    THttpData::SetCertificateFile(Server().certificate.c_str());
    std::string other = "https://127.0.0.2:" + std::to_string(Server().httpsPort) + "/echo";
    EXPECT_EQ(Fetch(http, other), 2);
}

TEST_F(HttpTest, AStalledTransferFailsButASlowLiveOneCompletes) {
    // Only the stall time drops, from 20 seconds to 1. Left at 20, a stall would outlast the 15
    // seconds Fetch allows.
    THttpData::SetTimeouts(10, 1);
    TSimpleHttp http;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(http, Server().Http("/stall")), 2);
    EXPECT_EQ(http.GetContents(), nullptr);
    EXPECT_EQ(Fetch(http, Server().Http("/silent")), 2);
    const double stalled = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit covers both stalled requests together, so each must be given up soon after its one
    // second of silence.
    EXPECT_LT(stalled, 8.0);
    // One byte every 300 ms for 2.4 s: longer than the stall time, but live.
    ASSERT_EQ(Fetch(http, Server().Http("/trickle/300/8")), 1);
    EXPECT_EQ(Body(http), "abcdefgh");
}

TEST_F(HttpTest, ALiveTrickleEndsAtTheRequestsDeadline) {
    // The deadline is a configuration text in seconds and bounds the whole request, while the
    // stall time bounds only the silence between bytes.
    TPlatform::SetConfig(str(THttpData::kDeadlineSetting), str("2"));
    TSimpleHttp http;
    const auto start = std::chrono::steady_clock::now();
    // A byte every 200 ms for 8 s: never stalled, yet past the deadline.
    EXPECT_EQ(Fetch(http, Server().Http("/trickle/200/40")), 2);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the request was not dropped at once, and the upper one that it
    // ended well before the 8 seconds the full body needs.
    EXPECT_GE(took, 1.5);
    EXPECT_LT(took, 5.0);
    EXPECT_EQ(http.GetContents(), nullptr);
    // Inside the deadline the same trickle completes; a setting that is no
    // positive number leaves the default.
    for (const char* setting : {"6", "0", "soon"}) {
        SCOPED_TRACE(setting);
        TPlatform::SetConfig(str(THttpData::kDeadlineSetting), str(setting));
        // Five bytes at 200 ms take about one second. If "0" were taken as a real deadline, this
        // fetch would fail.
        ASSERT_EQ(Fetch(http, Server().Http("/trickle/200/5")), 1);
        EXPECT_EQ(Body(http), "abcde");
    }
    // TearDown does not reset this setting, so the test clears it itself; otherwise later tests
    // would run under a changed deadline.
    TPlatform::SetConfig(str(THttpData::kDeadlineSetting), str());
}

TEST_F(HttpTest, NamesResolveWithoutHoldingTheFrame) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    EXPECT_TRUE(info->features & CURL_VERSION_ASYNCHDNS) << "libcurl resolves names synchronously";
    TSimpleHttp http;
    std::string byName = "http://localhost:" + std::to_string(Server().httpPort) + "/empty";
    EXPECT_EQ(Fetch(http, byName), 1);
    // Names under .invalid are reserved and never resolve. The limit is raised to 30 seconds
    // because the resolver may take its time before it gives up.
    EXPECT_EQ(Fetch(http, "http://no-such-host.invalid/go/hiscore", false, nullptr, 30), 2);
}

TEST_F(HttpTest, InitLetsARunningRequestGoAndItsBodyIsNeverDelivered) {
    TSimpleHttp http;
    http.Init(Server().Http("/slow/300/go/hiscore").c_str(), false, nullptr);
    http.DoRequest(1);
    const size_t before = THttpData::GetLiveCount();
    http.Init(Server().Http("/empty").c_str(), false, nullptr);
    EXPECT_EQ(http.GetStatus(), 2);
    EXPECT_EQ(http.GetContents(), nullptr);
    // The count is the same because Init lets the old request go without ending it and creates no
    // new one; that comes with the next DoRequest.
    EXPECT_EQ(THttpData::GetLiveCount(), before);  // the old one runs on, let go
    http.DoRequest(1);
    ASSERT_EQ(PollFrames("GetStatus", [&] { return http.GetStatus(); }, 0, 10), 1);
    EXPECT_EQ(Body(http), "");
    // The client's own finished request still counts as one, so the pump runs until the count is
    // no longer above 1. Waiting for 0 would never succeed while http holds its result.
    PollFrames("Pump", [] { THttpData::Pump(); return THttpData::GetLiveCount() > 1 ? 0 : 1; }, 0, 10);
    EXPECT_EQ(THttpData::GetLiveCount(), 1u);
}

TEST_F(HttpTest, AnOutputFileReceivesTheBodyAndAnUnopenableOneGivesThree) {
    zvtest::TempDir dir;
    // The first folder is the one that "user:" names resolve to, which is why the download appears
    // directly in the temporary directory.
    TFile::SetFolders(str(dir.Path().c_str()), str(), str());
    TSimpleHttp http;
    EXPECT_EQ(Fetch(http, Server().Http("/big/70000"), false, "user:download.bin"), 1);
    // A body sent to a file is not kept in memory as well, so the contents are null although the
    // request succeeded.
    EXPECT_EQ(http.GetContents(), nullptr);
    const std::string file = zvtest::ReadFile(dir / "download.bin");
    ASSERT_EQ(file.size(), 70000u);
    EXPECT_EQ(file.substr(0, 3), "ABC");
    // A name the file layer refuses cannot be opened for writing.
    EXPECT_EQ(Fetch(http, Server().Http("/big/10"), false, "user:../outside.bin"), 3);
    // A bad address is reported first.
    EXPECT_EQ(Fetch(http, "gopher://127.0.0.1/", false, "user:../outside.bin"), 2);
    // The folders are shared by the whole process; clearing them keeps later tests from using this
    // temporary directory.
    TFile::SetFolders(str(), str(), str());
}
