// TTaskList: an owning, ordered list of tasks, run one pass at a time.
#pragma once
#include "tasks/TTask.h"

#include <list>
#include <vector>

// Tasks may adopt, orphan or destroy tasks of the same list during a pass
// (even themselves); removal and deletion then wait for the end of the pass,
// so the walk never meets a freed node. Main thread only.
class TTaskList {
public:
    TTaskList();
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends the task; the list owns it from now on. A task already in the
    // list is not added again (a null task is ignored); adopting back a task
    // orphaned earlier in the same pass cancels that orphaning.
    void AdoptTask(TTask* task);

    // Takes the task out of the list without deleting it: at once outside a
    // pass, at the end of the pass during one. The caller owns it again. False
    // when the task is not in the list.
    bool OrphanTask(TTask* task);

    // Runs one pass: every task not pending removal whose Ready(context) is
    // true gets DoTask(). A pass started from inside a pass of the same list
    // does nothing.
    void DoAll(TTask::ETaskContext context);

    // The soonest TimeUntilDue of the tasks not pending removal; TTask::kNotDue
    // when none is due or the list is empty.
    int32_t TimeUntilDue() const;

    // Deletes every task (during a pass: at its end; the rest of the pass
    // skips them).
    void DestroyAll();

private:
    void DestroyNow();
    void FinishPass();

    bool mRunning;
    std::list<TTask*> mTasks;
    std::vector<TTask*> mPendingRemoval;
    std::vector<TTask*> mPendingDeletion;
};
