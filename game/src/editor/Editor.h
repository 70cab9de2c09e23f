// Editor: the layout editor's window: it draws the layout being built, turns strokes and buttons into edits and binds the editor's Lua globals.
#pragma once
#include "editor/EditorModel.h"
#include "script/TLuaBindings.h"
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

class TSound;
class TTexture;

class Editor;
ZV_DECLARE_FACTORY(Editor, TWindow)

// Script type "EditorWindow". The contract with its screen script: children
// found by name at any depth, each skipped when missing or of another kind:
//   "editor_instructions"            the help panel (any window)
//   "editor_delete_button"           a TButton; its label names the other mode
//   "editor_tilecount_text", "editor_layercount_text"   TText counters
//   "editor_level_up", "editor_level_down" and their "_disabled" stand-ins
//   "editor_moveall_up", "_down", "_left", "_right"      plain buttons
//   "editor_overlay", "editor_play_button", "editor_clear_layer_button",
//   "editor_clear_all_button"        shown or hidden by ToggleUI
//   "editor_clear_antiques_button", "editor_toggle_ui_button"  admin only
//   "editor_level_up_0" ... "editor_moveall_right_2"     TImage arrows, 0.75
// The level and move buttons act through their press messages (type 3), so
// they carry no command. The window answers every message as handled: the
// script's own buttons inside it reach the script through their commands.
//
// Lua globals, bound to the newest screen editor (one set per program):
// SaveLayout, EvenTiles, InfoSpecified, FileExists, ClearAll, ClearLayer,
// ClearAntiques, ToggleDeleteMode, ToggleUI, SetOurLayout, SaveEditorMetric,
// ShowHelp, SaveLayoutInfo, GetLayoutTitle, GetLayoutDescription. A
// destroyed editor clears only the globals that still name it; a preview
// editor binds none. Main thread only.
class Editor : public TWindow, public EditorModel {
public:
    // A preview editor (the market's) only draws grids: it binds no globals,
    // loads no sounds and never joins a window tree.
    enum EUse { kScreenEditor, kPreviewEditor };

    explicit Editor(EUse use = kScreenEditor);
    ZV_DECLARE_CLASS()
    ~Editor() override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(TMessage* message) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnExtendedMouseEvent(const TPoint& point, TMouseCodes::ExtendedMouseEvents event) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;

    // Draws a grid's tiles from layer 0 up to the current layer (or all
    // seven), in the board's order; dimmed, the layers below the current one
    // fade. Inside a 2D pass its caller opened, the pass stays open.
    void DrawTiles(const LayoutGrid& grid, bool dim, bool upToCurrent);
    // One cell; nothing for an empty cell or one outside the grid.
    void DrawTile(const LayoutGrid& grid, int layer, int column, int row, bool dim);
    // The centre a tile of that cell is drawn at.
    TPoint TileCentre(int layer, int column, int row) const;

    void ToggleDeleteMode();
    // Admin only: hides the editing buttons behind the overlay, or shows them.
    void ToggleUI();
    // Shows the help panel in front, or hides it.
    void ShowHelp();
    // The editor's tutorials are not shown: always false.
    bool DisplayTutorial(str key);

    bool IsDeleteMode() const { return mDeleteMode; }
    bool IsUIShown() const { return mUIShown; }
    bool IsHelpShown() const { return mHelpShown; }

    // The eighteen arrow pictures' names, in the order level up, level down,
    // then the moves up, down, left and right, 0 to 2 each.
    static const char* const kArrowNames[18];

protected:
    void UpdateChildren() override;
    void PlayEditorSound(EEditorSound sound) override;
    void RedrawBoard() override;

    boost::shared_ptr<TTexture> mTileTexture;
    boost::shared_ptr<TTexture> mAntiqueTexture;

private:
    void HideHelp();
    // Sets or clears the visible flag of a named child, keeping its others.
    void ShowChild(const char* name, bool shown);
    void Listen(bool on);

    bool mUIShown = true;
    bool mHelpShown = false;
    boost::shared_ptr<TSound> mNegativeSound;
    boost::shared_ptr<TSound> mPlaceSound;
    boost::shared_ptr<TSound> mDeleteSound;
    TLuaBindings mBindings;
};
