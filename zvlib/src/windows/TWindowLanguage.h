// TWindowLanguage: what the window manager and the windows ask of the window language above them.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"
#include "script/TScript.h"

class TLuaFunction;
class TMessage;
class TWindow;
class TWindowManager;

// The window language itself (ui/TWindowScript) sits above windows/, widgets/
// and movie/; the layers below reach it only through this. Main thread only.
class TWindowLanguage : public TScript {
public:
    explicit TWindowLanguage(lua_State* parent) : TScript(parent) {}

    // Called once by the manager it is attached to: the window types the
    // language brings to the manager's factory.
    virtual void RegisterWindowTypes(TWindowManager* manager) = 0;
    // Defines the Lua constructor of the type (a Lua identifier) and records
    // its class id (0: a name without a class).
    virtual void AddWindowType(str typeName, TClassId classId) = 0;
    virtual void PushWindow(TWindow* window) = 0;
    // Never removes the last entry.
    virtual void PopWindow() = 0;
    // The creation stack becomes only this window (none for null).
    virtual void NewModalWindow(TWindow* window) = 0;
    // Hands a message and/or a command to the script: at once when it waits
    // for messages, else queued for its next wait. True when the message was
    // taken over; a command stays its owner's.
    virtual bool OnMessage(TMessage* message, TLuaFunction* command) = 0;
    virtual bool EnableStringTable(bool enable) = 0;

    // The default-button step of a modal's Enter key (see FindDefault).
    virtual bool IsDefaultButton(TWindow* window) = 0;
    // Runs the default button's command; true when it did something.
    virtual bool DoDefaultCommand(TWindow* window) = 0;
};
