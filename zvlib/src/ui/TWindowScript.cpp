// TWindowScript: the window language's Lua globals, window creation from descriptions, waiting and message delivery.
#include "ui/TWindowScript.h"

#include "core/BuiltinScripts.h"
#include "messages/MessageLua.h"
#include "messages/TLuaMessageWrapper.h"
#include "messages/TMessage.h"
#include "movie/TFlashHost.h"
#include "platform/TPlatform.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "script/TLuaFunction.h"
#include "script/TLuaTable.h"
#include "strings/TStringTable.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "widgets/TXSellWindow.h"
#include "windows/TLayeredWindow.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <algorithm>
#include <cstdio>

namespace {

// Connects Lua window scripts to the native window tree. The constructor binds the script-facing
// functions, defines one Lua function per window type and runs the screeninit chunk. A described
// window is built by CreateCustomWindow, adopted by the window on top of mCreationStack and then
// pushed there itself, so that later descriptions become its children until a pop. Messages and
// commands enter through OnMessage and InjectFunction, which resume the interface coroutine
// directly when mWaitState says it is suspended in HandleGetMessage, and otherwise store them in
// the Lua tables gMessageQueue and gCommandQueue. Each resume depends on mWaitState being updated
// before control passes to Lua.
TWindowManager* Manager() {
    return TWindowManager::GetInstance();
}

TModalWindow* TopModal() {
    TWindowManager* manager = Manager();
    return manager ? manager->GetTopModalWindow() : nullptr;
}

// Formats the window id as lower-case hex, padded on the left with spaces to eight characters: id
// 0x1a2 becomes five spaces and "1a2". PushModal returns this form and CreateCloseMessage names
// its message with it, so both must keep the same format if scripts are to match them.
str IdName(const TWindow* window) {
    char name[16];
    snprintf(name, sizeof(name), "%8x", unsigned(window->GetWindowId()));
    return str(name);
}

uint32_t GetTimer() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->Timer() : 0;
}

// Type names become Lua source, so only identifiers are accepted.
bool IsIdentifier(const str& name) {
    if (name.length() == 0)
        return false;
    for (int i = 0; i < name.length(); ++i) {
        char c = name[unsigned(i)];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // Digits are accepted from the second character on: "Text2" passes, "2Text" fails.
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Converts a Lua number to an unsigned coordinate by clamping, because casting an out-of-range
// double to uint32_t is undefined. Thus -3 gives 0, 12.9 gives 12 and 5e9 gives 4294967295.
uint32_t ToCoordinate(double d) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // as 0.
    if (!(d > 0))
        return 0;
    if (d >= 4294967295.0)
        return 4294967295u;
    return uint32_t(d);
}

}  // namespace

// The order of the body matters: the bindings, the type functions and the message metatable are
// all in place before RunScreenInit runs script code that may use them.
TWindowScript::TWindowScript(lua_State* parent)
    : TWindowLanguage(parent), mWaitState(kWaitStart), mStringTable(false)
{
    lua_State* L = GetState();
    // Most entries hold this object's pointer, so they must not outlive it; the destructor unbinds
    // them. Some Lua names differ from the methods behind them: PopWindow reaches LuaPopWindow,
    // and GenericCreate reaches CreateCustomWindow.
    mWindowBindings.Bind(L, {
        {"PostCreate", LPCD::Method(this, &TWindowScript::PostCreate)},
        {"GetLabel", LPCD::Method(this, &TWindowScript::GetLabel)},
        {"SetLabel", LPCD::Method(this, &TWindowScript::SetLabel)},
        {"_SetBitmap", LPCD::Method(this, &TWindowScript::SetBitmap)},
        {"SetPosition", LPCD::Method(this, &TWindowScript::SetPosition)},
        {"SetCommand", LPCD::Method(this, &TWindowScript::SetCommand)},
        {"SetWindowName", LPCD::Method(this, &TWindowScript::SetWindowName)},
        {"FillRect", LPCD::Method(this, &TWindowScript::FillRect)},
        {"GetTimer", LPCD::Function(&GetTimer)},
        {"GetConfig", LPCD::Function(&TPlatform::GetConfig)},
        {"IsEnabled", LPCD::Function(&TPlatform::IsEnabled)},
        {"DoSelectLayer", LPCD::Method(this, &TWindowScript::DoSelectLayer)},
        {"EnableWindow", LPCD::Method(this, &TWindowScript::EnableWindow)},
        {"GetButtonToggleState", LPCD::Method(this, &TWindowScript::GetButtonToggleState)},
        {"SetButtonToggleState", LPCD::Method(this, &TWindowScript::SetButtonToggleState)},
        {"PopWindow", LPCD::Method(this, &TWindowScript::LuaPopWindow)},
        {"RealSetFocus", LPCD::Method(this, &TWindowScript::RealSetFocus)},
        {"StringToClipboard", LPCD::Method(this, &TWindowScript::StringToClipboard)},
        {"UpdateWindow", LPCD::Method(this, &TWindowScript::UpdateWindow)},
        {"PushModal", LPCD::Method(this, &TWindowScript::PushModal)},
        {"ClearModalChildren", LPCD::Method(this, &TWindowScript::ClearModalChildren)},
        {"GetWindowDepth", LPCD::Method(this, &TWindowScript::GetWindowDepth)},
        {"DoPopModal", LPCD::Method(this, &TWindowScript::DoPopModal)},
        {"HandleGetMessage", LPCD::Method(this, &TWindowScript::HandleGetMessage)},
        {"GenericCreate", LPCD::Method(this, &TWindowScript::CreateCustomWindow)},
        {"CreateNamedMessage", LPCD::Method(this, &TWindowScript::CreateNamedMessage)},
        {"CreateCloseMessage", LPCD::Method(this, &TWindowScript::CreateCloseMessage)},
        {"PostMessage", LPCD::Method(this, &TWindowScript::PostMessage)},
        {"PostMessageToParent", LPCD::Method(this, &TWindowScript::PostMessageToParent)},
        {"_GetString", LPCD::Method(this, &TWindowScript::LuaGetString)},
        {"StartMovie", LPCD::Method(this, &TWindowScript::StartMovie)},
        {"IsMoviePlaying", LPCD::Method(this, &TWindowScript::IsMoviePlaying)},
        {"StopMovie", LPCD::Method(this, &TWindowScript::StopMovie)},
        {"ImageLoaded", LPCD::Method(this, &TWindowScript::ImageLoaded)},
        {"DestroyWindow", LPCD::Method(this, &TWindowScript::DestroyWindow)},
        {"DoFitToChildren", LPCD::Method(this, &TWindowScript::DoFitToChildren)},
    });
    AddWindowType(str("Bitmap"), TImage::ClassId());
    AddWindowType(str("Button"), TButton::ClassId());
    AddWindowType(str("Text"), TText::ClassId());
    AddWindowType(str("TextEdit"), TTextEdit::ClassId());
    AddWindowType(str("Window"), TWindow::ClassId());
    ZvCreateMessageMetatable(L);
    RunScreenInit();
}

// Ends and frees a held movie first, then removes the Lua globals that point at this object. The
// windows on the creation stack are not deleted here; the stack only refers to them.
TWindowScript::~TWindowScript() {
    StopMovie();
    mWindowBindings.Unbind();
    mWindowTypes.clear();
    mCreationStack.clear();
}

// Loads and calls the built-in screeninit chunk. A missing chunk or a load error is only logged,
// so construction still completes.
void TWindowScript::RunScreenInit() {
    lua_State* L = GetState();
    TBuiltinScript chunk = ZvFindBuiltinScript("screeninit.lua");
    if (!chunk.data) {
        WriteDbg("ScreenInit is missing from the program");
        return;
    }
    int top = lua_gettop(L);
    if (ZvLoadSource(L, chunk.data, chunk.size, "gScreenInit") != 0) {
        WriteDbg("Lua error: %s", ZvErrorText(L, -1));
    } else {
        CallWithAlert(L, 0, 0);
    }
    // Drops whatever the load or the call left behind, such as the error text, so the stack height
    // is the same on both paths.
    lua_settop(L, top);
}

// Types.

void TWindowScript::RegisterWindowTypes(TWindowManager* manager) {
    manager->AddWindowType(str("XSellWindow"), TXSellWindow::ClassId());
}

bool TWindowScript::IsDefaultButton(TWindow* window) {
    TButton* button = ZvCast<TButton>(window);
    return button && button->IsDefault();
}

// Runs the command of a button and reports true; a window of another kind gives false and nothing
// happens.
bool TWindowScript::DoDefaultCommand(TWindow* window) {
    TButton* button = ZvCast<TButton>(window);
    if (!button)
        return false;
    button->DoCommand();
    return true;
}

// Defines a global Lua function named after the type and records its class id. Registering a name
// again replaces both. The id is stored even when the generated source fails to load, since that
// error is only logged.
void TWindowScript::AddWindowType(str typeName, TClassId classId) {
    if (!IsIdentifier(typeName)) {
        WriteDbg("window type name '%s' is not a Lua identifier", typeName.c_str());
        return;
    }
    const char* n = typeName.c_str();
    // For "Button", a script's Button{...} calls Creating('Button', table), stamps table.typename
    // with 'Button' and returns a function. The window is not made until that function is called
    // and passes the table to DoWindow. CreateCustomWindow later reads typename to find the class.
    str text = str::getFormatted(
        "function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n"
        "\treturn function() DoWindow( table ) end end;",
        n, n, n);
    lua_State* L = GetState();
    int top = lua_gettop(L);
    if (ZvLoadSource(L, text.c_str(), size_t(text.length()), text.c_str()) == 0)
        CallWithAlert(L, 0, 0);
    else
        WriteDbg("Lua error: %s", ZvErrorText(L, -1));
    lua_settop(L, top);
    mWindowTypes[typeName] = classId;
}

// Returns 0 both for an unknown name and for a name held without a class, so callers cannot tell
// the two apart.
TClassId TWindowScript::GetWindowType(str typeName) const {
    auto it = mWindowTypes.find(typeName);
    return it == mWindowTypes.end() ? 0 : it->second;
}

// The creation stack.

void TWindowScript::PushWindow(TWindow* window) {
    if (window)
        mCreationStack.push_back(window);
}

// The bottom entry stays: with a stack of one, a pop does nothing, so surplus pops from a script
// cannot remove the last creation parent.
void TWindowScript::PopWindow() {
    if (mCreationStack.size() > 1)
        mCreationStack.pop_back();
}

void TWindowScript::LuaPopWindow() {
    PopWindow();
}

// Restarts the creation stack with this window as its only entry, abandoning any half-finished
// nesting. A null window leaves the stack empty, and then GetCreationParent returns null and
// creation is refused.
void TWindowScript::NewModalWindow(TWindow* window) {
    mCreationStack.clear();
    if (window)
        mCreationStack.push_back(window);
}

// Returns the former setting so that a caller can put it back afterwards.
bool TWindowScript::EnableStringTable(bool enable) {
    bool previous = mStringTable;
    mStringTable = enable;
    return previous;
}

// Window creation.

int TWindowScript::CreateCustomWindow(lua_State* L) {
    bool created = false;
    // Without a modal to hold them, descriptions create nothing.
    if (lua_istable(L, 1) && GetCreationParent() && TopModal()) {
        // Argument 1 is copied to the top because further arguments may lie above it.
        lua_pushvalue(L, 1);
        TLuaTable table(L);
        TWindowStyle style(&table);
        str typeName = style.GetString(str("typename"), str());
        auto it = mWindowTypes.find(typeName);
        if (it == mWindowTypes.end())
            it = mWindowTypes.insert(std::make_pair(typeName, TClassId(0))).first;
        if (it->second == 0) {
            // A type registered before its class exists.
            WriteDbg("window type '%s' has no class: nothing created", typeName.c_str());
        } else {
            if (TWindow* window = TWindow::CreateFromId(it->second)) {
                // InitWindow expects the description on top of the stack and leaves it there
                // whether it succeeds or not, so the single pop below balances both results.
                lua_pushvalue(L, 1);
                created = InitWindow(window, L);
                lua_pop(L, 1);
                // A refused window never joined the tree: nothing else knows it.
                if (!created)
                    delete window;
            }
        }
    }
    lua_pushboolean(L, created);
    return 1;
}

// Adopts the window into the current creation parent, initialises it from the description and
// makes it the new creation parent. On false the window was not adopted and still belongs to the
// caller, which must delete it; on true the tree holds it.
bool TWindowScript::InitWindow(TWindow* window, lua_State* L) {
    TWindow* parent = GetCreationParent();
    if (!parent || !parent->AdoptChild(window, true))
        return false;
    lua_pushvalue(L, -1);
    TLuaTable table(L);
    TWindowStyle style(&table);
    window->Init(style);
    // From here on, new windows become children of this one until PopWindow or NewModalWindow
    // changes the stack.
    mCreationStack.push_back(window);
    // Publishes the size the window has after Init, so script code that runs next can lay out
    // against it. Each new window overwrites both globals.
    SetGlobalNumber(str("gDialogWidth"), window->GetWindowWidth());
    SetGlobalNumber(str("gDialogHeight"), window->GetWindowHeight());
    return true;
}

// Runs the second initialisation pass on the current creation parent, meant for when its children
// exist. It must be called before that window is popped, or the pass goes to the window beneath.
// The second argument is ignored.
void TWindowScript::PostCreate(TLuaTable* table, str) {
    TWindow* parent = GetCreationParent();
    if (!parent || !table)
        return;
    TWindowStyle style(table);
    parent->PostChildrenInit(style);
}

// Look-ups.

TWindow* TWindowScript::FindInTopModal(str name) const {
    TModalWindow* top = TopModal();
    return top ? top->GetChildWindow(name, -1) : nullptr;
}

// Searches level by level from the top modal towards the root and stops at the first match, so a
// name in the top modal hides the same name further out.
TWindow* TWindowScript::FindUpward(str name) const {
    for (TWindow* w = TopModal(); w; w = w->GetParent()) {
        if (TWindow* found = w->GetChildWindow(name, -1))
            return found;
    }
    return nullptr;
}

// Failures come back as text, not as an error: with no modal open the result is empty, a missing
// "score" gives "score_is_not_found", and a window that is neither text nor button gives its name
// with the longer suffix.
str TWindowScript::GetLabel(str name) {
    if (!TopModal())
        return str();
    TWindow* window = FindInTopModal(name);
    if (!window)
        return name + str("_is_not_found");
    if (TText* text = ZvCast<TText>(window))
        return text->GetText();
    if (TButton* button = ZvCast<TButton>(window))
        return button->GetLabel();
    return name + str("_is_not_a_TText_window_or_TButton");
}

void TWindowScript::SetLabel(str name, str text) {
    TWindow* window = FindInTopModal(name);
    if (TText* t = ZvCast<TText>(window))
        t->SetText(text);
    else if (TButton* button = ZvCast<TButton>(window))
        button->SetLabel(text);
}

void TWindowScript::SetBitmap(str name, str image, float scale) {
    if (TImage* window = ZvCast<TImage>(FindInTopModal(name)))
        window->SetTexture(TTexture::Get(image), scale);
}

void TWindowScript::SetPosition(str name, int x, int y) {
    TWindow* window = FindInTopModal(name);
    if (!window)
        return;
    // FixSize receives pointers to these local copies, so it may adjust x and y for the final
    // position, while any change to w or h is dropped and the window keeps its size.
    int w = int(window->GetWindowWidth()), h = int(window->GetWindowHeight());
    window->FixSize(&x, &w, &TWindow::GetWindowWidth, false, false);
    window->FixSize(&y, &h, &TWindow::GetWindowHeight, false, false);
    window->SetWindowPos(x, y);
}

int TWindowScript::SetCommand(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    TButton* button = ZvCast<TButton>(FindInTopModal(str(name)));
    if (!button)
        return 0;
    if (lua_isfunction(L, 2)) {
        lua_pushvalue(L, 2);
        button->SetCommand(new TButton::LuaAction(new TLuaFunction(L)));
    } else {
        // Anything but a function as the second argument, including nil or none, clears the
        // button's command.
        button->SetCommand(nullptr);
    }
    return 0;
}

// Names the window now being built, the top of the creation stack, not one looked up by name.
void TWindowScript::SetWindowName(str name) {
    if (TWindow* parent = GetCreationParent())
        parent->SetName(name);
}

// Fills a rectangle given as {x1, y1, x2, y2} with a colour of four numbers; missing entries count
// as 0. Corners may come in either order: {10, 20, 5, 40} is drawn from 5 to 10 across.
void TWindowScript::FillRect(TLuaTable* rect, TLuaTable* colour) {
    TRenderer* renderer = TRenderer::GetInstance();
    TWindowManager* manager = Manager();
    if (!renderer || !rect || !colour)
        return;
    uint32_t x1 = ToCoordinate(rect->GetNumber(1, 0)), y1 = ToCoordinate(rect->GetNumber(2, 0));
    uint32_t x2 = ToCoordinate(rect->GetNumber(3, 0)), y2 = ToCoordinate(rect->GetNumber(4, 0));
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    TColor c(float(colour->GetNumber(1, 0)), float(colour->GetNumber(2, 0)), float(colour->GetNumber(3, 0)),
             float(colour->GetNumber(4, 0)));
    if (TScreen* screen = manager ? manager->GetScreen() : nullptr) {
        TRect s;
        screen->GetWindowRect(&s);
        // Negative screen edges are raised to 0 before the cast, because a negative int would turn
        // into a huge unsigned value. On a screen from 0 to 800, a span of 700 to 900 is cut to
        // 700 to 800.
        x1 = std::max<uint32_t>(x1, uint32_t(std::max(s.left, 0)));
        y1 = std::max<uint32_t>(y1, uint32_t(std::max(s.top, 0)));
        x2 = std::min<uint32_t>(x2, uint32_t(std::max(s.right, 0)));
        y2 = std::min<uint32_t>(y2, uint32_t(std::max(s.bottom, 0)));
    }
    // A rectangle with no area, or one wholly off the screen, ends here, before anything is pushed
    // on the renderer.
    if (x1 >= x2 || y1 >= y2)
        return;
    TURect r(x1, y1, x2, y2);
    // The push and the pop must stay paired, or the clipping would remain in force for later
    // drawing.
    renderer->PushClippingRectangle(r);
    renderer->FillRect(r, c, boost::shared_ptr<TTexture>());
    renderer->PopClippingRectangle();
}

void TWindowScript::DoSelectLayer(int layer) {
    if (TLayeredWindow* layered = ZvCast<TLayeredWindow>(GetCreationParent()))
        layered->SetCurrentLayer(layer);
}

// Enabling here means showing: only the kVisible flag changes. The name is searched for outward
// from the top modal, and false means it was not found.
bool TWindowScript::EnableWindow(str name, bool enable) {
    TWindow* window = FindUpward(name);
    if (!window)
        return false;
    if (enable) {
        window->SetFlags(window->GetFlags() | TWindow::kVisible);
    } else {
        window->SetFlags(window->GetFlags() & ~uint32_t(TWindow::kVisible));
        // A button hidden under the pointer is told that the mouse has left, as it can no longer
        // be expected to notice this itself.
        if (TButton* button = ZvCast<TButton>(window))
            button->OnMouseLeave();
    }
    TWindowManager::RedrawScreen();
    return true;
}

// Only the first window found with this name is considered. If it is not a button the answer is
// false, even when an enclosing window has a button of that name.
bool TWindowScript::GetButtonToggleState(str name) {
    TButton* button = ZvCast<TButton>(FindUpward(name));
    return button && button->IsOn();
}

// Unlike the getter, this does not stop at the first match: it looks up the name from every level
// between the top modal and the root and sets each button it finds.
void TWindowScript::SetButtonToggleState(str name, bool on) {
    for (TWindow* w = TopModal(); w; w = w->GetParent()) {
        if (TButton* button = ZvCast<TButton>(w->GetChildWindow(name, -1)))
            button->SetOn(on);
    }
}

// Searches under the creation parent, not the top modal. If the name is not found, the manager is
// given a null focus window.
void TWindowScript::RealSetFocus(str name) {
    TWindow* parent = GetCreationParent();
    TWindow* window = parent ? parent->GetChildWindow(name, -1) : nullptr;
    if (TWindowManager* manager = Manager())
        manager->SetFocusWindow(window);
}

bool TWindowScript::StringToClipboard(str text) {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->StringToClipboard(text);
}

void TWindowScript::UpdateWindow() {
    TWindowManager::RedrawScreen();
}

// Modal windows.

str TWindowScript::PushModal(str name) {
    TWindowManager* manager = Manager();
    if (!manager)
        return str();
    TModalWindow* modal = new TModalWindow;
    modal->SetName(name);
    manager->PushModal(modal);
    return IdName(modal);
}

void TWindowScript::ClearModalChildren() {
    TModalWindow* top = TopModal();
    if (!top)
        return;
    top->DestroyTasks();
    top->DestroyAllChildren();
    top->SetWindowSize(0, 0);
    top->SetWindowPos(0, 0);
    top->SetWindowSize(0, 0);
}

// Counts the top modal and all its ancestors: a modal whose parent is a second modal lying
// directly on the root gives 3. Without a modal the result is 0.
int TWindowScript::GetWindowDepth() {
    int depth = 0;
    for (TWindow* w = TopModal(); w; w = w->GetParent())
        ++depth;
    return depth;
}

void TWindowScript::DoPopModal(str name) {
    if (TWindowManager* manager = Manager())
        manager->PopModal(name);
}

void TWindowScript::DoFitToChildren() {
    if (TWindow* parent = GetCreationParent())
        parent->FitToChildren();
}

void TWindowScript::DestroyWindow(str name) {
    TWindow* parent = GetCreationParent();
    TWindow* window = parent ? parent->GetChildWindow(name, -1) : nullptr;
    if (!window || !window->GetParent())
        return;
    // A window still creating children, or a modal of the stack, has other
    // owners that would be left pointing at it.
    if ((window->GetFlags() & TWindow::kModal) ||
        std::find(mCreationStack.begin(), mCreationStack.end(), window) != mCreationStack.end())
        return;
    // The window is detached before it is destroyed, so the parent keeps no pointer to it. The
    // manager then takes over the destruction; direct deletion is only for when there is no
    // manager.
    window->GetParent()->OrphanChild(window);
    if (TWindowManager* manager = Manager())
        manager->SafeDestroyWindow(window);
    else
        delete window;
}

bool TWindowScript::ImageLoaded(str name) {
    TImage* image = ZvCast<TImage>(FindInTopModal(name));
    return image && image->GetTexture();
}

// On this host no movie starts, so callers take their fallback.
bool TWindowScript::StartMovie(str name, bool translate, bool allowInput) {
    if (name.length() == 0)
        return false;
    // One movie at a time: a held one ends before the next begins.
    StopMovie();
    // The movie is kept only if Start succeeds; otherwise it is freed at once and the pointer
    // reset, so mMovie is either null or a movie that started.
    mMovie = new TFlashHost(name.c_str());
    if (mMovie->Start(false, translate, allowInput))
        return true;
    delete mMovie;
    mMovie = nullptr;
    return false;
}

// A movie that has run out gives false but stays held until StopMovie or the next StartMovie frees
// it.
bool TWindowScript::IsMoviePlaying() {
    return mMovie && mMovie->IsPlaying();
}

void TWindowScript::StopMovie() {
    if (!mMovie)
        return;
    mMovie->Stop();
    delete mMovie;
    mMovie = nullptr;
}

// Messages.

TMessage* TWindowScript::CreateNamedMessage(int type, str name) {
    return new TMessage(type, name);
}

// The message is named after the current creation parent's id, so the window it refers to is fixed
// when the message is created, not when it is posted.
TMessage* TWindowScript::CreateCloseMessage() {
    TWindow* parent = GetCreationParent();
    return new TMessage(TMessage::kCloseWindow, parent ? IdName(parent) : str());
}

// Wraps the message in argument 1 and hands the wrapper to the manager's queue. Without a manager
// no wrapper is made, so nothing is left to free. PushMessage deletes the wrapper on delivery to a
// script.
int TWindowScript::Post(lua_State* L, bool toParent) {
    TWindowManager* manager = Manager();
    TLuaMessageWrapper* wrapper = manager ? TLuaMessageWrapper::Create(L, 1) : nullptr;
    if (!wrapper)
        return 0;
    if (toParent) {
        // The target is the parent of the modal that is on top at the time of posting; with no
        // modal it is null.
        TModalWindow* top = manager->GetTopModalWindow();
        wrapper->SetTarget(top ? top->GetParent() : nullptr);
    }
    manager->PostWindowMessage(wrapper);
    return 0;
}

int TWindowScript::PostMessage(lua_State* L) {
    return Post(L, false);
}

int TWindowScript::PostMessageToParent(lua_State* L) {
    return Post(L, true);
}

str TWindowScript::LuaGetString(str id, str p1, str p2, str p3, str p4, str p5) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(id, p1, p2, p3, p4, p5) : str();
}

// Waiting and delivery.

int TWindowScript::HandleGetMessage(lua_State* L) {
    // A nil delay (WaitForMessage() passes its missing one on) waits for a
    // message like no argument: polling on every pass would keep the program awake.
    // A command queued while the script ran (native Lua text opening a
    // dialog, say) runs at the next pass, not after the next message or delay.
    if (QueuedCommands() > 0) {
        // A zero delay still yields, but lets the script resume soon to take the queued command.
        SetDelay(0, true, true, false);
    } else if (lua_gettop(L) == 1 && !lua_isnil(L, 1)) {
        // The range is limited before narrowing: -5 becomes 0 and 5e9 becomes 2147483647. A value
        // that is not a number reads as 0.
        int64_t delay = LPCD::ToInt64(lua_tonumber(L, 1));
        delay = std::max<int64_t>(0, std::min<int64_t>(delay, INT32_MAX));
        SetDelay(unsigned(delay), true, true, false);
    } else {
        Pause();
    }
    // Set before the yield because nothing after lua_yield runs in this call. It lets OnMessage
    // and InjectFunction pass their values straight in as the results of this wait.
    mWaitState = kWaitMessage;
    lua_getglobal(L, "gYieldResult");
    return lua_yield(L, 1);
}

void TWindowScript::PushMessage(TMessage* message) {
    lua_State* L = GetState();
    if (TLuaMessageWrapper* wrapper = ZvCast<TLuaMessageWrapper>(message)) {
        wrapper->PushValue(L);
        // The value is on the stack now; the wrapper's anchor is not needed.
        delete wrapper;
        return;
    }
    LPCD::Push(L, message);
}

// A global that is missing or not a table counts as an empty queue. The stack is left as it was.
size_t TWindowScript::QueuedCommands() const {
    lua_State* L = GetState();
    lua_getglobal(L, "gCommandQueue");
    size_t count = lua_istable(L, -1) ? lua_objlen(L, -1) : 0;
    lua_pop(L, 1);
    return count;
}

// Takes the value off the stack in every case and creates the global table if there is none yet.
void TWindowScript::AppendToQueue(const char* queue) {
    lua_State* L = GetState();
    lua_getglobal(L, queue);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, queue);
    }
    // Moves the table beneath the value, as lua_rawseti needs, which then pops the value. With two
    // entries present, the new one is stored at index 3.
    lua_insert(L, -2);
    lua_rawseti(L, -2, int(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);
}

// Delivers a message, a command or both. A waiting script is resumed at once with the message as
// first result and the command as second; otherwise each goes to its own queue.
bool TWindowScript::OnMessage(TMessage* message, TLuaFunction* command) {
    lua_State* L = GetState();
    if (CoroutineActive() && mWaitState == kWaitMessage) {
        // The message must fill the first result, so a command without one gets a plain kLuaAction
        // message to keep it in second place.
        PushMessage(message ? message : new TMessage(TMessage::kLuaAction, str()));
        int count = 1;
        if (command) {
            command->Push(L);
            ++count;
        }
        // Set before Resume, not after: the script may reach its next HandleGetMessage during the
        // call and set kWaitMessage, which a later assignment would overwrite.
        mWaitState = kWaitRunning;
        if (Resume(count) != 0)
            mWaitState = kWaitFailed;
        return true;
    }
    // Running, not started, or suspended in another yield: kept for the next
    // wait, which takes messages newest first and runs one command per wait.
    if (message) {
        PushMessage(message);
        AppendToQueue("gMessageQueue");
    }
    if (command) {
        command->Push(L);
        if (lua_isfunction(L, -1))
            AppendToQueue("gCommandQueue");
        else
            lua_pop(L, 1);
    }
    // A script suspended elsewhere is brought round to its next wait.
    if (CoroutineActive() && IsPaused())
        SetDelay(0, false, true, false);
    return true;
}

// Takes the value on top of the state's stack as a command. When the script is not waiting, a
// function is queued and anything else is popped and refused with false.
bool TWindowScript::InjectFunction() {
    lua_State* L = GetState();
    if (CoroutineActive() && mWaitState == kWaitMessage) {
        // Puts nil beneath the function, so the waiting script sees no message as first result and
        // the function as second, in the same order as OnMessage.
        lua_pushnil(L);
        lua_insert(L, -2);
        mWaitState = kWaitRunning;
        if (Resume(2) != 0) {
            mWaitState = kWaitFailed;
            return false;
        }
        return true;
    }
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    AppendToQueue("gCommandQueue");
    if (CoroutineActive() && IsPaused())
        SetDelay(0, false, true, false);
    return true;
}

bool TWindowScript::Animate() {
    // Marked as running before the base call for the same reason as in OnMessage: a script resumed
    // in there may enter a new wait and set its own state.
    if (CoroutineActive())
        mWaitState = kWaitRunning;
    return TScript::Animate();
}
