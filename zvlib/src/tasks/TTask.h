// TTask: the unit of work that a task list calls once per pass.
#pragma once

class TTask {
public:
    // The pass a task list is run for.
    enum ETaskContext {
        kLogicPass = 0,  // frame update and idle work
        kDrawPass = 1,
    };

    virtual ~TTask();

    // Whether the task wants to run in this pass.
    virtual bool Ready(ETaskContext context);

    // Runs the task once: true keeps it, false makes its list remove and delete it.
    virtual bool DoTask() = 0;
};
