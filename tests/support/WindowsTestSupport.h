// Helpers of the window tests: a headless engine around a test body, a driven clock, a recording window.
#pragma once
#include "core/Color.h"
#include "windows/TWindow.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class TPlatform;
class TWindowManager;

namespace wintest {

// Runs body inside the engine on the headless host, after the display is set
// (so the screen window exists). Returns the entry's exit status.
int RunEngine(const std::function<void(TPlatform*, TWindowManager*)>& body);

// Inside RunEngine's body: copies the named files (paths below the folder,
// such as the game's shipped assets/) into the engine's assets/, scans the
// resources again, and applies "settings.xml" and "strings.xml" as the
// engine's start does when they are among them.
void UseAssets(TPlatform* platform, TWindowManager* wm, const std::string& folder,
               std::initializer_list<const char*> names);

// The engine's timer reads this while a DrivenTime lives.
class DrivenTime {
public:
    explicit DrivenTime(uint32_t start = 1000);
    ~DrivenTime();
    void Set(uint32_t t);
    void Advance(uint32_t ms);
};

// Records what reaches it as "label:what" lines in a shared log, and handles
// the kinds of input it is told to.
class TProbeWindow : public TWindow {
public:
    TProbeWindow(std::vector<std::string>* log, std::string label, TRect rect = TRect());
    ~TProbeWindow() override;

    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    bool OnKeyDown(char c, unsigned int modifiers) override;
    bool OnChar(char c) override;
    bool OnMessage(TMessage* message) override;
    void OnSetFocus(TWindow* previous) override;
    void OnParentModalPopped() override;
    bool OnTaskAnimate() override;
    void Draw() override;

    void TakeFocus() { mFlags |= kTakesFocus; }

    bool mHandleMouse = false;
    bool mHandleKeys = false;
    bool mHandleMessages = false;
    bool mFill = false;
    TColor mColor;
    int mAnimations = 0;
    int mAnimationLimit = 0;
    bool* mDeleted = nullptr;
    TPoint mLastPoint;

private:
    void Record(const std::string& what);

    std::vector<std::string>* mLog;
    std::string mLabel;
};

// A mouse or key event as the platform hands it over (screen coordinates).
TEvent MakeEvent(int32_t type, int32_t x = 0, int32_t y = 0, int32_t code = 0);

}  // namespace wintest
