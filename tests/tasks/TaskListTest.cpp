// TTaskList: pass order, adoption, orphaning and destruction during a pass.
#include "tasks/TTaskList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// Logs its runs ("a") and its deletion ("~a"); the action decides what the run
// does and what DoTask returns.
struct TProbe : TTask {
    TProbe(std::string name, TLog& log) : mName(std::move(name)), mLog(log) {}
    // Writes to the log even at deletion, so the log must outlive the probe.
    ~TProbe() override {
        mLog.push_back("~" + mName);
        if (mOnDelete)
            mOnDelete();
    }
    bool Ready(ETaskContext context) override { return context == kLogicPass || mRunOnDraw; }
    bool DoTask() override {
        mLog.push_back(mName);
        // Without an action the probe returns true and stays in its list.
        return mAction ? mAction() : true;
    }
    std::string mName;
    TLog& mLog;
    bool mRunOnDraw = false;
    std::function<bool()> mAction;
    std::function<void()> mOnDelete;
};

// Gives each test a fresh log and list. Tests add probes by name, attach actions to some, run a
// pass and compare the returned lines, where "a" is a run and "~a" a deletion.
class TaskListTest : public ::testing::Test {
protected:
    // The list owns the probe; the returned pointer is for setting it up and holds only until the
    // list deletes it, unless the test orphans the task first.
    TProbe* Add(const std::string& name) {
        TProbe* probe = new TProbe(name, mLog);
        mList.AdoptTask(probe);
        return probe;
    }
    TLog Pass(TTask::ETaskContext context = TTask::kLogicPass) {
        // Drops lines written between passes. The swap below then leaves the log empty, so a later
        // check of mLog sees only what happened after the pass.
        mLog.clear();
        mList.DoAll(context);
        TLog log;
        log.swap(mLog);
        return log;
    }
    // Declared before the list so that deletions at tear-down can still log.
    TLog mLog;
    TTaskList mList;
};

TEST_F(TaskListTest, RunsTasksInAdoptionOrderEveryPass) {
    Add("a");
    Add("b");
    Add("c");
    EXPECT_EQ(Pass(), (TLog{"a", "b", "c"}));
    EXPECT_EQ(Pass(), (TLog{"a", "b", "c"}));
}

TEST_F(TaskListTest, PassSkipsTasksThatAreNotReady) {
    Add("a");
    Add("b")->mRunOnDraw = true;
    EXPECT_EQ(Pass(TTask::kDrawPass), (TLog{"b"}));
}

TEST_F(TaskListTest, TaskAdoptedDuringPassRunsInThatPassUnlessAdoptedByTheLast) {
    struct TCase {
        int adopter;        // index among a, b, c
        bool runsThisPass;  // does the new task "n" run in the same pass
    };
    // A task adopted by a or b is reached when the pass gets to the end of the list. When c adopts
    // it, the pass had nothing left to follow c, and "n" first runs in the next pass.
    for (const TCase& c : {TCase{0, true}, TCase{1, true}, TCase{2, false}}) {
        SCOPED_TRACE(c.adopter);
        // The actions capture locals of the loop body by reference, so the tasks of one case must
        // be gone before the next case runs a pass.
        mList.DestroyAll();
        TProbe* probes[] = {Add("a"), Add("b"), Add("c")};
        bool adopted = false;
        probes[c.adopter]->mAction = [&] {
            if (!adopted)
                Add("n");
            adopted = true;
            return true;
        };
        TLog first = Pass();
        TLog expected = {"a", "b", "c"};
        if (c.runsThisPass)
            expected.push_back("n");
        EXPECT_EQ(first, expected);
        EXPECT_EQ(Pass(), (TLog{"a", "b", "c", "n"}));
    }
}

TEST_F(TaskListTest, TaskReturningFalseIsDeletedBeforeTheNextTaskRuns) {
    Add("a")->mAction = [] { return false; };
    Add("b");
    EXPECT_EQ(Pass(), (TLog{"a", "~a", "b"}));
    EXPECT_EQ(Pass(), (TLog{"b"}));
}

TEST_F(TaskListTest, TaskOrphanedByEarlierTaskIsSkippedAndReturnedUndeleted) {
    TProbe* a = Add("a");
    TProbe* b = Add("b");
    Add("c");
    bool orphaned = false;
    a->mAction = [&] {
        // Once orphaned is true, the second pass no longer calls OrphanTask, and the check after
        // the first pass gets a plain "not in the list" answer.
        orphaned = orphaned || mList.OrphanTask(b);
        return true;
    };
    EXPECT_EQ(Pass(), (TLog{"a", "c"}));
    EXPECT_TRUE(orphaned);
    EXPECT_FALSE(mList.OrphanTask(b));  // out of the list now
    EXPECT_EQ(Pass(), (TLog{"a", "c"}));
    delete b;  // ours again
    EXPECT_EQ(mLog, (TLog{"~b"}));
}

TEST_F(TaskListTest, OrphaningATaskNotInTheListFailsAndChangesNothing) {
    Add("a");
    // Lives on the stack, so a list that took it in would delete something it does not own.
    TProbe stranger("s", mLog);
    EXPECT_FALSE(mList.OrphanTask(&stranger));
    EXPECT_FALSE(mList.OrphanTask(nullptr));
    EXPECT_EQ(Pass(), (TLog{"a"}));
}

TEST_F(TaskListTest, OrphaningOutsideAPassTakesTheTaskOutAtOnce) {
    Add("a");
    TProbe* b = Add("b");
    EXPECT_TRUE(mList.OrphanTask(b));
    EXPECT_EQ(Pass(), (TLog{"a"}));
    delete b;
}

TEST_F(TaskListTest, TaskOrphaningItselfFinishesItsRunAndLeavesTheList) {
    TProbe* a = Add("a");
    Add("b");
    // Returns true, OrphanTask's result, so the list does not delete the task and the test has to.
    a->mAction = [&] { return mList.OrphanTask(a); };
    EXPECT_EQ(Pass(), (TLog{"a", "b"}));
    EXPECT_EQ(Pass(), (TLog{"b"}));
    delete a;
}

TEST_F(TaskListTest, TaskOrphaningItselfThenReturningFalseIsDeletedOnce) {
    TProbe* a = Add("a");
    a->mAction = [&] {
        mList.OrphanTask(a);
        // A false result gives the task up for deletion even though it has just left the list, so
        // the test must not delete it as well.
        return false;
    };
    Add("b");
    EXPECT_EQ(Pass(), (TLog{"a", "~a", "b"}));
    EXPECT_EQ(Pass(), (TLog{"b"}));
}

// DestroyAll from inside a task: the rest of the pass is skipped, every task
// is deleted exactly once after it, and the caller is never touched once
// deleted, whatever it returns and however often it destroys.
TEST_F(TaskListTest, DestroyAllDuringPassDeletesEveryTaskOnceAfterThePass) {
    struct TCase {
        const char* what;
        int caller;
        bool callerResult;
        int destroyCalls;
        TLog expected;
    };
    // A caller that ends itself is deleted as soon as its run returns, before the rest: with b as
    // the caller the order is "~b", "~a", "~c". A caller that keeps going is deleted in list order
    // with the others. Destroying twice changes nothing in either case.
    const TCase cases[] = {
        {"first, keeps going", 0, true, 1, {"a", "~a", "~b", "~c"}},
        {"first, ends itself", 0, false, 1, {"a", "~a", "~b", "~c"}},
        {"middle, keeps going", 1, true, 1, {"a", "b", "~a", "~b", "~c"}},
        {"middle, ends itself", 1, false, 1, {"a", "b", "~b", "~a", "~c"}},
        {"last, destroys twice", 2, true, 2, {"a", "b", "c", "~a", "~b", "~c"}},
        {"first, destroys twice and ends", 0, false, 2, {"a", "~a", "~b", "~c"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TProbe* probes[] = {Add("a"), Add("b"), Add("c")};
        probes[c.caller]->mAction = [&] {
            for (int i = 0; i < c.destroyCalls; ++i)
                mList.DestroyAll();
            return c.callerResult;
        };
        EXPECT_EQ(Pass(), c.expected);
        // The list is empty now, so no action with references to this case's locals can run again.
        EXPECT_EQ(Pass(), TLog{});
    }
}

TEST_F(TaskListTest, TaskAdoptedAfterDestroyAllInThePassRunsAndSurvives) {
    TProbe* a = Add("a");
    Add("b");
    a->mAction = [&] {
        mList.DestroyAll();
        // Adopted after the call, so it is not among the tasks to be destroyed: b is skipped, "n"
        // runs in this pass, and only a and b are deleted at its end.
        Add("n");
        return true;
    };
    EXPECT_EQ(Pass(), (TLog{"a", "n", "~a", "~b"}));
    EXPECT_EQ(Pass(), (TLog{"n"}));
}

TEST_F(TaskListTest, OrphanAfterDestroyAllInThePassHandsTheTaskBack) {
    TProbe* a = Add("a");
    TProbe* b = Add("b");
    a->mAction = [&] {
        mList.DestroyAll();
        // b is already waiting for deletion but not yet deleted, so it can still be taken back;
        // from here on the test owns it.
        mList.OrphanTask(b);
        return true;
    };
    EXPECT_EQ(Pass(), (TLog{"a", "~a"}));
    EXPECT_FALSE(mList.OrphanTask(b));
    delete b;
    EXPECT_EQ(mLog, (TLog{"~b"}));
}

TEST_F(TaskListTest, DestroyAllOutsideAPassDeletesInOrder) {
    Add("a");
    Add("b");
    mList.DestroyAll();
    // With no pass running, the deletions are done before DestroyAll returns.
    EXPECT_EQ(mLog, (TLog{"~a", "~b"}));
    EXPECT_EQ(Pass(), TLog{});
}

TEST_F(TaskListTest, AdoptingTheSameTaskTwiceIsRefused) {
    TProbe* a = Add("a");
    // Listed twice, the task would run twice in a pass and be deleted twice; a null task is
    // ignored in the same way.
    mList.AdoptTask(a);
    mList.AdoptTask(nullptr);
    EXPECT_EQ(Pass(), (TLog{"a"}));
    mList.DestroyAll();
    EXPECT_EQ(mLog, (TLog{"~a"}));
}

TEST_F(TaskListTest, TaskOrphanedAndAdoptedBackInOnePassStays) {
    TProbe* a = Add("a");
    TProbe* b = Add("b");
    a->mAction = [&] {
        mList.OrphanTask(b);
        // Adopting b back must undo the orphaning completely: it is neither skipped in this pass
        // nor listed twice in the next.
        mList.AdoptTask(b);
        return true;
    };
    EXPECT_EQ(Pass(), (TLog{"a", "b"}));
    EXPECT_EQ(Pass(), (TLog{"a", "b"}));
}

TEST_F(TaskListTest, PassStartedFromInsideAPassDoesNothing) {
    TProbe* a = Add("a");
    Add("b")->mAction = [] { return false; };
    a->mAction = [&] {
        // If this inner pass ran, it would call a's action again and never come to an end. It
        // returns without running anything, and the outer pass goes on to b.
        mList.DoAll(TTask::kLogicPass);
        return true;
    };
    EXPECT_EQ(Pass(), (TLog{"a", "b", "~b"}));
}

TEST_F(TaskListTest, DestructorOrphaningASiblingDuringDestroyAllKeepsItAlive) {
    TProbe* a = Add("a");
    TProbe* b = Add("b");
    bool orphaned = false;
    // Runs inside a's destructor while the list is deleting its tasks. The list must notice that b
    // has left, or it would delete a task that the test owns again.
    a->mOnDelete = [&] { orphaned = mList.OrphanTask(b); };
    mList.DestroyAll();
    EXPECT_TRUE(orphaned);
    EXPECT_EQ(mLog, (TLog{"~a"}));
    delete b;
}

TEST(TaskList, DestructorDeletesItsTasks) {
    // Declared outside the block so that it is still there when the list's destructor deletes the
    // probes.
    TLog log;
    {
        TTaskList list;
        list.AdoptTask(new TProbe("a", log));
        list.AdoptTask(new TProbe("b", log));
    }
    EXPECT_EQ(log, (TLog{"~a", "~b"}));
}

}  // namespace
