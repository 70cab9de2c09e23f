// TWindowScript: the native half of the window language: the UI's Lua state, its window operations, window creation and message delivery.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"
#include "windows/TWindowLanguage.h"

#include <map>
#include <vector>

class TWindow;
class TMessage;
class TLuaFunction;
class TFlashHost;
class TLuaTable;

// Screens and dialogs are Lua scripts run on this state; the interface itself
// is one coroutine that waits in HandleGetMessage. Main thread only.
class TWindowScript : public TWindowLanguage {
public:
    // Wait states.
    enum : int {
        kWaitFailed = 0,    // a resume from OnMessage failed
        kWaitStart = 1,     // before the first wait
        kWaitRunning = 2,   // resumed, or suspended in some other yield
        kWaitMessage = 3,   // suspended in HandleGetMessage
    };

    explicit TWindowScript(lua_State* parent = nullptr);
    ~TWindowScript() override;
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    bool Animate() override;
    bool InjectFunction() override;

    // The built-in types: Bitmap, Button, Text, TextEdit and Window are the
    // script's own (made by its constructor); XSellWindow goes to the manager.
    void RegisterWindowTypes(TWindowManager* manager) override;
    void AddWindowType(str typeName, TClassId classId) override;
    TClassId GetWindowType(str typeName) const;
    void PushWindow(TWindow* window) override;
    void PopWindow() override;
    void NewModalWindow(TWindow* window) override;
    TWindow* GetCreationParent() const { return mCreationStack.empty() ? nullptr : mCreationStack.back(); }
    size_t GetCreationDepth() const { return mCreationStack.size(); }
    bool OnMessage(TMessage* message, TLuaFunction* command) override;
    bool EnableStringTable(bool enable) override;
    // Buttons are the default buttons.
    bool IsDefaultButton(TWindow* window) override;
    bool DoDefaultCommand(TWindow* window) override;
    int GetWaitState() const { return mWaitState; }

    // Window creation from a description table on top of L's stack.
    bool InitWindow(TWindow* window, lua_State* L);
    int CreateCustomWindow(lua_State* L);

private:
    // The Lua globals.
    void PostCreate(TLuaTable* table, str typeName);
    str GetLabel(str name);
    void SetLabel(str name, str text);
    void SetBitmap(str name, str image, float scale);
    void SetPosition(str name, int x, int y);
    int SetCommand(lua_State* L);
    void SetWindowName(str name);
    void FillRect(TLuaTable* rect, TLuaTable* colour);
    void DoSelectLayer(int layer);
    bool EnableWindow(str name, bool enable);
    bool GetButtonToggleState(str name);
    void SetButtonToggleState(str name, bool on);
    void LuaPopWindow();
    void RealSetFocus(str name);
    bool StringToClipboard(str text);
    void UpdateWindow();
    str PushModal(str name);
    void ClearModalChildren();
    int GetWindowDepth();
    void DoPopModal(str name);
    int HandleGetMessage(lua_State* L);
    TMessage* CreateNamedMessage(int type, str name);
    TMessage* CreateCloseMessage();
    int PostMessage(lua_State* L);
    int PostMessageToParent(lua_State* L);
    str LuaGetString(str id, str p1, str p2, str p3, str p4, str p5);
    bool StartMovie(str name, bool translate, bool allowInput);
    bool IsMoviePlaying();
    void StopMovie();
    bool ImageLoaded(str name);
    void DestroyWindow(str name);
    void DoFitToChildren();

    TWindow* FindInTopModal(str name) const;
    // In the top modal, then in each of its ancestors.
    TWindow* FindUpward(str name) const;
    int Post(lua_State* L, bool toParent);
    // Appends the value on top of the state's stack to the global table.
    void AppendToQueue(const char* queue);
    // The entries of gCommandQueue.
    size_t QueuedCommands() const;
    // Pushes the message as Lua sees it; a posted wrapper gives back its own
    // value and is deleted.
    void PushMessage(TMessage* message);
    void RunScreenInit();

    std::vector<TWindow*> mCreationStack;
    std::map<str, TClassId> mWindowTypes;
    int mWaitState;
    bool mStringTable;
    // The movie being played, or null; owned.
    TFlashHost* mMovie = nullptr;
    TLuaBindings mWindowBindings;
};
