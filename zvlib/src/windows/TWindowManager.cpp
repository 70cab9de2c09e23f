// TWindowManager: the modal stack, focus and capture, messages, deferred deletion and the event entry.
#include "windows/TWindowManager.h"

#include "messages/TLuaMessageWrapper.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "render/TRenderer.h"
#include "windows/TModalPoppedSpider.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindow.h"
#include "windows/TWindowLanguage.h"

#include <algorithm>
#include <cstdio>

namespace {

// The width of 8 pads with spaces, not zeros: id 0x1a2b gives four spaces and then 1a2b, and a
// caller naming a modal by id must pass those spaces too.
str IdName(const TWindow* window) {
    char name[16];
    snprintf(name, sizeof(name), "%8x", unsigned(window->GetWindowId()));
    return str(name);
}

bool NamedBy(const TWindow* window, const str& name) {
    return window->GetName() == name || IdName(window) == name;
}

}  // namespace

TWindowManager::TWindowManager() {}

TWindowManager::~TWindowManager() {
    mShuttingDown = true;
    for (TMessageListener* listener : mMessageListeners)
        delete listener;
    mMessageListeners.clear();
    mMouseListeners.clear();
    // Each pop only queues its modal for deletion, so ClearDestroyedWindows has to follow, and the
    // message queue is emptied last because both steps may still post to it.
    while (!mModalStack.empty())
        _PopModal();
    ClearDestroyedWindows();
    mScreen = nullptr;
    std::vector<TWindow*> overlays;
    // Swapped out first, so that an OnDestroyWindow call during the deletes edits the emptied
    // member and not the vector being walked.
    overlays.swap(mOverlayWindows);
    for (TWindow* window : overlays)
        delete window;
    // The closing messages of the modals just deleted are among these.
    while (!mMessages.empty()) {
        TMessage* message = mMessages.front();
        mMessages.pop_front();
        delete message;
    }
    delete mHoverHandler;
    mHoverHandler = nullptr;
    mCachedBackground.reset();
}

TWindowManager* TWindowManager::GetInstance() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetWindowManager() : nullptr;
}

void TWindowManager::RedrawScreen() {
    if (TWindowManager* manager = GetInstance())
        manager->InvalidateScreen();
}

// The script.

void TWindowManager::AttachWindowScript(TWindowLanguage* script) {
    mScript = script;
    if (!script)
        return;
    // mScript is already set here, so a type that is added through AddWindowType during this call
    // also reaches the script.
    script->RegisterWindowTypes(this);
    // A modal pushed before the script was attached had no NewModalWindow call, so the current top
    // is put on the creation stack now.
    if (TModalWindow* top = GetTopModalWindow())
        script->PushWindow(top);
    mBindings.Bind(script->GetState(), {
        {"SetTopModalOnly", LPCD::Method(this, &TWindowManager::SetTopModalOnly)},
    });
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->AdoptTask(script);
}

bool TWindowManager::RunScript(TWindow* window, const char* file) {
    if (!mScript)
        return false;
    mScript->PushWindow(window);
    bool ok = mScript->RunScript(str(file));
    mScript->PopWindow();
    return ok;
}

bool TWindowManager::EnableStringTable(bool enable) {
    return mScript ? mScript->EnableStringTable(enable) : false;
}

void TWindowManager::AddWindowType(str typeName, TClassId classId) {
    mWindowTypes.AddType(typeName, classId);
    // The id is read back rather than passed on, because AddType may have replaced it with 0; the
    // script then records a name without a class.
    if (mScript)
        mScript->AddWindowType(typeName, mWindowTypes.GetClassId(typeName));
}

// The modal stack.

TModalWindow* TWindowManager::GetTopModalWindow() const {
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

// The screen must not be null. It is pushed before it is sized, so OnNewParent runs twice: inside
// PushModal, and again here once the viewport size is set.
void TWindowManager::SetScreen(TScreen* screen) {
    mScreen = screen;
    PushModal(screen);
    TRect viewport;
    TRenderer::GetInstance()->GetViewport(&viewport);
    // Clamped at 0 because a negative difference converted to unsigned would become a huge size.
    screen->SetWindowSize(unsigned(std::max(0, viewport.right - viewport.left)),
                          unsigned(std::max(0, viewport.bottom - viewport.top)));
    screen->OnNewParent();
}

void TWindowManager::PushModal(TModalWindow* modal) {
    if (!modal)
        return;
    mUnderPointer = nullptr;
    std::list<TWindow*> captured;
    // The captures are dropped before the windows are told, so a handler that adds or removes a
    // capture changes the member list and not the one being walked.
    captured.swap(mMouseListeners);
    for (TWindow* window : captured)
        window->OnMouseLeave();
    TModalWindow* previous = GetTopModalWindow();
    mModalStack.push_front(modal);
    if (previous) {
        // Makes the parent chain follow the stack, which PopModal relies on when it searches by
        // GetParent. The clock paused here runs again only when PopModal uncovers this modal;
        // _PopModal alone does not start it.
        previous->AdoptChild(modal, false);
        previous->GetClock().Pause();
    }
    SetFocusWindow(modal);
    if (mScript)
        mScript->NewModalWindow(modal);
    modal->OnNewParent();
    // A width of 0 counts as not sized yet, and the modal then takes the size of its parent,
    // normally the previous top.
    if (modal->GetWindowWidth() == 0 && modal->GetParent())
        modal->SetWindowSize(modal->GetParent()->GetWindowWidth(), modal->GetParent()->GetWindowHeight());
    InvalidateScreen();
}

// Takes one modal off the stack and makes the next one current for the script and the focus.
// Restarting the new top's clock is left to the caller, as PopModal does after its last pop.
void TWindowManager::_PopModal() {
    if (mModalStack.empty())
        return;
    TModalWindow* popped = mModalStack.front();
    mModalStack.pop_front();
    if (popped) {
        if (TWindow* parent = popped->GetParent())
            parent->OrphanChild(popped);
        // Deletion is only queued, so the popped modal can still be used below. This also clears a
        // focus inside it before SetFocusWindow runs, so the new top's OnSetFocus is not handed a
        // window that is about to go.
        SafeDestroyWindow(popped);
        popped->DestroyTasks();
    }
    TModalWindow* top = GetTopModalWindow();
    if (top) {
        if (mScript)
            mScript->NewModalWindow(top);
        SetFocusWindow(top);
    } else {
        if (mScript)
            mScript->NewModalWindow(nullptr);
        mFocus = nullptr;
    }
    if (popped) {
        // Runs once the stack, script and focus already describe the new top, while the popped
        // modal's children still exist.
        TModalPoppedSpider spider;
        popped->ForEachChild(&spider, false);
    }
    InvalidateScreen();
    // Tells a DrawLayer loop that is under way to stop, since its copied list may hold the popped
    // modal; DrawStack resets it.
    mStackChanged = true;
}

// First looks for the name from the top down the parent chain, so an unknown name closes nothing,
// then pops up to and including the first match. With screen, A, B and C stacked, PopModal("A")
// removes C, B and A and starts the screen's clock. Of two modals with the same name only the
// upper one is the end point.
void TWindowManager::PopModal(str name) {
    mUnderPointer = nullptr;
    bool found = false;
    for (TWindow* w = GetTopModalWindow(); w; w = w->GetParent()) {
        if (NamedBy(w, name)) {
            found = true;
            break;
        }
    }
    if (found) {
        while (TModalWindow* top = GetTopModalWindow()) {
            bool last = NamedBy(top, name);
            _PopModal();
            if (last)
                break;
        }
    }
    if (TModalWindow* top = GetTopModalWindow())
        top->GetClock().Start();
}

// Messages.

void TWindowManager::PostWindowMessage(TMessage* message) {
    if (message)
        mMessages.push_back(message);
}

void TWindowManager::DispatchMessages() {
    while (!mMessages.empty()) {
        TMessage* message = mMessages.front();
        // Removed before delivery, so a handler may post or dispatch again without this message
        // being delivered twice. Messages posted meanwhile are delivered by this same loop.
        mMessages.pop_front();
        DispatchWindowMessage(message);
    }
}

// Gives the message to the first taker in a fixed order: quit, its own target, the listeners, the
// focus window, the top modal. Each path either deletes it or passes it on with its ownership, so
// the caller must not touch it afterwards.
void TWindowManager::DispatchWindowMessage(TMessage* message) {
    if (!message)
        return;
    TMessage* inner = message;
    // Listeners are shown the wrapped message, but the wrapper is what gets deleted or sent on.
    if (TLuaMessageWrapper* wrapper = ZvCast<TLuaMessageWrapper>(message))
        inner = wrapper->GetInnerMessage();
    if (message->GetType() == TMessage::kQuitNow) {
        delete message;
        if (TPlatform* platform = TPlatform::GetInstance())
            platform->Exit(0);
        return;
    }
    if (TWindow* target = message->GetTarget()) {
        target->SendWindowMessage(message);
        return;
    }
    if (inner) {
        // Indexed, with the size read again each round, because a listener may add another one and
        // so reallocate the vector.
        for (size_t i = 0; i < mMessageListeners.size(); ++i) {
            if (mMessageListeners[i]->OnMessage(inner)) {
                delete message;
                return;
            }
        }
    }
    if (mFocus) {
        mFocus->SendWindowMessage(message);
        return;
    }
    if (TModalWindow* top = GetTopModalWindow()) {
        top->SendWindowMessage(message);
        return;
    }
    delete message;
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command) {
    // What the script does not take over is deleted here, never leaked.
    if (mScript && mScript->OnMessage(message, command))
        return;
    delete message;
}

void TWindowManager::AddMessageListener(TMessageListener* listener) {
    if (listener)
        mMessageListeners.push_back(listener);
}

// Covers targets anywhere in the window's subtree. The messages stay queued and are later
// delivered as untargeted ones, to listeners, focus or top modal.
void TWindowManager::ClearMessageTargets(TWindow* window) {
    for (TMessage* message : mMessages) {
        TWindow* target = message->GetTarget();
        if (target && target->IsInside(window))
            message->SetTarget(nullptr);
    }
}

// Focus and capture.

void TWindowManager::SetFocusWindow(TWindow* window) {
    TWindow* previous = mFocus;
    // Set before the handler runs, so that if OnSetFocus moves the focus again, the later choice
    // stands.
    mFocus = window;
    if (window)
        window->OnSetFocus(previous);
}

void TWindowManager::AddMouseListener(TWindow* window) {
    // A window is listed once, and the newest capture goes to the front, so it gets mouse events
    // first.
    if (window && std::find(mMouseListeners.begin(), mMouseListeners.end(), window) == mMouseListeners.end())
        mMouseListeners.push_front(window);
}

void TWindowManager::RemoveMouseListener(TWindow* window) {
    mMouseListeners.remove(window);
}

bool TWindowManager::OnMouseHover(TWindow* window, const TPoint& point) {
    return mHoverHandler ? mHoverHandler->OnMouseHover(window, point) : false;
}

void TWindowManager::SetHoverHandler(THoverHandler* handler) {
    // Without this, installing the current handler again would delete it and keep a dangling
    // pointer.
    if (handler == mHoverHandler)
        return;
    delete mHoverHandler;
    mHoverHandler = handler;
}

void TWindowManager::AdoptOverlayWindow(TWindow* window) {
    if (window && std::find(mOverlayWindows.begin(), mOverlayWindows.end(), window) == mOverlayWindows.end())
        mOverlayWindows.push_back(window);
}

// Deferred deletion.

void TWindowManager::SafeDestroyWindow(TWindow* window) {
    if (!window)
        return;
    mUnderPointer = nullptr;
    // A window queued twice would be deleted twice.
    if (std::find(mDestroyList.begin(), mDestroyList.end(), window) == mDestroyList.end())
        mDestroyList.push_back(window);
    // The window lives on until ClearDestroyedWindows, but from here on no queued message, capture
    // or focus may lead to it or its descendants.
    ClearMessageTargets(window);
    mMouseListeners.remove_if([window](TWindow* w) { return w->IsInside(window); });
    if (mFocus && mFocus->IsInside(window))
        mFocus = nullptr;
}

void TWindowManager::ClearDestroyedWindows() {
    // A destructor may queue further windows: loop until none is left.
    while (!mDestroyList.empty()) {
        mUnderPointer = nullptr;
        std::vector<TWindow*> list;
        // Taken out by swap, so a destructor that queues another window appends to the member and
        // leaves this loop's iterators valid.
        list.swap(mDestroyList);
        for (TWindow* window : list)
            delete window;
        InvalidateScreen();
    }
}

// Drops the references to this one window by pointer comparison, without walking the tree as
// SafeDestroyWindow does. It therefore also serves windows deleted without having been queued.
void TWindowManager::OnDestroyWindow(TWindow* window) {
    if (mUnderPointer == window)
        mUnderPointer = nullptr;
    if (mFocus == window)
        mFocus = nullptr;
    mMouseListeners.remove(window);
    for (TMessage* message : mMessages) {
        if (message->GetTarget() == window)
            message->SetTarget(nullptr);
    }
    for (TModalWindow* modal : mModalStack) {
        if (modal && modal->GetDefaultFocus() == window)
            modal->SetDefaultFocus(nullptr);
    }
    mOverlayWindows.erase(std::remove(mOverlayWindows.begin(), mOverlayWindows.end(), window),
                          mOverlayWindows.end());
    if (mScreen == window)
        mScreen = nullptr;
}

// The event entry.

void TWindowManager::HandleEvent(TEvent* event) {
    if (!event || event->type == 2)
        return;
    if (event->type == TEvent::kDisplayReset)
        mCachedBackground.reset();
    // A nested event (a handler pumping events) must not free windows that
    // the handlers of the outer one still use.
    if (mEventDepth == 0)
        ClearDestroyedWindows();
    if (mModalStack.empty())
        return;
    TModalWindow* top = GetTopModalWindow();
    if (!top) {
        if (TPlatform* platform = TPlatform::GetInstance())
            platform->Exit(0);
        return;
    }
    ++mEventDepth;
    switch (event->type) {
    case TEvent::kFrame:
        // Logic tasks and the messages they post come before drawing, so their effects can show in
        // this frame; the second dispatch delivers what drawing posted.
        top->DoModalProcess(TTask::kLogicPass);
        DispatchMessages();
        DrawStack();
        DispatchMessages();
        break;
    case TEvent::kRedraw:
        // No logic tasks run here. The screen is marked dirty, yet DrawStack may still put the
        // frame off for pacing.
        InvalidateScreen();
        DispatchMessages();
        DrawStack();
        DispatchMessages();
        break;
    case TEvent::kKeyDown:
    case TEvent::kKeyUp:
    case TEvent::kChar: {
        // Handlers get a copy, so what they change in it does not reach the caller's event.
        TEvent copy = *event;
        (mFocus ? mFocus : top)->HandleEvent(&copy, false);
        DispatchMessages();
        break;
    }
    case TEvent::kMouseLeave: {
        // Walks a copy and looks each window up in the live list, since one handler may release
        // another's capture; the lookup compares pointers without using them.
        std::list<TWindow*> captured = mMouseListeners;
        for (TWindow* window : captured) {
            if (std::find(mMouseListeners.begin(), mMouseListeners.end(), window) != mMouseListeners.end())
                window->OnMouseLeave();
        }
        DispatchMessages();
        break;
    }
    case TEvent::kMouseDown:
    case TEvent::kExtendedMouse:
    case TEvent::kMouseUp:
    case TEvent::kMouseMove:
    case TEvent::kMouseHover:
        if (!mMouseListeners.empty()) {
            // A copy of the list, each entry checked again before use: a
            // handler may release the capture of any window.
            std::list<TWindow*> captured = mMouseListeners;
            for (TWindow* window : captured) {
                if (std::find(mMouseListeners.begin(), mMouseListeners.end(), window) == mMouseListeners.end())
                    continue;
                TRect r;
                window->GetWindowRect(&r);
                // Right and bottom are exclusive: with left 10 and right 20, x = 10 is inside and
                // x = 20 is outside.
                bool inside = event->x >= r.left && event->x < r.right && event->y >= r.top && event->y < r.bottom;
                if (!inside) {
                    // Told of the leave first, the window may give up its capture and is then
                    // skipped. If it keeps it, it still receives the event, with coordinates that
                    // may be negative or past its size.
                    window->OnMouseLeave();
                    if (std::find(mMouseListeners.begin(), mMouseListeners.end(), window) == mMouseListeners.end())
                        continue;
                }
                TEvent copy = *event;
                // Makes the position relative to the window: x = 130 on a window whose left edge
                // is 100 becomes 30.
                copy.x -= r.left;
                copy.y -= r.top;
                window->HandleEvent(&copy, false);
            }
        } else {
            TPoint point(event->x, event->y);
            // The hit test works in the top modal's own coordinates, and a point over none of its
            // children goes to the modal itself, so modals below it get no mouse input.
            top->ScreenToClient(&point);
            TWindow* target = top->ChildWindowFromPoint(point, -1);
            if (!target)
                target = top;
            mUnderPointer = target;
            if (mDebugOutline)
                InvalidateScreen();
            TRect r;
            target->GetWindowRect(&r);
            TEvent copy = *event;
            copy.x -= r.left;
            copy.y -= r.top;
            target->HandleEvent(&copy, false);
            DispatchMessages();
        }
        break;
    case TEvent::kActivate:
        break;
    default:
        DispatchMessages();
        // Fetched again because a message just delivered may have popped the old top.
        if (TModalWindow* current = GetTopModalWindow())
            current->HandleEvent(event, false);
        break;
    }
    --mEventDepth;
}
