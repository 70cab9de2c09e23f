// TWindow: tree, identity, geometry, hit testing, drawing, event routing, messages and the animation task.
#include "windows/TWindow.h"

#include "core/Log.h"
#include "messages/TLuaMessageWrapper.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "render/TRenderer.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowAnim.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowSpider.h"
#include "windows/TWindowStyle.h"

#include <algorithm>

// Implements the tree node that the other windows derive from. Parents own their children, and the
// order of the child list serves both drawing, which runs from the back, and hit testing, which
// runs from the front. Input starts at a target window and passes to siblings behind it and then
// to parents, while messages climb parents only; both stop at a modal window. Changes to flags or
// size are reported to the enclosing modal, and the animation task lives in that modal's task
// list.
ZV_IMPLEMENT_DYNAMIC_ROOT(TWindow, TWindow)
[[maybe_unused]] static const bool sTWindowFactory = TWindowFactory::Register(TWindow::ClassId(), &TWindowDynamicCreate);

// The next id to hand out. Construction takes it and counts on, so a destroyed window's id is not
// given back.
int TWindow::sWindowId = 0;

namespace {

// Edges stay within the 32-bit range whatever a script asks for.
int32_t Edge(int64_t v) {
    // Callers add in 64 bits and clamp here: 2147483647 + 10 stays 2147483647 instead of wrapping
    // to a negative edge.
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// Orphans each child and queues it for deletion.
class ChildrenDelete : public TWindowSpider {
public:
    ChildrenDelete(TWindow* parent, TWindowManager* manager) : mParent(parent), mManager(manager) {}
    bool Process(TWindow* window) override {
        // Orphaning clears the child's mParent, so its destructor later has no parent to unlink
        // from, even if this window is gone by then.
        mParent->OrphanChild(window);
        if (mManager)
            mManager->SafeDestroyWindow(window);
        else
            delete window;
        return true;
    }

private:
    TWindow* mParent;
    TWindowManager* mManager;
};

bool IsMouseEvent(int32_t type) {
    return type == TEvent::kMouseDown || type == TEvent::kExtendedMouse || type == TEvent::kMouseUp ||
           type == TEvent::kMouseMove || type == TEvent::kMouseHover;
}

}  // namespace

TWindow::TWindow() : mParent(nullptr), mFlags(kVisible), mWindowId(sWindowId++), mAnim(nullptr) {}

TWindow::~TWindow() {
    if (mAnim) {
        // The task belongs to the modal's task list, so the window only cuts the link and does not
        // delete it.
        mAnim->DetachWindow();
        mAnim = nullptr;
    }
    TWindowManager::RedrawScreen();
    // Whoever deletes a window orphans it first; one still linked is
    // unlinked here, so its parent never keeps a freed child.
    if (mParent) {
        // Has to run while mParent is still set, since the search for the modal starts there.
        // Otherwise the modal's opaque set would keep a pointer to a freed window.
        if (TModalWindow* modal = FindParentModal())
            modal->SetOpaqueChild(this, false);
        TWindow* parent = mParent;
        auto it = parent->FindChild(this);
        if (it != parent->mChildren.end())
            parent->mChildren.erase(it);
        mParent = nullptr;
    }
    // The children are cut loose before they go, so none of them walks up
    // into this window while it is half destroyed.
    while (!mChildren.empty()) {
        TWindow* child = mChildren.front();
        mChildren.pop_front();
        child->mParent = nullptr;
        delete child;
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->OnDestroyWindow(this);
}

bool TWindow::OnNewParent() { return true; }

void TWindow::Init(TWindowStyle& style) {
    mName = style.GetString(str("name"), str());
    SizeAndPositionFromStyle(style);
}

// Placement runs again after Init, now that the children exist. Fitting comes first so that
// placement starts from the fitted rectangle.
void TWindow::PostChildrenInit(TWindowStyle& style) {
    if (style.GetBool(str("fit"), false))
        FitToChildren();
    SizeAndPositionFromStyle(style);
}

void TWindow::Draw() {}
void TWindow::PostDraw() {}
void TWindow::OnParentModalPopped() {}
void TWindow::SetScroll(float, float) {}
bool TWindow::OnMessage(TMessage*) { return false; }
bool TWindow::OnTaskAnimate() { return false; }
bool TWindow::OnMouseDown(const TPoint&) { return false; }
bool TWindow::OnExtendedMouseEvent(const TPoint&, TMouseCodes::ExtendedMouseEvents) { return false; }
bool TWindow::OnMouseUp(const TPoint&) { return false; }
bool TWindow::OnMouseMove(const TPoint&) { return false; }
bool TWindow::OnMouseLeave() { return false; }
bool TWindow::CanAcceptFocus() { return false; }
bool TWindow::OnChar(char) { return false; }
bool TWindow::OnKeyDown(char, unsigned int) { return false; }
bool TWindow::OnKeyUp(char) { return false; }
void TWindow::OnSetFocus(TWindow*) {}
void TWindow::OnKillFocus(TWindow*) {}
bool TWindow::Init() { return false; }

bool TWindow::OnMouseHover(const TPoint& point) {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->OnMouseHover(this, point) : false;
}

TWindow* TWindow::CreateFromId(TClassId id) {
    TWindowFactory::TCreate create = TWindowFactory::Find(id);
    if (!create) {
        WriteDbg("no window class can be created from id %ld", long(id));
        return nullptr;
    }
    return create();
}

// Tree.

std::list<TWindow*>::iterator TWindow::FindChild(TWindow* child) {
    return std::find(mChildren.begin(), mChildren.end(), child);
}

bool TWindow::AdoptChild(TWindow* child, bool notify) {
    if (!child || child == this)
        return false;
    // A child already in the list keeps its place; a new one goes to the front and becomes the
    // topmost. With notify set, OnNewParent is called in both cases.
    if (FindChild(child) == mChildren.end()) {
        // A window has one parent: taking it from another unlinks it there.
        if (child->mParent && child->mParent != this)
            child->mParent->OrphanChild(child);
        mChildren.push_front(child);
    }
    child->mParent = this;
    if (!notify)
        return true;
    // The child may refuse its new parent. The adoption is then undone and the child is left
    // without a parent, even if it was taken from another one above.
    if (child->OnNewParent())
        return true;
    // Searched afresh, because OnNewParent may itself have changed the child list.
    auto it = FindChild(child);
    if (it != mChildren.end())
        mChildren.erase(it);
    child->mParent = nullptr;
    TWindowManager::RedrawScreen();
    return false;
}

// Unlinks without deleting, so the window is the caller's to keep or destroy. A window that is not
// a child here, null included, is ignored.
void TWindow::OrphanChild(TWindow* child) {
    auto it = FindChild(child);
    if (it == mChildren.end())
        return;
    mChildren.erase(it);
    TWindowManager::RedrawScreen();
    // This window may itself be the modal whose set holds the child, hence the owning modal and
    // not just an ancestor.
    if (TModalWindow* modal = FindOwningModal())
        modal->SetOpaqueChild(child, false);
    child->mParent = nullptr;
}

void TWindow::DestroyAllChildren() {
    ChildrenDelete spider(this, TWindowManager::GetInstance());
    ForEachChild(&spider, false);
}

void TWindow::ForEachChild(TWindowSpider* spider, bool backToFront) {
    if (backToFront) {
        for (auto it = mChildren.rbegin(); it != mChildren.rend();) {
            TWindow* child = *it;
            ++it;
            if (!spider->Process(child))
                return;
        }
        return;
    }
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        TWindow* child = *it;
        // Stepping on before the call keeps the iterator valid when Process erases the current
        // child, as ChildrenDelete does.
        ++it;
        if (!spider->Process(child))
            return;
    }
}

// Searches depth first, front children before back ones, so the first match in that order wins
// when names repeat. Depth 1 tests this window and its direct children; -1 only counts further
// down and never meets the 0 that stops the search.
TWindow* TWindow::GetChildWindow(str name, int depth) {
    if (mName == name)
        return this;
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren) {
        if (TWindow* found = child->GetChildWindow(name, depth - 1))
            return found;
    }
    return nullptr;
}

TModalWindow* TWindow::FindParentModal() const {
    for (TWindow* w = mParent; w; w = w->mParent) {
        if (w->mFlags & kModal)
            return ZvCast<TModalWindow>(w);
    }
    return nullptr;
}

TModalWindow* TWindow::FindOwningModal() {
    if (mFlags & kModal)
        return ZvCast<TModalWindow>(this);
    return FindParentModal();
}

bool TWindow::IsInside(const TWindow* ancestor) const {
    for (const TWindow* w = this; w; w = w->mParent) {
        if (w == ancestor)
            return true;
    }
    return false;
}

void TWindow::SetWindowDepth(EDepth depth) { _SetWindowDepth(depth, nullptr); }
void TWindow::SetWindowDepth(TWindow* sibling) { _SetWindowDepth(kDepthBeforeSibling, sibling); }

// Moves this window's own node within the parent's list by splicing, so the child is neither
// copied nor unlinked. The front of the list is the topmost position; a window without a parent
// has no order to change.
void TWindow::_SetWindowDepth(EDepth depth, TWindow* sibling) {
    if (!mParent)
        return;
    std::list<TWindow*>& list = mParent->mChildren;
    auto self = std::find(list.begin(), list.end(), this);
    if (self == list.end())
        return;
    switch (depth) {
    case kDepthBack:
        list.splice(list.end(), list, self);
        break;
    case kDepthFront:
        list.splice(list.begin(), list, self);
        break;
    case kDepthForward:
        // In the list A, B, C, moving B forward gives B, A, C. The front window stays where it is.
        if (self != list.begin()) {
            auto before = std::prev(self);
            list.splice(before, list, self);
        }
        break;
    case kDepthBackward: {
        auto next = std::next(self);
        // Splice inserts before its target, so the target is one past the next window: in A, B, C,
        // moving B backward gives A, C, B.
        if (next != list.end())
            list.splice(std::next(next), list, self);
        break;
    }
    case kDepthBeforeSibling: {
        // The window lands directly in front of the sibling. A null sibling, or one under another
        // parent, resolves to the end of the list and sends the window to the back.
        auto target = sibling && sibling != this ? std::find(list.begin(), list.end(), sibling) : list.end();
        if (sibling == this)
            break;
        list.splice(target, list, self);
        break;
    }
    }
    TWindowManager::RedrawScreen();
}

void TWindow::UpdateOpaque(bool againstScreen) {
    TModalWindow* modal = FindParentModal();
    if (!modal)
        return;
    const TWindow* reference = modal;
    if (againstScreen) {
        TWindowManager* manager = TWindowManager::GetInstance();
        const TScreen* screen = manager ? manager->GetScreen() : nullptr;
        if (screen)
            reference = screen;
    }
    // Opaque here means the flag is set and both extents equal the reference exactly: 800x600
    // against 800x600 counts, 800x599 does not. The result goes to the parent modal even when the
    // screen is the reference.
    bool opaque = (mFlags & kOpaque) && GetWindowWidth() == reference->GetWindowWidth() &&
                  GetWindowHeight() == reference->GetWindowHeight();
    modal->SetOpaqueChild(this, opaque);
}

void TWindow::SetFlags(uint32_t flags) {
    // With mFlags 0x103, passing 0x900 gives 0x903: the low byte survives and the public byte is
    // replaced whole. To change one bit, pass GetFlags() with that bit altered, as otherwise the
    // other public bits are lost.
    mFlags = (mFlags & 0xFFu) | (flags & 0xFF00u);
    UpdateOpaque(false);
}

// Geometry.

void TWindow::GetClientRect(TRect* r) const {
    *r = TRect(0, 0, int32_t(GetWindowWidth()), int32_t(GetWindowHeight()));
}

void TWindow::GetWindowRect(TRect* r) const {
    *r = mRect;
    if (!mParent)
        return;
    TRect parent;
    // Recursion adds up the offsets to the root, whose own rectangle is taken as it is. A left
    // edge of 10 inside a parent at 100 becomes 110.
    mParent->GetWindowRect(&parent);
    r->left = Edge(int64_t(r->left) + parent.left);
    r->right = Edge(int64_t(r->right) + parent.left);
    r->top = Edge(int64_t(r->top) + parent.top);
    r->bottom = Edge(int64_t(r->bottom) + parent.top);
}

void TWindow::ClientToParent(TPoint* p) const {
    p->x += mRect.left;
    p->y += mRect.top;
}

void TWindow::ClientToScreen(TPoint* p) const {
    TRect r;
    GetWindowRect(&r);
    p->x += r.left;
    p->y += r.top;
}

void TWindow::ScreenToClient(TPoint* p) const {
    TRect r;
    GetWindowRect(&r);
    p->x -= r.left;
    p->y -= r.top;
}

void TWindow::SetWindowPos(int x, int y) {
    // The extent is taken before the rectangle is overwritten, so a move keeps the size: 10 to 60
    // moved to 100 becomes 100 to 150.
    int64_t w = int64_t(mRect.right) - mRect.left, h = int64_t(mRect.bottom) - mRect.top;
    mRect = TRect(x, y, Edge(x + w), Edge(y + h));
    TWindowManager::RedrawScreen();
}

void TWindow::SetWindowSize(unsigned int width, unsigned int height) {
    mRect.right = Edge(int64_t(mRect.left) + width);
    mRect.bottom = Edge(int64_t(mRect.top) + height);
    TWindowManager::RedrawScreen();
    // A new size can make the window start or stop covering its modal, which a mere move does not
    // change in this test.
    UpdateOpaque(true);
}

// A hidden window anywhere up to the modal, the modal included, blocks the hit. A chain that ends
// without a modal gives false, so windows in a detached tree cannot be hit.
bool TWindow::IsHittable() const {
    for (const TWindow* w = this; w; w = w->mParent) {
        if (!(w->mFlags & kVisible))
            return false;
        if (w->mFlags & kModal)
            return true;
    }
    return false;
}

// The point is in this window's client coordinates, and returning this window means that no child
// was hit. Starting at a given position lets HandleEvent continue behind a window that has already
// had the event.
TWindow* TWindow::NextChildWindowFromPoint(const TPoint& point, std::list<TWindow*>::iterator from) {
    for (auto it = from; it != mChildren.end(); ++it) {
        TWindow* child = *it;
        const TRect& r = child->mRect;
        // Right and bottom edges are exclusive: a child from 10 to 20 covers 10 to 19, so
        // neighbours that touch do not both claim a pixel.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom && child->IsHittable())
            return child;
    }
    return this;
}

// Descends to the deepest window under the point without testing the point against this window's
// own rectangle. A positive depth that runs out above the deepest hit gives null, not the window
// reached so far; -1 sets no limit.
TWindow* TWindow::ChildWindowFromPoint(const TPoint& point, int depth) {
    if (depth == 0)
        return nullptr;
    TWindow* child = NextChildWindowFromPoint(point, mChildren.begin());
    if (child == this)
        return this;
    TPoint inner(point.x - child->mRect.left, point.y - child->mRect.top);
    return child->ChildWindowFromPoint(inner, depth - 1);
}

// Drawing.

bool TWindow::DoDraw(EDrawMode mode) {
    if (!(mFlags & kVisible))
        return false;
    if (mode == kDrawCacheable) {
        // The cacheable pass enters a window only if its parent already carries the cached mark,
        // so the cached layer grows downward from marked parents. The uncached pass then skips
        // windows with that mark.
        if (!(mFlags & kCacheable) || !mParent || !(mParent->mFlags & kInCachedLayer))
            return false;
        mFlags |= kInCachedLayer;
    } else if (mode == kDrawUncached && (mFlags & kInCachedLayer)) {
        return false;
    }
    TRenderer* renderer = TRenderer::GetInstance();
    TRect screen;
    GetWindowRect(&screen);
    // Clip rectangles are unsigned: a window left of or above the screen is
    // cut at 0 first.
    TURect clip = renderer->GetClippingRectangle();
    // A window from -20 to 50 under a clip of 0 to 800 leaves 0 to 50.
    int64_t x1 = std::max<int64_t>(std::max<int64_t>(screen.left, 0), clip.x1);
    int64_t y1 = std::max<int64_t>(std::max<int64_t>(screen.top, 0), clip.y1);
    int64_t x2 = std::min<int64_t>(screen.right, clip.x2);
    int64_t y2 = std::min<int64_t>(screen.bottom, clip.y2);
    // Nothing of the window is left to paint, so its children are skipped too. The result is still
    // true: false means hidden or not part of this pass.
    if (x1 >= x2 || y1 >= y2)
        return true;
    // The viewport gets the whole rectangle and only the clip is cut, so a window partly off
    // screen keeps its own origin. Each push needs its pop below, or later windows would draw with
    // this one's state.
    renderer->PushViewport(screen);
    renderer->PushClippingRectangle(TURect(uint32_t(x1), uint32_t(y1), uint32_t(x2), uint32_t(y2)));
    Draw();
    // Back to front, so that the topmost child is painted last; modal children are not drawn as
    // part of their parent.
    for (auto it = mChildren.rbegin(); it != mChildren.rend();) {
        TWindow* child = *it;
        ++it;
        if (!(child->mFlags & kModal))
            child->DoDraw(mode);
    }
    // Runs before the pops, so it can paint over the children in this window's coordinates.
    PostDraw();
    renderer->PopViewport();
    renderer->PopClippingRectangle();
    return true;
}

// Input.

void TWindow::HandleEvent(const TEvent* event, bool focusDone) {
    // Event coordinates are in this window's client space on entry; the code below converts them
    // before passing the event on.
    TPoint point(event->x, event->y);
    bool handled = false;
    switch (event->type) {
    case TEvent::kMouseDown:
        handled = OnMouseDown(point);
        break;
    case TEvent::kExtendedMouse:
        handled = OnExtendedMouseEvent(point, TMouseCodes::ExtendedMouseEvents(event->code));
        break;
    case TEvent::kMouseUp:
        handled = OnMouseUp(point);
        break;
    case TEvent::kMouseMove:
        handled = OnMouseMove(point);
        break;
    case TEvent::kMouseHover:
        handled = OnMouseHover(point);
        break;
    case TEvent::kKeyDown:
        handled = OnKeyDown(static_cast<char>(event->code), event->modifiers);
        break;
    case TEvent::kKeyUp:
        handled = OnKeyUp(static_cast<char>(event->code));
        break;
    case TEvent::kChar:
        handled = OnChar(static_cast<char>(event->code));
        break;
    default:
        break;
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    // A press gives the focus to the nearest window, from here upward, that takes it, whether or
    // not the handler used the press. focusDone travels with the event so that windows reached
    // later do not move the focus again.
    if (event->type == TEvent::kMouseDown && !focusDone) {
        for (TWindow* w = this; w; w = w->mParent) {
            if (w->mFlags & kTakesFocus) {
                if (manager)
                    manager->SetFocusWindow(w);
                focusDone = true;
                break;
            }
        }
    }
    if (handled)
        return;
    // Routing ends at a modal, so windows below it in the stack do not see the event. An unhandled
    // mouse release or key press is posted as kPressAnyKey instead.
    if (mFlags & kModal) {
        if (!manager)
            return;
        if (event->type == TEvent::kMouseUp) {
            manager->PostWindowMessage(new TMessage(TMessage::kPressAnyKey, str("mouse:up")));
        } else if (event->type == TEvent::kKeyDown) {
            // The last element ends the string: key code 'A' gives "raw:A".
            char name[6] = {'r', 'a', 'w', ':', static_cast<char>(event->code), 0};
            manager->PostWindowMessage(new TMessage(TMessage::kPressAnyKey, str(name)));
        }
        return;
    }
    if (!mParent)
        return;
    TEvent copy = *event;
    bool mouse = IsMouseEvent(event->type);
    if (mouse) {
        // Converts to the parent's space: x 5 in a window whose left edge is 30 becomes 35.
        copy.x += mRect.left;
        copy.y += mRect.top;
    }
    TWindow* parent = mParent;
    auto self = parent->FindChild(this);
    // Siblings overlap, so the next one behind at the same point gets a chance before the parent
    // does.
    if (self != parent->mChildren.end() && std::next(self) != parent->mChildren.end()) {
        TPoint inParent(copy.x, copy.y);
        TWindow* sibling = parent->NextChildWindowFromPoint(inParent, std::next(self));
        if (sibling != parent) {
            TPoint inSibling(inParent.x - sibling->mRect.left, inParent.y - sibling->mRect.top);
            TWindow* target = sibling->ChildWindowFromPoint(inSibling, -1);
            if (mouse) {
                TRect p, t;
                parent->GetWindowRect(&p);
                target->GetWindowRect(&t);
                // Goes from the parent's space to the target's through screen positions, since the
                // target may be several levels deep. With the parent at 100 and the target at 130,
                // x 35 becomes 35 + 100 - 130 = 5.
                copy.x += p.left - t.left;
                copy.y += p.top - t.top;
            }
            target->HandleEvent(&copy, focusDone);
            return;
        }
    }
    parent->HandleEvent(&copy, focusDone);
}

// Messages.

void TWindow::SendWindowMessage(TMessage* message) {
    if (!message)
        return;
    TWindowManager* manager = TWindowManager::GetInstance();
    // Each window from here up to the first modal may consume the message, and consuming it
    // deletes it. Callers must not touch the message afterwards, whichever way this ends.
    for (TWindow* w = this; w; w = w->mParent) {
        if (w->OnMessage(message)) {
            delete message;
            return;
        }
        if (!(w->mFlags & kModal))
            continue;
        TModalWindow* modal = ZvCast<TModalWindow>(w);
        TWindow* focus = modal ? modal->GetDefaultFocus() : nullptr;
        if (focus) {
            TMessage* offered = message;
            // The default focus sees the message inside a Lua wrapper, not the wrapper; the
            // wrapper is still what gets deleted or passed on.
            if (TLuaMessageWrapper* wrapper = ZvCast<TLuaMessageWrapper>(message))
                offered = wrapper->GetInnerMessage();
            if (offered && focus->OnMessage(offered)) {
                delete message;
                return;
            }
        }
        // What neither the windows nor the default focus wanted goes to the script side. The
        // message is handed over there, so it is deleted here only when there is no manager.
        if (manager)
            manager->OnScriptMessage(message, nullptr);
        else
            delete message;
        return;
    }
    // Reached when the chain of parents ends without a modal; the message is dropped.
    delete message;
}

// Animation.

TWindowAnim* TWindow::GetWindowAnim() {
    if (mAnim)
        return mAnim;
    // Without an enclosing modal there is no task list to run the animation, so the result is null
    // and StartWindowAnimation does nothing. A window has to be in a modal's tree first.
    TModalWindow* modal = FindOwningModal();
    if (!modal || !modal->GetTaskList())
        return nullptr;
    mAnim = new TWindowAnim(this);
    // The list takes ownership and mAnim stays a plain link to the task. Using the modal's clock
    // makes the animation pause together with that modal.
    modal->AdoptTask(mAnim);
    mAnim->SetClock(&modal->GetClock());
    return mAnim;
}

void TWindow::StartWindowAnimation(int milliseconds, bool repeat, bool fromNow, bool catchUp) {
    if (TWindowAnim* anim = GetWindowAnim())
        anim->SetDelay(unsigned(milliseconds), repeat, fromNow, catchUp);
}

void TWindow::StopWindowAnimation() {
    // Clearing the link means that the next start creates a new task instead of reviving the
    // detached one.
    if (mAnim) {
        mAnim->DetachWindow();
        mAnim = nullptr;
    }
}
