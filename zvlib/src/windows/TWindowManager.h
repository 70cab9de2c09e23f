// TWindowManager: minimal stand-in (the window manager) until its component is built.
#pragma once

// Only what the engine's start-up and shut-down order needs: made and deleted
// at its place. Replaced whole by the component that owns it.
class TWindowManager {
public:
    TWindowManager();
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
};
