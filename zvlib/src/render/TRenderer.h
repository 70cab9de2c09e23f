// TRenderer: minimal stand-in (the renderer singleton) until its component is built.
#pragma once

// Only what the engine's start-up and shut-down order needs: the singleton made
// by the first GetInstance and deleted by ShutDown. Replaced whole by the
// component that owns it.
class TRenderer {
public:
    static TRenderer* GetInstance();
    static void ShutDown();

private:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    static TRenderer* mInstance;
};
