// RHiScoreInfo: the score pages' information popup, which fades in when it opens and out before it closes.
#pragma once
#include "core/str.h"
#include "script/TLuaBindings.h"
#include "windows/TWindow.h"

class RHiScoreInfo;
ZV_DECLARE_FACTORY(RHiScoreInfo, TWindow)

// Script type "RHiScoreInfo". Its script gives it its texts and images as
// direct children (what fades: see RWindowFader) and a button, a direct
// child with a command rather than `close = true`, that calls the Lua
// global FadeAndCloseInfo(command): every direct-child button goes inert,
// the popup fades out, and the command (the script's own Lua source, say
// "CloseWindow()") runs once the fade has ended. The global serves the
// newest popup and is nil once it goes. Both fades run on the popup's own
// modal window. Main thread only.
class RHiScoreInfo : public TWindow {
public:
    RHiScoreInfo();
    ZV_DECLARE_CLASS()
    ~RHiScoreInfo() override;
    // TWindow's set-up, then the fade-in.
    void PostChildrenInit(TWindowStyle& style) override;
    void FadeAndClose(str command);

private:
    TLuaBindings mBindings;
};
