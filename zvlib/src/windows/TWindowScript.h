// TWindowScript: minimal stand-in (the window system's Lua state) until its component is built.
#pragma once

struct lua_State;

// Only what the engine's start-up and shut-down order needs: made and deleted
// at its place. Replaced whole by the component that owns it.
class TWindowScript {
public:
    explicit TWindowScript(lua_State* parent = nullptr);
    ~TWindowScript();
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;
};
