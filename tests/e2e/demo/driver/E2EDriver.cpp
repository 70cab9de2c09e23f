// E2EDriver: running the steps, their deadlines and the stall report.
#include "E2EDriver.h"

#include "E2EInput.h"
#include "E2EState.h"

#include "platform/TPlatform.h"
#include "render/ZvSaveFrame.h"
#include "windows/TWindowManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace e2e {

namespace {

TDriver* sDriver = nullptr;
int sExitStatus = 0;

uint32_t Now() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->Timer() : 0;
}

}  // namespace

void Print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    fputs("E2E ", stdout);
    vprintf(fmt, args);
    fputc('\n', stdout);
    fflush(stdout);
    va_end(args);
}

TDriver::TDriver() {
    sDriver = this;
    sExitStatus = 0;
}

TDriver::~TDriver() {
    if (sDriver == this)
        sDriver = nullptr;
}

TDriver* TDriver::Get() {
    return sDriver;
}

int TDriver::ExitStatus() {
    return sExitStatus;
}

void TDriver::Add(TStep step) {
    if (mInAction)
        mAdded.push_back(std::move(step));
    else
        mSteps.push_back(std::move(step));
}

void TDriver::Then(std::function<void()> action) {
    Add(TStep{std::string(), TCondition(), std::move(action), kDeadline});
}

void TDriver::WaitUntil(const std::string& what, TCondition condition, uint32_t deadlineMs) {
    Add(TStep{what, std::move(condition), std::function<void()>(), deadlineMs});
}

void TDriver::WaitFrames(uint32_t frames) {
    // The target is fixed when the wait begins, not when it is scheduled.
    auto target = std::make_shared<uint32_t>(0);
    Then([target, frames] { *target = FramesDrawn() + frames; });
    // A still screen draws nothing: each frame asks for a redraw.
    WaitUntil(std::to_string(frames) + " drawn frames", [target] {
        if (FramesDrawn() >= *target)
            return true;
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->InvalidateScreen();
        return false;
    });
}

void TDriver::Save(const std::string& name) {
    // The software cursor is drawn where the toolkit says the pointer is.
    WaitUntil("the pointer where it was moved", &PointerSettled);
    // The first frame may still be one drawn before what the last step did.
    WaitFrames(3);
    Then([name] {
        const char* out = getenv("E2E_OUT");
        std::string path = std::string(out && *out ? out : ".") + "/" + name + ".png";
        Print("saved %s %d", name.c_str(), ZvSaveFramePng(path.c_str()) ? 1 : 0);
    });
}

void TDriver::Report(const std::string& text) {
    Then([text] { Print("%s", text.c_str()); });
}

void TDriver::Stall(const std::string& what, uint32_t waited) {
    Print("stalled: %s (%u ms)", what.c_str(), unsigned(waited));
    sExitStatus = 1;
    mDone = true;
    mSteps.clear();
    CloseWindow();
}

bool TDriver::DoTask() {
    if (mDone)
        return true;
    uint32_t now = Now();
    if (!mStarted) {
        mStarted = true;
        mStepStart = now;
    }
    // Steps run in this pass up to the first that waits or the first action:
    // what an action did (input posted, a screen asked for) is seen by the
    // program before the next step looks at it.
    while (!mSteps.empty()) {
        TStep& step = mSteps.front();
        if (step.mReady && !step.mReady()) {
            uint32_t waited = now - mStepStart;
            if (waited > step.mDeadline)
                Stall(step.mWhat, waited);
            return true;
        }
        TStep done = std::move(step);
        mSteps.pop_front();
        if (done.mAction) {
            mInAction = true;
            done.mAction();
            mInAction = false;
            mSteps.insert(mSteps.begin(), mAdded.begin(), mAdded.end());
            mAdded.clear();
            mStepStart = now;
            return true;
        }
        mStepStart = now;
    }
    // The schedule is over: the program has to end by itself now.
    if (now - mStepStart > kDeadline)
        Stall("the program to end after the last step", now - mStepStart);
    return true;
}

}  // namespace e2e
