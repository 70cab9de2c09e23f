// Helpers of the network tests: the loopback score server and a frame loop that times every poll.
#pragma once
#include <functional>
#include <string>

namespace nettest {

// The cipher key both ends use in the tests.
extern const char kKey[];
// A frame may spend at most this long inside one network call. Under the
// address sanitizer every allocation of libcurl and OpenSSL goes through its
// slower allocator, so only the plain build is held to the real budget.
#if defined(__SANITIZE_ADDRESS__)
const double kFrameBudgetMs = 25.0;
#else
const double kFrameBudgetMs = 5.0;
#endif

// The server this test process started (tests/support/score_server.py), shared by
// every test; it ends with the process.
struct ScoreServer {
    int httpPort = 0;
    int httpsPort = 0;
    std::string certificate;
    std::string Http(const std::string& path) const;
    std::string Https(const std::string& path) const;
};
const ScoreServer& Server();

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

// What the score server deciphered from a game's submissions, in order,
// separated by "\n----\n"; "<failed>" when the server could not be asked.
std::string ScoreDocuments(const std::string& game);

// Times one call as a frame would make it and checks it against the budget;
// the worst time is kept.
void TimeFrame(const char* what, const std::function<void()>& call);
// Calls poll once per frame (about 1 ms apart), timing each call, until it
// returns something other than pending or limitSeconds pass; the last result.
// With settleSaves, the poll that settles may write the local score file: its
// time is kept apart (WorstSettleMs) rather than held to the budget, since
// the disk's flush is not the network's.
int PollFrames(const char* what, const std::function<int()>& poll, int pending, double limitSeconds,
               bool settleSaves = false);
// The worst single call so far, in milliseconds, and what it was.
double WorstFrameMs();
std::string WorstFrameWhat();
double WorstSettleMs();

// Descriptors open in this process.
int OpenDescriptors();

} // namespace nettest
