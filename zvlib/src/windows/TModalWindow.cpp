// TModalWindow: tasks, clock, default focus, opaque children, Enter and close handling, the closing message.
#include "windows/TModalWindow.h"

#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "tasks/TTaskList.h"
#include "windows/FindDefault.h"
#include "windows/TWindowManager.h"

// Gives a window its own task list and clock, a default focus, and a set of covering children from
// which its opaque flag is derived. Descendants find it by walking up to the nearest kModal
// window, to hand over animation tasks, report opacity and let unhandled messages end here. Close
// messages and Enter become calls on the window manager, which may be absent, so its pointer is
// tested first.
ZV_IMPLEMENT_CLASS(TModalWindow, TWindow)

TModalWindow::TModalWindow() : mTaskList(new TTaskList), mDefaultFocus(nullptr) {
    mFlags |= kModal | kTakesFocus;
}

TModalWindow::~TModalWindow() {
    if (TWindowManager* manager = TWindowManager::GetInstance()) {
        char name[16];
        // The id is padded with spaces to 8 characters: id 26 becomes six spaces and "1a".
        snprintf(name, sizeof(name), "%8x", unsigned(mWindowId));
        manager->PostWindowMessage(new TMessage(TMessage::kModalClosed, str(name)));
    }
    delete mTaskList;
    mTaskList = nullptr;
}

bool TModalWindow::OnNewParent() {
    mClock.Start();
    return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style) {
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message) {
    if (message->GetType() != TMessage::kCloseWindow)
        return false;
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->PopModal(message->GetName());
    return true;
}

bool TModalWindow::OnChar(char c) {
    if (c != char(TEvent::kEnter))
        return false;
    // A default command found among the children wins. Otherwise kDefaultAction travels up from
    // the focused window, or from this one when nothing has the focus.
    FindDefault search;
    ForEachChild(&search, false);
    if (search.mResult && FindDefault::DoCommand(search.mResult))
        return true;
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* from = manager && manager->GetFocusWindow() ? manager->GetFocusWindow() : this;
    from->SendWindowMessage(new TMessage(TMessage::kDefaultAction, str()));
    return true;
}

void TModalWindow::OnSetFocus(TWindow*) {
    if (!mDefaultFocus)
        return;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager)
        manager->SetFocusWindow(mDefaultFocus);
}

void TModalWindow::AdoptTask(TTask* task) {
    if (mTaskList)
        mTaskList->AdoptTask(task);
}

void TModalWindow::DoModalProcess(TTask::ETaskContext context) {
    if (mTaskList)
        mTaskList->DoAll(context);
}

void TModalWindow::DestroyTasks() {
    if (mTaskList)
        mTaskList->DestroyAll();
}

void TModalWindow::SetDefaultFocus(TWindow* window) {
    mDefaultFocus = window;
    TWindowManager* manager = TWindowManager::GetInstance();
    // Focus moves at once only if this modal holds it itself; otherwise the new default waits for
    // the next OnSetFocus.
    if (manager && manager->GetFocusWindow() == this)
        manager->SetFocusWindow(window);
}

void TModalWindow::SetOpaqueChild(TWindow* window, bool opaque) {
    if (opaque)
        mOpaqueChildren.insert(window);
    else
        mOpaqueChildren.erase(window);
    // The flag follows the set, not the last call: with two covering children, removing one leaves
    // kOpaque on.
    uint32_t flags = mFlags;
    if (mOpaqueChildren.empty())
        flags &= ~kOpaque;
    else
        flags |= kOpaque;
    SetFlags(flags);
}
