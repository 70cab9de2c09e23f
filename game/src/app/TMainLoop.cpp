// TMainLoop: the event loop's handling by event type.
#include "app/TMainLoop.h"

#include "app/TSettings.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

TMainLoop::TMainLoop(TPlatform* platform) : mPlatform(platform) {}

TMainLoop::~TMainLoop() {}

void TMainLoop::Run() {
    // One record for every pass; its position starts at the origin.
    TEvent event;
    event.x = 0;
    event.y = 0;
    do {
        GetEvent(&event);
        if (mPassHook)
            mPassHook();
    } while (Handle(&event));
}

bool TMainLoop::Handle(TEvent* event) {
    switch (event->type) {
    case TEvent::kQuit:
        return false;
    case TEvent::kActivate:
        Activate(event->code == 1);
        return true;
    case TEvent::kCloseRequest:
        Exit();
        break;
    case TEvent::kFullscreenChanged:
        if (TSettings* settings = TSettings::GetInstance())
            settings->UpdateFullScreen();
        break;
    default:
        break;
    }
    HandleEvent(event);
    return true;
}

void TMainLoop::Activate(bool front) {
    TWindowManager* manager = mPlatform->GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top)
        return;
    if (front) {
        // Only the pause this loop made is undone: a clock its owner paused
        // (an open options panel) stays paused across the switch.
        if (mPausedWindowId == top->GetWindowId())
            top->GetClock().Start();
        mPausedWindowId = -1;
        return;
    }
    if (!top->GetClock().Pause())
        mPausedWindowId = top->GetWindowId();
}

void TMainLoop::GetEvent(TEvent* event) {
    mPlatform->GetEvent(event);
}

void TMainLoop::Exit() {
    mPlatform->Exit(0);
}

void TMainLoop::HandleEvent(TEvent* event) {
    if (TWindowManager* manager = mPlatform->GetWindowManager())
        manager->HandleEvent(event);
}
