// Helpers of the dialog tests.
#include "DialogTestSupport.h"

#include "FixtureEngine.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "core/str.h"
#include "platform/TEvent.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <memory>

namespace dialogtest {

namespace {

// Runs test bodies in the headless engine and gives them short calls for the clock, frames, Lua
// and windows. InEngine keeps the driven clock on its stack and publishes it through sTime while
// the body runs, which is how Advance and Frame reach it. The Lua and window helpers go through
// the window manager's single instance, so they belong inside such a body.
wintest::DrivenTime* sTime = nullptr;

TWindowScript* Script() {
    return TWindowManager::GetInstance()->GetScript();
}

}  // namespace

void InEngine(const std::function<void(TPlatform*, TWindowManager*)>& body) {
    InEngine({}, body);
}

void InEngine(const std::map<std::string, std::string>& files,
              const std::function<void(TPlatform*, TWindowManager*)>& body) {
    zvtest::RunEngine(files, [&](TPlatform* p, TWindowManager* wm) {
        wintest::DrivenTime time;
        sTime = &time;
        RegisterGameWindowTypes(wm);
        uitest::Lua(wm->GetScript(), uitest::kLogText);
        body(p, wm);
        // The clock dies with this lambda. A failed ASSERT returns only from body, so the pointer
        // is still cleared then.
        sTime = nullptr;
    });
}

std::map<std::string, std::string> SettingsFiles() {
    return {{"assets/settings.xml", "<settings><encryptionkey>B5xQAWRUOFUh</encryptionkey></settings>"}};
}

void Advance(uint32_t ms) {
    if (sTime)
        sTime->Advance(ms);
}

void Frame(TWindowManager* wm, uint32_t ms) {
    // Time moves before the event is sent, so the frame's handlers already see the new time.
    Advance(ms);
    TEvent e = wintest::MakeEvent(TEvent::kFrame);
    wm->HandleEvent(&e);
}

bool Lua(const std::string& code) {
    return uitest::Lua(Script(), code);
}

std::string Global(const char* name) {
    return uitest::Global(Script(), name);
}

std::vector<std::string> Logged() {
    return uitest::Log(Script());
}

std::string TopName() {
    TModalWindow* top = TWindowManager::GetInstance()->GetTopModalWindow();
    return top ? top->GetName().c_str() : "";
}

TWindow* Find(const char* name) {
    TModalWindow* top = TWindowManager::GetInstance()->GetTopModalWindow();
    return top ? top->GetChildWindow(str(name), -1) : nullptr;
}

void Destroy(TWindow* window) {
    TWindowManager* wm = TWindowManager::GetInstance();
    // The parent must let go first, or it would keep a pointer to a deleted window. The window is
    // gone when this function returns.
    if (TWindow* parent = window->GetParent())
        parent->OrphanChild(window);
    wm->SafeDestroyWindow(window);
    wm->ClearDestroyedWindows();
}

}  // namespace dialogtest
