// Editor: set-up, drawing the grid, strokes, the buttons' messages, the toggles and the Lua globals.
#include "editor/Editor.h"

#include "app/TSettings.h"
#include "board/TTile.h"
#include "messages/TMessage.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "sound/TSound.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"

#include <cstring>

// Puts the layout editor on screen: it draws the grid, turns mouse events into strokes and button
// messages into layer changes. The editing itself belongs to EditorModel, a base of this window,
// whose hooks here refresh the counters, play sounds and redraw. Lua reaches both through globals
// bound in the constructor and released in the destructor. The current layer ties the parts
// together, as it decides which tiles are drawn, how faded they are and which level buttons show.
ZV_IMPLEMENT_WINDOW(Editor, TWindow)

const char* const Editor::kArrowNames[18] = {
    "editor_level_up_0",      "editor_level_up_1",      "editor_level_up_2",
    "editor_level_down_0",    "editor_level_down_1",    "editor_level_down_2",
    "editor_moveall_up_0",    "editor_moveall_up_1",    "editor_moveall_up_2",
    "editor_moveall_down_0",  "editor_moveall_down_1",  "editor_moveall_down_2",
    "editor_moveall_left_0",  "editor_moveall_left_1",  "editor_moveall_left_2",
    "editor_moveall_right_0", "editor_moveall_right_1", "editor_moveall_right_2",
};

namespace {

// The buttons ToggleUI shows and hides together.
const char* const kEditingButtons[] = {
    "editor_play_button", "editor_clear_layer_button", "editor_clear_all_button", "editor_delete_button",
    "editor_level_up",    "editor_level_down",         "editor_moveall_up",       "editor_moveall_down",
    "editor_moveall_left", "editor_moveall_right",
};

boost::shared_ptr<TTexture> TileBody(const char* name) {
    return TTexture::Get(str::getFormatted("%s/%s", TTile::mTileFolder, name), 0);
}

boost::shared_ptr<TSound> EditorSound(const char* name) {
    return TSound::Get(str(name), true, TSettings::kEffectSoundTypeAlso);
}

// The string-table text of a key, with an optional first argument.
str Text(const char* key, str argument = str()) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a string table the key itself is returned, so a label shows its key instead of going
    // blank.
    return table ? table->GetString(str(key), argument) : str(key);
}

}  // namespace

Editor::Editor(EUse use) {
    mTileTexture = TileBody(TTile::mTileOffName);
    mAntiqueTexture = TileBody(TTile::mTileAntiqueName);
    // A preview needs only the two tile textures. It stops before the sounds and the Lua globals,
    // so creating one does not rebind the names an open editor has registered.
    if (use == kPreviewEditor)
        return;
    mNegativeSound = EditorSound("audio/sfx/negative.ogg");
    mPlaceSound = EditorSound("audio/sfx/editor_place.ogg");
    mDeleteSound = EditorSound("audio/sfx/editor_delete.ogg");
    TWindowManager* manager = TWindowManager::GetInstance();
    lua_State* L = manager && manager->GetScript() ? manager->GetScript()->GetState() : nullptr;
    if (!L)
        return;
    // The model's methods are bound through a pointer of their own class, so that object and
    // member pointer agree in type.
    EditorModel* model = this;
    mBindings.Bind(L, {
        {"SaveLayout", LPCD::Method(model, &EditorModel::SaveLayout)},
        {"EvenTiles", LPCD::Method(model, &EditorModel::EvenTiles)},
        {"InfoSpecified", LPCD::Method(model, &EditorModel::InfoSpecified)},
        {"FileExists", LPCD::Method(model, &EditorModel::FileExists)},
        {"ClearAll", LPCD::Method(model, &EditorModel::ClearAll)},
        {"ClearLayer", LPCD::Method(model, &EditorModel::ClearLayer)},
        {"ClearAntiques", LPCD::Method(model, &EditorModel::ClearAntiques)},
        {"ToggleDeleteMode", LPCD::Method(this, &Editor::ToggleDeleteMode)},
        {"ToggleUI", LPCD::Method(this, &Editor::ToggleUI)},
        {"SetOurLayout", LPCD::Function(&EditorModel::SetCurrentLayout)},
        {"SaveEditorMetric", LPCD::Function(&EditorModel::SaveEditorMetric)},
        {"ShowHelp", LPCD::Method(this, &Editor::ShowHelp)},
        {"SaveLayoutInfo", LPCD::Method(model, &EditorModel::SaveLayoutInfo)},
        {"GetLayoutTitle", LPCD::Method(model, &EditorModel::GetLayoutTitle)},
        {"GetLayoutDescription", LPCD::Method(model, &EditorModel::GetLayoutDescription)},
    });
}

// The bindings go first (their member's destructor), before anything a
// global could still reach.
Editor::~Editor() {
    // Called by hand because members are destroyed only after this body has run; the globals are
    // thus gone before the listener is removed.
    mBindings.Unbind();
    // The window may be destroyed in mid-stroke, while it still listens; the manager must not keep
    // a pointer to it.
    Listen(false);
}

void Editor::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    ClearAll();
    ShowHelp();
    DisplayTutorial(str("tutorial_discover_editor_initial"));
    // ShowHelp is a toggle, so the second call undoes the first: opening an existing layout puts
    // the help back to the state it had before.
    if (TGame::gCurrentLayoutName.length() && OpenLayout(TGame::gCurrentLayoutName))
        ShowHelp();
    ShowChild("editor_overlay", !mUIShown);
    if (!IsAdmin()) {
        ShowChild("editor_clear_antiques_button", false);
        ShowChild("editor_toggle_ui_button", false);
    }
    for (const char* name : kArrowNames)
        if (TImage* arrow = ZvCast<TImage>(GetChildWindow(str(name), -1)))
            arrow->SetTexture(arrow->GetTexture(), 0.75f);
}

// Drawing.

void Editor::Draw() {
    // Layers above the current one are left out, so they cannot cover the cells being edited.
    DrawTiles(mGrid, true, true);
}

void Editor::DrawTiles(const LayoutGrid& grid, bool dim, bool upToCurrent) {
    TRenderer* renderer = TRenderer::GetInstance();
    // The 2D pass is ended below only if it was begun here, so a caller that is already in one
    // finds it still open.
    bool opened = !renderer->In2d() && renderer->Begin2d();
    int last = upToCurrent ? mCurrentLayer : kGridLayers - 1;
    // The board's order: each layer along its diagonals from the top right,
    // so a tile overlaps the edges of those drawn before it. A diagonal that
    // starts below the grid is entered where it crosses the bottom row.
    for (int layer = 0; layer <= last; ++layer)
        for (int d = 0; d < kGridColumns + 2 * kGridRows + 6; ++d) {
            // On a grid of 5 columns and 4 rows, d = 5 would start at column 4, row 5, below the
            // grid. Two steps up the diagonal it enters at column 2, row 3, then visits column 1,
            // row 2 and column 0, row 1. Once d is so large that the starting column is negative,
            // the walk below does nothing, so the generous upper bound of d is harmless.
            int column = kGridColumns - 1;
            int row = d;
            if (row >= kGridRows) {
                column -= row - (kGridRows - 1);
                row = kGridRows - 1;
            }
            for (; column >= 0 && row >= 0; --column, --row)
                if (grid[layer][column][row] != 0)
                    DrawTile(grid, layer, column, row, dim);
        }
    if (opened)
        renderer->End2d();
}

// Column 1, row 1 on layer 0 lies 23 + 20 = 43 right of the board's corner and 32 + 28 = 60 below
// it. Column 0, row 0 on layer 1 lies at 23 + 6 = 29 and 32 - 7 = 25. Replacing the division by a
// right shift would round -15 / 2 to -8 and raise that tile by a pixel.
TPoint Editor::TileCentre(int layer, int column, int row) const {
    // Half-pixel steps: 20.5 a column, 28.5 a row; each layer 6.5 right and
    // 7.5 up. The division truncates toward zero, as the board's does.
    return TPoint(mBoardRect.left + 23 + (41 * column + 13 * layer) / 2,
                  mBoardRect.top + 32 + (57 * row - 15 * layer) / 2);
}

void Editor::DrawTile(const LayoutGrid& grid, int layer, int column, int row, bool dim) {
    if (layer < 0 || layer >= kGridLayers || column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows)
        return;
    signed char cell = grid[layer][column][row];
    if (cell == 0)
        return;
    // Only the value 7 picks the antique body; any other filled cell gets the plain one.
    const boost::shared_ptr<TTexture>& body = cell == 7 ? mAntiqueTexture : mTileTexture;
    if (!body)
        return;
    float opacity = 1.0f;
    // With layer 3 current, layer 2 is drawn at 0.75 and layers 0 and 1 at 0.5, so the layer
    // directly beneath stands out as the support for new tiles.
    if (dim && layer != mCurrentLayer)
        opacity = layer == mCurrentLayer - 1 ? 0.75f : 0.5f;
    TPoint centre = TileCentre(layer, column, row);
    body->DrawSprite(float(centre.x), float(centre.y), opacity, 1.0f, 0, 0);
}

// The seams of the model.

void Editor::UpdateChildren() {
    if (TText* text = ZvCast<TText>(GetChildWindow(str("editor_tilecount_text"), -1)))
        text->SetText(Text("editor_tilecount", str::getFormatted("%d", mNumTiles)));
    // Layers count from 0 in the code and from 1 on screen.
    if (TText* text = ZvCast<TText>(GetChildWindow(str("editor_layercount_text"), -1)))
        text->SetText(Text("editor_layercount", str::getFormatted("%d", mCurrentLayer + 1)));
    // Each level button has a disabled twin in a separate window. The two get opposite flags, so
    // exactly one of them is visible at either end of the range.
    bool up = mCurrentLayer < TopLayer();
    ShowChild("editor_level_up", up);
    ShowChild("editor_level_up_disabled", !up);
    bool down = mCurrentLayer > 0;
    ShowChild("editor_level_down", down);
    ShowChild("editor_level_down_disabled", !down);
}

void Editor::PlayEditorSound(EEditorSound sound) {
    // Any value other than the place and delete sounds falls through to the negative sound.
    const boost::shared_ptr<TSound>& which =
        sound == kPlaceSound ? mPlaceSound : sound == kDeleteSound ? mDeleteSound : mNegativeSound;
    // A sound that did not load is simply not heard.
    if (which)
        which->Play(false);
    if (sound == kPlaceSound)
        DisplayTutorial(str(mCurrentLayer == 0 ? "tutorial_discover_editor_move" : "tutorial_discover_editor_delete"));
    else if (sound == kDeleteSound)
        DisplayTutorial(str("tutorial_discover_editor_save"));
}

void Editor::RedrawBoard() {
    TWindowManager::RedrawScreen();
}

// The toggles.

void Editor::ToggleDeleteMode() {
    mDeleteMode = !mDeleteMode;
    // The label names the mode the next press switches to, so it offers painting while deleting is
    // on.
    if (TButton* button = ZvCast<TButton>(GetChildWindow(str("editor_delete_button"), -1)))
        button->SetLabel(Text(mDeleteMode ? "editor_paint" : "editor_delete"));
}

void Editor::ToggleUI() {
    mUIShown = !mUIShown;
    ShowChild("editor_overlay", !mUIShown);
    for (const char* name : kEditingButtons)
        ShowChild(name, mUIShown);
}

void Editor::ShowHelp() {
    TWindow* help = GetChildWindow(str("editor_instructions"), -1);
    // The help is brought to the front only when it is about to open; mHelpShown still holds the
    // old state until it is flipped below.
    if (help && !mHelpShown)
        help->SetWindowDepth(kDepthFront);
    ShowChild("editor_instructions", !mHelpShown);
    mHelpShown = !mHelpShown;
    RedrawBoard();
}

// Unlike ShowHelp this only ever closes, so mouse and message handlers can call it freely. The
// redraw is skipped when the help was not open.
void Editor::HideHelp() {
    ShowChild("editor_instructions", false);
    if (!mHelpShown)
        return;
    mHelpShown = false;
    RedrawBoard();
}

bool Editor::DisplayTutorial(str) {
    return false;
}

void Editor::ShowChild(const char* name, bool shown) {
    TWindow* child = GetChildWindow(str(name), -1);
    if (!child)
        return;
    uint32_t flags = child->GetFlags();
    // Only the visible bit changes; the child's other flags are kept.
    child->SetFlags(shown ? flags | kVisible : flags & ~uint32_t(kVisible));
    // A button hidden under the pointer (level up on reaching the top) must
    // not keep the pointer captured while it cannot be seen.
    if (!shown)
        if (TButton* button = ZvCast<TButton>(child))
            button->OnMouseLeave();
}

// Mouse and buttons.

void Editor::Listen(bool on) {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return;
    if (on)
        manager->AddMouseListener(this);
    else
        manager->RemoveMouseListener(this);
}

// The window listens from the press to the release, so moves reach ContinueStroke only while a
// stroke is under way.
bool Editor::OnMouseDown(const TPoint& point) {
    HideHelp();
    Listen(true);
    BeginStroke(point);
    return true;
}

bool Editor::OnExtendedMouseEvent(const TPoint& point, TMouseCodes::ExtendedMouseEvents event) {
    HideHelp();
    // Event 1 starts an erasing stroke and event 0 ends it; any other event just closes the help.
    if (event == 1) {
        Listen(true);
        BeginErasingStroke(point);
    } else if (event == 0) {
        EndErasingStroke();
        Listen(false);
    }
    return true;
}

bool Editor::OnMouseUp(const TPoint&) {
    EndStroke();
    Listen(false);
    return true;
}

bool Editor::OnMouseMove(const TPoint& point) {
    ContinueStroke(point);
    RedrawBoard();
    return true;
}

bool Editor::OnMessage(TMessage* message) {
    const str& name = message->GetName();
    // The help button is exempt because ShowHelp toggles: closing the help here first would make a
    // following toggle open it again.
    if (name != str("editor_help_button"))
        HideHelp();
    // Messages of other types have still closed the help above and are reported as handled.
    if (message->GetType() != TMessage::kButtonPress)
        return true;
    if (name == str("editor_level_up")) {
        LayerUp();
    } else if (name == str("editor_level_down")) {
        LayerDown();
    } else {
        // Rows grow downwards on screen, as TileCentre adds to the top edge for each row, so
        // moving up is a dy of -1.
        static const struct {
            const char* name;
            int dx, dy;
        } kMoves[] = {{"editor_moveall_up", 0, -1},
                      {"editor_moveall_down", 0, 1},
                      {"editor_moveall_left", -1, 0},
                      {"editor_moveall_right", 1, 0}};
        // The name is tested first, so MoveLayer runs only for the button pressed, and the
        // tutorial call follows only a move that succeeded.
        for (const auto& move : kMoves)
            if (name == str(move.name) && MoveLayer(move.dx, move.dy))
                DisplayTutorial(str("tutorial_discover_editor_layer"));
    }
    return true;
}
