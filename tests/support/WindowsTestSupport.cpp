// Helpers of the window tests.
#include "WindowsTestSupport.h"

#include "FixtureEngine.h"
#include "TestSupport.h"

#include "core/Timer.h"
#include "files/TFile.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "strings/TStringTable.h"
#include "windows/TWindowManager.h"

namespace wintest {

namespace {

// Puts the engine under a window test's control. RunEngine passes the test body to the shared
// fixture, UseAssets places files in the assets folder and loads them, and DrivenTime makes the
// engine's timer read sNow. That variable is shared by the whole file, so two DrivenTime objects
// alive together would move the same clock. TProbeWindow turns the callbacks it gets into log
// lines, which lets a test compare the order in which windows were reached.
uint32_t sNow = 0;

uint32_t DrivenNow() {
    return sNow;
}

}  // namespace

int RunEngine(const std::function<void(TPlatform*, TWindowManager*)>& body) {
    return zvtest::RunEngine({}, body);
}

void UseAssets(TPlatform* platform, TWindowManager* wm, const std::string& folder,
               std::initializer_list<const char*> names) {
    bool settings = false;
    bool strings = false;
    for (const char* name : names) {
        // WriteFile creates parent folders, so a name may hold a subfolder. A source that cannot
        // be read comes back empty and is written as an empty file.
        zvtest::WriteFile(std::string("assets/") + name, zvtest::ReadFile(folder + "/" + name));
        settings = settings || std::string(name) == "settings.xml";
        strings = strings || std::string(name) == "strings.xml";
    }
    // The scan comes after all the copies and before the two loads below, which look the files up
    // by resource name.
    TFile::ScanForResources();
    if (settings)
        TPlatform::LoadSettings(str("::assets/settings.xml"));
    if (strings && platform->GetStringTable()->LoadStringTable(str("strings.xml")))
        wm->EnableStringTable(true);
}

DrivenTime::DrivenTime(uint32_t start) {
    // The start value is set before the source is installed, so the first reading through it is
    // already the wanted one.
    sNow = start;
    ZvSetTimerSource(&DrivenNow);
}

DrivenTime::~DrivenTime() {
    ZvSetTimerSource(nullptr);
}

void DrivenTime::Set(uint32_t t) {
    sNow = t;
}

void DrivenTime::Advance(uint32_t ms) {
    sNow += ms;
}

TProbeWindow::TProbeWindow(std::vector<std::string>* log, std::string label, TRect rect)
    : mLog(log), mLabel(std::move(label))
{
    mRect = rect;
    // The name is taken from mLabel because label was moved from in the initializer list.
    mName = str(mLabel.c_str());
}

TProbeWindow::~TProbeWindow() {
    // Lets a test see that the window was deleted without touching the window; the flag must
    // outlive it.
    if (mDeleted)
        *mDeleted = true;
}

void TProbeWindow::Record(const std::string& what) {
    // A probe made with a null log works but records nothing.
    if (mLog)
        mLog->push_back(mLabel + ":" + what);
}

bool TProbeWindow::OnMouseDown(const TPoint& point) {
    mLastPoint = point;
    Record("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    return mHandleMouse;
}

bool TProbeWindow::OnMouseUp(const TPoint& point) {
    mLastPoint = point;
    Record("up " + std::to_string(point.x) + "," + std::to_string(point.y));
    return mHandleMouse;
}

bool TProbeWindow::OnMouseMove(const TPoint& point) {
    mLastPoint = point;
    Record("move " + std::to_string(point.x) + "," + std::to_string(point.y));
    return mHandleMouse;
}

bool TProbeWindow::OnMouseLeave() {
    Record("leave");
    // None of the mHandle flags applies here: leaving is recorded and reported as not handled.
    return false;
}

bool TProbeWindow::OnKeyDown(char c, unsigned int) {
    Record(std::string("key ") + c);
    return mHandleKeys;
}

bool TProbeWindow::OnChar(char c) {
    Record(std::string("char ") + c);
    return mHandleKeys;
}

bool TProbeWindow::OnMessage(TMessage* message) {
    Record("msg " + std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return mHandleMessages;
}

void TProbeWindow::OnSetFocus(TWindow* previous) {
    Record(std::string("focus from ") + (previous ? previous->GetName().c_str() : "null"));
}

void TProbeWindow::OnParentModalPopped() {
    Record("popped");
}

bool TProbeWindow::OnTaskAnimate() {
    ++mAnimations;
    Record("animate");
    // The count is raised first, so a limit of 3 gives true, true, false, and the default limit of
    // 0 ends the animation after one run.
    return mAnimations < mAnimationLimit;
}

void TProbeWindow::Draw() {
    Record("draw");
    if (mFill)
        TRenderer::GetInstance()->FillRect(TURect(0, 0, GetWindowWidth(), GetWindowHeight()), mColor,
                                           boost::shared_ptr<TTexture>());
}

TEvent MakeEvent(int32_t type, int32_t x, int32_t y, int32_t code) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = code;
    return e;
}

}  // namespace wintest
