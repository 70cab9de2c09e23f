// Helpers of the network tests: the loopback score server and a frame loop that times every poll.
#include "NetTestSupport.h"


#include "net/THttpData.h"
#include "net/TSimpleHttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nettest {

// Runs a Python score server as a child process for the whole test run, and measures how long
// single calls hold up a frame. The global test environment starts the child, fills sServer from
// the line it prints, and stops it after the last test. TimeFrame and PollFrames time their calls
// through sTimeCall and judge them in sCheckBudget; the worst times collect in file-level
// variables, which tear-down prints.
const char kKey[] = "NetTestK3y12";

namespace {

ScoreServer sServer;
pid_t sServerPid = -1;
double sWorstMs = 0;
std::string sWorstWhat;
double sWorstSettleMs = 0;

// Wall time of one call, and whether an overrun is the scheduler's doing: on a
// loaded machine (tests run in parallel) the thread can be preempted inside a
// call that never waits. A call that blocks gives up the processor itself, so
// an overrun with a voluntary switch is always held against the budget.
struct TCallTime {
    double ms = 0;
    bool preemptedOnly = false;
};

// Reads one switch counter of the calling thread only, so work on other threads does not disturb
// the comparison in sTimeCall.
long sSwitches(long rusage::*field) {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.*field;
}

TCallTime sTimeCall(const std::function<void()>& call) {
    const long voluntary = sSwitches(&rusage::ru_nvcsw);
    const long involuntary = sSwitches(&rusage::ru_nivcsw);
    const auto start = std::chrono::steady_clock::now();
    call();
    TCallTime t;
    t.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.preemptedOnly = sSwitches(&rusage::ru_nvcsw) == voluntary && sSwitches(&rusage::ru_nivcsw) != involuntary;
    return t;
}

// Records the worst time before excusing anything, so the reported maximum can include a preempted
// call. With a 5 ms budget, a 7 ms call with only involuntary switches is just logged; with one
// voluntary switch it fails the test, which still continues.
void sCheckBudget(const char* what, const TCallTime& t) {
    if (t.ms > sWorstMs) {
        sWorstMs = t.ms;
        sWorstWhat = what;
    }
    if (t.ms >= kFrameBudgetMs && t.preemptedOnly) {
        std::fprintf(stderr, "%s: %.2f ms, preempted by the scheduler (not held against the budget)\n", what, t.ms);
        return;
    }
    EXPECT_LT(t.ms, kFrameBudgetMs) << what << " held the frame";
}

// Starts the server and reads its first line; fails the whole run when it
// does not come up in time.
class ServerEnvironment : public testing::Environment {
public:
    void SetUp() override {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const std::string script = std::string(ZV_TEST_SOURCE_DIR) + "/support/score_server.py";
        fflush(nullptr);
        sServerPid = fork();
        ASSERT_GE(sServerPid, 0);
        // The child's standard output becomes the pipe. If python3 cannot be run, _exit leaves at
        // once, without running the exit handlers inherited from the test program.
        if (sServerPid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execlp("python3", "python3", script.c_str(), "--key", kKey, "--tls", "--lifetime", "600", (char*)nullptr);
            _exit(127);
        }
        // With the parent's copy of the write end closed, a child that dies early gives end of
        // file here instead of a wait until the deadline.
        close(out[1]);
        // As the program does at start-up, so that no poll pays for it.
        THttpData::PrepareTls();
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            // Waits in slices of 100 ms so that the deadline is checked even while the server
            // stays silent.
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        std::istringstream words(line);
        std::string tag;
        // Expects four words: the tag, the HTTP port, the HTTPS port and the certificate. An empty
        // or different line leaves another tag, and the assertion shows what was read.
        words >> tag >> sServer.httpPort >> sServer.httpsPort >> sServer.certificate;
        ASSERT_EQ(tag, "PORTS") << "the score server did not start: " << line;
    }
    void TearDown() override {
        // The guard matters after a failed fork: kill with -1 would signal every process this user
        // may signal.
        if (sServerPid > 0) {
            kill(sServerPid, SIGTERM);
            waitpid(sServerPid, nullptr, 0);
            sServerPid = -1;
        }
        THttpData::ShutDown();
        printf("[ net ] worst frame block: %.3f ms (%s); worst settling poll with its file save: %.3f ms\n",
               sWorstMs, sWorstWhat.c_str(), sWorstSettleMs);
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the object.
testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

std::string ScoreServer::Http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort) + path;
}

std::string ScoreServer::Https(const std::string& path) const {
    return "https://localhost:" + std::to_string(httpsPort) + path;
}

const ScoreServer& Server() {
    return sServer;
}

// Binds to port 0 so that the system picks a free port, reads the number back, and closes the
// socket without ever listening.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// Asks the server over HTTP, treating status 0 as pending and 1 as success, for up to 10 seconds.
// These polls are held to the frame budget too.
std::string ScoreDocuments(const std::string& game) {
    TSimpleHttp http;
    http.Init(Server().Http("/inspect").c_str(), false, nullptr);
    http.AddArg("game", game.c_str());
    http.DoRequest(1);
    if (PollFrames("GetStatus", [&] { return http.GetStatus(); }, 0, 10) != 1)
        return "<failed>";
    return http.GetContents();
}

void TimeFrame(const char* what, const std::function<void()>& call) {
    sCheckBudget(what, sTimeCall(call));
}

// Polls at least once, even with a limit of zero, and returns pending on a timeout. With
// settleSaves, polls that are still pending stay under the budget; only the one that settles is
// exempt.
int PollFrames(const char* what, const std::function<int()>& poll, int pending, double limitSeconds,
               bool settleSaves) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int result = pending;
    do {
        if (settleSaves) {
            const TCallTime t = sTimeCall([&] { result = poll(); });
            if (result == pending)
                sCheckBudget(what, t);
            else if (t.ms > sWorstSettleMs)
                sWorstSettleMs = t.ms;
        } else {
            TimeFrame(what, [&] { result = poll(); });
        }
        if (result != pending)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return result;
}

double WorstSettleMs() {
    return sWorstSettleMs;
}

double WorstFrameMs() {
    return sWorstMs;
}

std::string WorstFrameWhat() {
    return sWorstWhat;
}

// Each count includes the entries "." and ".." and the descriptor opendir itself uses, so the
// difference between two calls gives the change.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

} // namespace nettest
