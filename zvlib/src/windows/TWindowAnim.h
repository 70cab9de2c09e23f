// TWindowAnim: the timed task that animates one window on its modal's clock.
#pragma once
#include "tasks/TAnimTask.h"

class TWindow;

// Owned by the enclosing modal's task list, not by the window: the window
// only points at it, and either side forgets the other when it goes.
class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window);
    ~TWindowAnim() override;

    // The window's OnTaskAnimate(); false (ending the task) once the window
    // has let go of it.
    bool Animate() override;

    TWindow* GetWindow() const { return mWindow; }
    void DetachWindow() { mWindow = nullptr; }

private:
    TWindow* mWindow;
};
