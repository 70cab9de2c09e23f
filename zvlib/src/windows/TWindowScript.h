// TWindowScript: stand-in for the window system's Lua state until the window language is built.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"
#include "script/TScript.h"

#include <vector>

class TWindow;
class TMessage;
class TLuaFunction;

// The Lua state of the user interface and the seams the window manager calls:
// the creation stack, type names, the string-table switch and the delivery of
// messages that no window took. Replaced by the window language.
class TWindowScript : public TScript {
public:
    explicit TWindowScript(lua_State* parent = nullptr);
    ~TWindowScript() override;
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    void AddWindowType(str typeName, TClassId classId);
    void PushWindow(TWindow* window);
    // Never removes the last entry.
    void PopWindow();
    // The creation stack becomes only this window (none for null).
    void NewModalWindow(TWindow* window);
    TWindow* GetCreationParent() const { return mCreationStack.empty() ? nullptr : mCreationStack.back(); }
    // True when the script took the message over; false leaves it with the
    // caller. Nothing waits for messages yet, so nothing is taken.
    bool OnMessage(TMessage* message, TLuaFunction* command);
    bool EnableStringTable(bool enable);

private:
    std::vector<TWindow*> mCreationStack;
    bool mStringTable = false;
};
