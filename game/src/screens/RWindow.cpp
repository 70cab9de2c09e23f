// RWindow: the entrance effects, the FadeDown binding kept on the newest live dialog, and the child setters.
#include "screens/RWindow.h"

#include "render/TTexture.h"
#include "screens/RWindowFader.h"
#include "screens/RWipeToBlack.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <algorithm>
#include <vector>

// Keeps a list of live dialogs so that one Lua function can reach the newest, starts the entrance
// effects the style asks for, and changes named children. Construction joins the list and binds
// the function; destruction leaves the list, and the last window to go unbinds. A curtain belongs
// to the modal window's tasks and reports here through CurtainStarted and CurtainGone, and
// PostDraw paints it in between. The setters look a child up by name and give false when it is
// missing or of the wrong kind.
ZV_IMPLEMENT_WINDOW(RWindow, TWindow)

namespace {

// Live RWindows, oldest first. FadeDown is one function for all of them that
// serves the last, so closing a dialog over another RWindow hands FadeDown
// back to the one below without any rebinding.
std::vector<RWindow*>& LiveWindows() {
    static std::vector<RWindow*> sLive;
    return sLive;
}

// The FadeDown global; bound while an RWindow lives.
TLuaBindings& Bindings() {
    static TLuaBindings sBindings;
    return sBindings;
}

TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

}  // namespace

RWindow::RWindow() {
    LiveWindows().push_back(this);
    BindFadeDown();
}

RWindow::~RWindow() {
    // The modal window's task list owns the curtain, which can outlive this window, so it has to
    // forget the window before the window is gone.
    if (mCurtain)
        mCurtain->DetachWindow();
    std::vector<RWindow*>& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Set to nil only while it is still the game's own function.
    if (live.empty())
        Bindings().Unbind();
}

void RWindow::BindFadeDown() {
    TWindowScript* script = Script();
    // Without a script the window still stands in the live list, so a binding made by a later
    // RWindow can serve it.
    if (!script)
        return;
    Bindings().Bind(script->GetState(), {
        {"FadeDown", LPCD::Function(&RWindow::FadeDownNewest)},
    });
}

RWindow* RWindow::GetFadeDownWindow() {
    std::vector<RWindow*>& live = LiveWindows();
    return live.empty() ? nullptr : live.back();
}

void RWindow::FadeDownNewest(str command) {
    if (RWindow* window = GetFadeDownWindow())
        window->FadeDown(command);
}

void RWindow::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    if (style.GetBool(str("rfadeup"), false))
        RWindowFader::Start(this, kFadeIn, str());
    if (style.GetBool(str("rwipeblackup"), false)) {
        if (TModalWindow* modal = FindParentModal())
            modal->AdoptTask(new RWipeToBlack(this, kWipeReveal, str()));
    }
}

void RWindow::PostDraw() {
    TWindow::PostDraw();
    // Drawn after the base's own PostDraw so that the curtain lies on top.
    if (mWipeRunning && mCurtain)
        mCurtain->Draw();
}

void RWindow::CurtainStarted(RWipeToBlack* curtain) {
    // The older curtain is detached while mCurtain still names it; the new one is recorded
    // afterwards, so nothing the detaching does to these fields can undo the new wipe.
    if (mCurtain && mCurtain != curtain)
        mCurtain->DetachWindow();
    mCurtain = curtain;
    mWipeRunning = curtain != nullptr;
}

void RWindow::CurtainGone(RWipeToBlack* curtain) {
    // A replaced curtain may report late. If B has taken over from A, A's call must leave mCurtain
    // and mWipeRunning alone, or B would stop being drawn.
    if (curtain != mCurtain)
        return;
    mCurtain = nullptr;
    mWipeRunning = false;
}

void RWindow::FadeDown(str command) {
    RWindowFader::FadeOutAndRun(this, command);
}

bool RWindow::SetChildText(str name, str text) {
    TText* child = ZvCast<TText>(GetChildWindow(name, -1));
    if (!child)
        return false;
    child->SetText(text);
    return true;
}

bool RWindow::SetChildTexture(str name, str image, float scale) {
    TImage* child = ZvCast<TImage>(GetChildWindow(name, -1));
    if (!child)
        return false;
    if (scale == 1.0f) {
        child->SetTexture(TTexture::Get(image, 0), 1.0f);
        return true;
    }
    // Handed over as values, never pasted into Lua source.
    if (TWindowScript* script = Script()) {
        lua_State* L = script->GetState();
        // The stack height is noted before the call and restored after it, so whatever the call
        // leaves behind does not pile up on the shared Lua state.
        int top = lua_gettop(L);
        lua_getglobal(L, "SetBitmap");
        lua_pushstring(L, name.c_str());
        lua_pushstring(L, image.c_str());
        lua_pushnumber(L, lua_Number(scale));
        // The function lies below its three arguments, pushed in the order name, image, scale; no
        // result is asked for.
        script->RunFunction(3, 0);
        lua_settop(L, top);
    }
    // True here means that the image child was found: it is also returned when there is no script
    // to pass the change to.
    return true;
}

bool RWindow::SetChildLinePadding(str name, int pixels) {
    TText* child = ZvCast<TText>(GetChildWindow(name, -1));
    if (!child)
        return false;
    child->SetLinePadding(pixels);
    return true;
}

bool RWindow::SetChildRotation(str name, float degrees, int x, int y) {
    TText* child = ZvCast<TText>(GetChildWindow(name, -1));
    if (!child)
        return false;
    child->SetRotation(degrees, x, y);
    return true;
}

bool RWindow::SetFlagsChildWindow(str name, unsigned flags) {
    TWindow* child = GetChildWindow(name, -1);
    if (!child)
        return false;
    child->SetFlags(flags);
    return true;
}

bool RWindow::EnableChildWindow(str name) {
    return SetFlagsChildWindow(name, kVisible);
}

bool RWindow::DisableChildWindow(str name) {
    return SetFlagsChildWindow(name, 0);
}
