// TModalWindow: a window of the modal stack, with its own clock, tasks, default focus and opaque children.
#pragma once
#include "tasks/TClock.h"
#include "tasks/TTask.h"
#include "windows/TWindow.h"

#include <set>

class TTaskList;

// Ends the upward walks of routing and messages. Its clock runs while it is
// the top modal; the animations of its windows run on that clock.
class TModalWindow : public TWindow {
public:
    TModalWindow();
    ZV_DECLARE_CLASS()
    ~TModalWindow() override;
    bool OnNewParent() override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMessage(TMessage* message) override;
    bool OnChar(char c) override;
    void OnSetFocus(TWindow* previous) override;

    // The list owns the task from now on.
    void AdoptTask(TTask* task);
    void DoModalProcess(TTask::ETaskContext context);
    void DestroyTasks();
    TTaskList* GetTaskList() const { return mTaskList; }

    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }

    // Keeps the set of descendants that cover this modal, and the modal's own
    // opaque flag with it.
    void SetOpaqueChild(TWindow* window, bool opaque);
    bool IsOpaqueChild(TWindow* window) const { return mOpaqueChildren.count(window) != 0; }

    // The modal's time: the game pauses and restarts it and seeds its random
    // choices from it.
    TClock& GetClock() { return mClock; }
    const TClock& GetClock() const { return mClock; }

private:
    TTaskList* mTaskList;
    TWindow* mDefaultFocus;
    std::set<TWindow*> mOpaqueChildren;
    TClock mClock;
};
