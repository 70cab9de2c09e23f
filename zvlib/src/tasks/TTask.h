// TTask: the unit of work that a task list calls once per pass.
#pragma once
#include <cstdint>

class TTask {
public:
    // The pass a task list is run for.
    enum ETaskContext {
        kLogicPass = 0,  // frame update and idle work
        kDrawPass = 1,
    };

    virtual ~TTask();

    // TimeUntilDue's answer when only something outside the task (a
    // message, a call) can make it ready.
    static constexpr int32_t kNotDue = -1;

    // Whether the task wants to run in this pass.
    virtual bool Ready(ETaskContext context);

    // Milliseconds until Ready(kLogicPass) turns true, 0 when it is true now,
    // or kNotDue. The event pump sleeps until the soonest answer, so a task
    // that answers late is run late. A task that cannot tell is ready on
    // every pass (0), which keeps the program awake at the frame rate.
    virtual int32_t TimeUntilDue() const;

    // Runs the task once: true keeps it, false makes its list remove and delete it.
    virtual bool DoTask() = 0;
};
