// TWindow: the node of the window tree: flags, children, geometry, hit testing, drawing, routing and messages.
#pragma once
#include "core/ClassId.h"
#include "core/Math.h"
#include "core/str.h"
#include "platform/TEvent.h"
#include "windows/TWindowFactory.h"

#include <cstdint>
#include <list>

class TWindowStyle;
class TWindowSpider;
class TWindowAnim;
class TModalWindow;
class TMessage;
struct TEvent;

// A window class that scripts create by name: its factory, its class id (the
// factory's address) and the factory's entry in the factory table. Arguments
// after Base are the constructor's in the factory: ZV_IMPLEMENT_WINDOW(TImage,
// TWindow, true) makes `new TImage(true)`.
#define ZV_IMPLEMENT_WINDOW(Class, Base, ...)                                                \
    ZV_IMPLEMENT_DYNAMIC(Class, Base, TWindow, __VA_ARGS__)                                  \
    [[maybe_unused]] static const bool s##Class##Factory =                                   \
        TWindowFactory::Register(Class::ClassId(), &Class##DynamicCreate);

class TWindow;
ZV_DECLARE_FACTORY(TWindow, TWindow)

// Windows own their children (the front of the list is the topmost). Rects are
// in the parent's client coordinates. Main thread only.
class TWindow {
public:
    enum : uint32_t {
        kModal = 0x1,
        kTakesFocus = 0x2,
        kCacheable = 0x4,
        kBeginGroup = 0x8,
        kVisible = 0x100,
        kInCachedLayer = 0x400,
        kOpaque = 0x800,
    };
    enum EDepth {
        kDepthBack = 0,
        kDepthFront = 1,
        kDepthForward = 2,
        kDepthBackward = 3,
        kDepthBeforeSibling = 4,
    };
    enum EDrawMode {
        kDrawAll = 0,
        kDrawCacheable = 1,
        kDrawUncached = 2,
    };

    TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Type identity first, then the destructor, then the handlers, in the
    // order every window class relies on.
    ZV_DECLARE_CLASS()
    virtual ~TWindow();
    virtual bool OnNewParent();
    virtual void Init(TWindowStyle& style);
    virtual void PostChildrenInit(TWindowStyle& style);
    virtual void Draw();
    virtual void PostDraw();
    virtual bool AdoptChild(TWindow* child, bool notify);
    virtual void OrphanChild(TWindow* child);
    virtual void OnParentModalPopped();
    virtual void SetScroll(float x, float y);
    virtual bool OnMessage(TMessage* message);
    virtual bool OnTaskAnimate();
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnExtendedMouseEvent(const TPoint& point, TMouseCodes::ExtendedMouseEvents event);
    virtual bool OnMouseUp(const TPoint& point);
    virtual bool OnMouseMove(const TPoint& point);
    virtual bool OnMouseLeave();
    virtual bool CanAcceptFocus();
    virtual bool OnChar(char c);
    virtual bool OnKeyDown(char c, unsigned int modifiers);
    virtual bool OnKeyUp(char c);
    virtual bool OnMouseHover(const TPoint& point);
    virtual void OnSetFocus(TWindow* previous);
    virtual void OnKillFocus(TWindow* next);
    virtual bool Init();

    // A new window from a class id, or null when the id is not a registered
    // window factory (classes that cannot be created by name among them).
    static TWindow* CreateFromId(TClassId id);
    template <typename T>
    static T* GetCast(TWindow* window) {
        return ZvCast<T>(window);
    }

    // Tree.
    TWindow* GetParent() const { return mParent; }
    const std::list<TWindow*>& GetChildren() const { return mChildren; }
    // Orphans every child and queues it for deferred deletion.
    void DestroyAllChildren();
    // Direct children front to back (back to front when set) until Process
    // returns false; the current child may be orphaned meanwhile.
    void ForEachChild(TWindowSpider* spider, bool backToFront);
    // This window or a descendant of that name; depth 0 tests only this
    // window, -1 the whole subtree.
    TWindow* GetChildWindow(str name, int depth);
    // The nearest ancestor (not this window) that is a modal window.
    TModalWindow* FindParentModal() const;
    // This window when it is modal, else FindParentModal().
    TModalWindow* FindOwningModal();
    void SetWindowDepth(EDepth depth);
    void SetWindowDepth(TWindow* sibling);
    // True when this window is the given one or lies inside it.
    bool IsInside(const TWindow* ancestor) const;

    const str& GetName() const { return mName; }
    void SetName(str name) { mName = name; }
    uint32_t GetFlags() const { return mFlags; }
    // Replaces the public byte (bits 8 to 15), keeps the private low byte.
    void SetFlags(uint32_t flags);
    bool IsVisible() const { return (mFlags & kVisible) != 0; }
    int GetWindowId() const { return mWindowId; }

    // Geometry.
    const TRect& GetRect() const { return mRect; }
    unsigned int GetWindowWidth() const { return unsigned(int64_t(mRect.right) - mRect.left); }
    unsigned int GetWindowHeight() const { return unsigned(int64_t(mRect.bottom) - mRect.top); }
    void GetClientRect(TRect* r) const;
    void GetWindowRect(TRect* r) const;
    void ClientToParent(TPoint* p) const;
    void ClientToScreen(TPoint* p) const;
    void ScreenToClient(TPoint* p) const;
    void SetWindowPos(int x, int y);
    void SetWindowSize(unsigned int width, unsigned int height);
    TWindow* ChildWindowFromPoint(const TPoint& point, int depth);
    TWindow* NextChildWindowFromPoint(const TPoint& point, std::list<TWindow*>::iterator from);
    // Visible up to and including the enclosing modal window.
    bool IsHittable() const;

    // Placement from a style (TWindowPlacement.cpp).
    void SizeAndPositionFromStyle(TWindowStyle& style);
    void FixSize(int* position, int* size, unsigned int (TWindow::*extent)() const, bool centre, bool far);
    void FitToChildren();

    // Drawing, input and messages.
    bool DoDraw(EDrawMode mode);
    void HandleEvent(const TEvent* event, bool focusDone);
    // Takes the message over.
    void SendWindowMessage(TMessage* message);

    // Animation.
    TWindowAnim* GetWindowAnim();
    void StartWindowAnimation(int milliseconds, bool repeat, bool fromNow, bool catchUp);
    void StopWindowAnimation();

protected:
    friend class TWindowAnim;
    // Tells the enclosing modal whether this window now covers it.
    void UpdateOpaque(bool againstScreen);

    TWindow* mParent;
    std::list<TWindow*> mChildren;
    TRect mRect;
    str mName;
    uint32_t mFlags;
    int mWindowId;
    TWindowAnim* mAnim;

private:
    void _SetWindowDepth(EDepth depth, TWindow* sibling);
    std::list<TWindow*>::iterator FindChild(TWindow* child);

    static int sWindowId;
};
