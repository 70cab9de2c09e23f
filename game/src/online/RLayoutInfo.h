// RLayoutInfo: the layout-information prompt: the ticket dialog that asks for a layout's title and description and hands them to the editor.
#pragma once
#include "screens/RWindow.h"

class TWindowStyle;

class RLayoutInfo;
ZV_DECLARE_FACTORY(RLayoutInfo, TWindow)

// Script type "RLayoutInfo". The contract with its screen script: children
// found by name at any depth, each skipped when missing or of another kind:
//   "entername_admitone_text"      TText, the ticket's caption, drawn turned
//   "layoutinfo_title_edit"        TTextEdit, the title
//   "layoutinfo_description_edit"  TTextEdit, the description
// Its buttons are direct children with commands. Lua globals, bound to the
// newest prompt: SaveThis() and FadeDownLayoutInfo(command), the command
// being Lua source run when the fade ends. The children fade in when it is
// set up. Main thread only.
class RLayoutInfo : public RWindow {
public:
    RLayoutInfo();
    ZV_DECLARE_CLASS()
    ~RLayoutInfo() override;
    void PostChildrenInit(TWindowStyle& style) override;

    // The trimmed title and description to the script's SaveLayoutInfo
    // (the editor's), passed as string values.
    void Save();

private:
    TLuaBindings mBindings;
};
