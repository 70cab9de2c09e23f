// E2EDriver: the schedule a program under test follows: steps that wait on its state under a deadline, in order, one check per frame.
#pragma once
#include "tasks/TTask.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// A question about the program's state, asked once per frame.
typedef std::function<bool()> TCondition;

// Prints one "E2E ..." line for the test to read (printf-style, a line end
// is added) and flushes at once, so nothing is lost when the program ends.
void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Adopted on the platform's task list (TPlatform::AdoptTask), which runs it
// once per frame event and deletes it at shut-down. It only reads the
// program's state and drives it through the host's input, as a player does.
//
// Steps run in order. A step waits until its condition holds (none: at
// once) and then runs its action; at most one action runs per frame, so the
// program has handled what it did before the next step looks. A step still
// waiting when its deadline passes is a stall: "E2E stalled: <what>" is
// printed, the window is closed and the run fails. Steps an action adds run next, before the rest of the
// schedule, so an action can choose what follows from what it reads. After
// the last step the program must end within the deadline: that is a stall too.
class TDriver : public TTask {
public:
    static const uint32_t kDeadline = 10000;  // milliseconds per step

    TDriver();
    ~TDriver() override;
    TDriver(const TDriver&) = delete;
    TDriver& operator=(const TDriver&) = delete;

    // The driver of this process, or null.
    static TDriver* Get();
    // 0 unless a step stalled; kept after the driver is gone.
    static int ExitStatus();

    void Then(std::function<void()> action);
    void WaitUntil(const std::string& what, TCondition condition, uint32_t deadlineMs = kDeadline);
    // Waits until the window manager has drawn this many more frames, asking
    // for a redraw of the whole screen each frame.
    void WaitFrames(uint32_t frames);
    // Waits until the pointer is where it was last moved, then for a few
    // drawn frames of the whole screen, and saves the frame as
    // <out>/<name>.png, the folder from E2E_OUT (default "."): prints
    // "E2E saved <name> 1" (0 when it could not be written).
    void Save(const std::string& name);
    // Prints "E2E <text>" when reached.
    void Report(const std::string& text);

    bool DoTask() override;

private:
    struct TStep {
        std::string mWhat;
        TCondition mReady;
        std::function<void()> mAction;
        uint32_t mDeadline;
    };
    void Add(TStep step);
    void Stall(const std::string& what, uint32_t waited);

    std::deque<TStep> mSteps;
    // Steps added while an action runs; they go in front of the rest.
    std::vector<TStep> mAdded;
    bool mInAction = false;
    bool mStarted = false;  // the front step's clock runs
    uint32_t mStepStart = 0;
    bool mDone = false;     // stalled: nothing more is done
};

}  // namespace e2e
