// TXSellWindow: the panel for more games, filled from "xsell/xsell.xml", whose buttons open web addresses.
#pragma once
#include "core/str.h"
#include "script/TLuaBindings.h"
#include "windows/TWindow.h"

class TXSellWindow;
ZV_DECLARE_FACTORY(TXSellWindow, TWindow)

// Its layout is an ordinary window script that creates a window of type
// "XSellWindow" and its children, then calls SetupXSell; the buttons' command
// is LaunchGameLink(n). The most recently constructed panel answers both
// Lua globals.
class TXSellWindow : public TWindow {
public:
    static const int kGameCount = 7;

    TXSellWindow();
    ZV_DECLARE_CLASS()
    ~TXSellWindow() override;

    // Reads the data file into the links and the named windows; a missing
    // file hides every game slot.
    void SetupXSell();
    // 0 the site, 1 to 7 a game: its address goes to the browser when it is
    // an http or https address; an empty one, or any other, does nothing.
    void LaunchGameLink(int n);
    // 0 the site, 1 to 7 a game; empty outside that range.
    str GetLink(int n) const;

    static const char* const kDataFile;

private:
    void Hide(TWindow* window);

    str mLinks[kGameCount + 1];  // the games 1 to 7, then the site
    TLuaBindings mBindings;
};
