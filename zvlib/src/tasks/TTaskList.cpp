// TTaskList: an owning, ordered list of tasks, run one pass at a time.
#include "tasks/TTaskList.h"

#include <algorithm>
#include <iterator>

namespace {

bool Contains(const std::vector<TTask*>& tasks, TTask* task) {
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

bool Remove(std::vector<TTask*>& tasks, TTask* task) {
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it == tasks.end())
        return false;
    tasks.erase(it);
    return true;
}

void AddOnce(std::vector<TTask*>& tasks, TTask* task) {
    if (!Contains(tasks, task))
        tasks.push_back(task);
}

}  // namespace

TTaskList::TTaskList() : mRunning(false) {}

TTaskList::~TTaskList() {
    DestroyAll();
}

void TTaskList::AdoptTask(TTask* task) {
    if (!task)
        return;
    if (std::find(mTasks.begin(), mTasks.end(), task) != mTasks.end()) {
        // Twice in the list would mean two deletions. A task orphaned in this
        // pass and handed back is ours again; one doomed by DestroyAll stays so.
        if (!Contains(mPendingDeletion, task))
            Remove(mPendingRemoval, task);
        return;
    }
    mTasks.push_back(task);
}

bool TTaskList::OrphanTask(TTask* task) {
    auto it = std::find(mTasks.begin(), mTasks.end(), task);
    if (it == mTasks.end())
        return false;
    if (!mRunning) {
        mTasks.erase(it);
        return true;
    }
    AddOnce(mPendingRemoval, task);
    // The caller owns it again, even after a DestroyAll earlier in this pass.
    Remove(mPendingDeletion, task);
    return true;
}

void TTaskList::DoAll(TTask::ETaskContext context) {
    if (mRunning)
        return;  // a nested pass would free nodes the outer walk still holds
    mRunning = true;
    auto it = mTasks.begin();
    while (it != mTasks.end()) {
        // Only the handled task can leave the list during the pass, so the
        // next node stays valid; a task appended while the last one runs
        // waits for the next pass.
        auto next = std::next(it);
        bool last = next == mTasks.end();
        TTask* task = *it;
        if (!Contains(mPendingRemoval, task) && task->Ready(context) && !task->DoTask()) {
            mTasks.erase(it);
            // Forget every pending entry first: the pointer must not be
            // touched, nor matched against a new task at its address, later.
            Remove(mPendingRemoval, task);
            Remove(mPendingDeletion, task);
            delete task;
        }
        if (last)
            break;
        it = next;
    }
    mRunning = false;
    FinishPass();
}

int32_t TTaskList::TimeUntilDue() const {
    int32_t soonest = TTask::kNotDue;
    for (TTask* task : mTasks) {
        if (Contains(mPendingRemoval, task))
            continue;
        int32_t due = task->TimeUntilDue();
        if (due >= 0 && (soonest < 0 || due < soonest))
            soonest = due;
        if (soonest == 0)
            break;
    }
    return soonest;
}

void TTaskList::FinishPass() {
    while (!mPendingRemoval.empty()) {
        TTask* task = mPendingRemoval.front();
        mPendingRemoval.erase(mPendingRemoval.begin());
        OrphanTask(task);
    }
    if (mPendingDeletion.empty())
        return;
    // Swapped out first: a destructor may use this list again.
    std::vector<TTask*> doomed;
    doomed.swap(mPendingDeletion);
    for (TTask* task : doomed)
        delete task;
    doomed.clear();
    if (mPendingDeletion.empty())
        mPendingDeletion.swap(doomed);  // keep the capacity for the next pass
}

void TTaskList::DestroyAll() {
    if (!mRunning) {
        DestroyNow();
        return;
    }
    for (TTask* task : mTasks) {
        AddOnce(mPendingRemoval, task);
        AddOnce(mPendingDeletion, task);
    }
}

void TTaskList::DestroyNow() {
    // One task at a time off the front, so a destructor that adopts, orphans
    // or destroys tasks of this list sees it consistent and nothing is
    // deleted twice.
    while (!mTasks.empty()) {
        TTask* task = mTasks.front();
        mTasks.pop_front();
        if (Remove(mPendingRemoval, task) && !Contains(mPendingDeletion, task))
            continue;  // its owner took it back
        Remove(mPendingDeletion, task);
        delete task;
    }
    while (!mPendingDeletion.empty()) {
        TTask* task = mPendingDeletion.back();
        mPendingDeletion.pop_back();
        delete task;
    }
    mPendingRemoval.clear();
}
