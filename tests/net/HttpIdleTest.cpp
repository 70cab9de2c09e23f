// Requests let go while running finish from the platform's idle work, or end at shut-down, leaking nothing.
#include "NetTestSupport.h"

#include "net/THttpData.h"
#include "net/TSimpleHttp.h"
#include "platform/TEvent.h"
#include "platform/TPlatformData.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace nettest;

namespace {

std::unique_ptr<TPlatformData> MakeHeadlessHost() {
    // Static storage keeps both arrays alive after this function returns, so pointers to them held
    // by the host stay valid. The list ends with a null pointer, as the one given to main does.
    static char arg0[] = "test_net";
    static char* argv[] = {arg0, nullptr};
    return std::unique_ptr<TPlatformData>(new TPlatformData(1, argv, false, TPlatformData::kHostHeadless));
}

} // namespace

TEST(HttpIdle, AbandonedRequestsFinishFromTheIdleWorkWithoutLeaks) {
    auto host = MakeHeadlessHost();
    // Counted after the host is built, so descriptors opened by the host itself are not taken for
    // a leak at the end.
    const int descriptors = OpenDescriptors();
    ASSERT_EQ(THttpData::GetLiveCount(), 0u);
    {
        // The three cover a late answer, a large body and a refused connection. The end of this
        // block destroys the clients, yet the live count must still be 3 afterwards.
        TSimpleHttp slow, big, refused;
        slow.Init(Server().Http("/slow/400/go/hiscore").c_str(), false, nullptr);
        slow.DoRequest(1);
        big.Init(Server().Http("/big/200000").c_str(), false, nullptr);
        big.DoRequest(1);
        refused.Init(("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/").c_str(), false, nullptr);
        refused.DoRequest(1);
        EXPECT_EQ(slow.GetStatus(), 0);
    }
    EXPECT_EQ(THttpData::GetLiveCount(), 3u);
    // Nobody polls any more: the pump's idle frames carry them to their end.
    int frames = PollFrames("GetEvent (idle)", [&] {
        TEvent event;
        host->GetEvent(&event);
        EXPECT_EQ(event.type, TEvent::kFrame);
        // Zero tells PollFrames to go on, and 1 becomes its result, which is checked below.
        return THttpData::GetLiveCount() == 0 ? 1 : 0;
    }, 0, 15);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(THttpData::GetLiveCount(), 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST(HttpIdle, ShutDownEndsAbandonedTransfersAndFailsHeldOnes) {
    const int descriptors = OpenDescriptors();
    TSimpleHttp held;
    held.Init(Server().Http("/silent").c_str(), false, nullptr);
    held.DoRequest(1);
    {
        TSimpleHttp gone;
        gone.Init(Server().Http("/silent").c_str(), false, nullptr);
        gone.DoRequest(1);
        gone.GetStatus();
    }
    {
        TSimpleHttp resolving;
        resolving.Init("http://no-such-host.invalid/", false, nullptr);
        resolving.DoRequest(1);
        resolving.GetStatus();
    }
    EXPECT_EQ(held.GetStatus(), 0);
    TimeFrame("ShutDown", [] { THttpData::ShutDown(); });
    // The two requests let go are gone. The one left belongs to held, whose status turns from 0 to
    // 2.
    EXPECT_EQ(THttpData::GetLiveCount(), 1u);
    EXPECT_EQ(held.GetStatus(), 2);
    held.Init(nullptr, false, nullptr);
    EXPECT_EQ(THttpData::GetLiveCount(), 0u);
    // A look-up cut short leaves libcurl's resolver thread to end by itself.
    for (int i = 0; i < 300 && OpenDescriptors() != descriptors; ++i)
        usleep(50 * 1000);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}
