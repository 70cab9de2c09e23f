// TSoundManager: minimal stand-in (the sound manager) until its component is built.
#pragma once

// Only what the engine's start-up and shut-down order needs: made and deleted
// at its place. Replaced whole by the component that owns it.
class TSoundManager {
public:
    TSoundManager();
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;
};
