// The editor window on its screen: set-up, strokes through the window manager, its buttons and toggles, and its Lua globals.
#include "EditorTestSupport.h"
#include "FixtureEngine.h"
#include "ImageFixtures.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/TSettings.h"
#include "editor/Editor.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using editortest::AdminScope;
using editortest::LayoutFile;
using editortest::PointOf;

namespace {

// Every child the editor looks up, the buttons along the top edge (40 by 20
// each, named left to right as listed), away from the board.
const char* const kButtons[] = {
    "editor_help_button",       "editor_delete_button",      "editor_level_up",        "editor_level_down",
    "editor_moveall_up",        "editor_moveall_down",       "editor_moveall_left",    "editor_moveall_right",
    "editor_play_button",       "editor_clear_layer_button", "editor_clear_all_button",
    "editor_clear_antiques_button", "editor_toggle_ui_button",
};

// Builds the Lua source of the dialog that RunEditorScreen registers. The editor finds its
// children by name, so a renamed or dropped child here changes what it can show or hide. The
// buttons stand edge to edge from x = 0, so the third one, editor_level_up, starts at x = 80.
std::string Screen() {
    std::string s = "MakeDialog{ name = 'editor_screen',\n EditorWindow{ name = 'editor', x = 0, y = 0, w = 800, h = 600,\n";
    s += "  Window{ name = 'editor_instructions', x = 200, y = 150, w = 400, h = 300 },\n";
    int x = 0;
    for (const char* name : kButtons) {
        std::string command;
        // Only these three buttons carry a Lua command, each calling a global the editor binds.
        // The others get none, so a press on them has to reach the editor as a button message.
        if (std::string(name) == "editor_help_button")
            command = "command = function() ShowHelp() end, ";
        if (std::string(name) == "editor_delete_button")
            command = "command = function() ToggleDeleteMode() end, ";
        if (std::string(name) == "editor_toggle_ui_button")
            command = "command = function() ToggleUI() end, ";
        // The entry is left open here so that the delete button can still take its label as a
        // child. The trailing commas are legal in a Lua table.
        s += "  Button{ name = '" + std::string(name) + "', x = " + std::to_string(x) + ", y = 0, w = 40, h = 20, " +
             command;
        // DeleteMode tests read this text through the name 'label'. It sits one level below the
        // button, which is why Child searches with a depth of -1 and not among direct children
        // alone.
        if (std::string(name) == "editor_delete_button")
            s += "Text{ name = 'label', x = 0, y = 0, w = 40, h = 20, label = 'editor_delete' }, ";
        s += "},\n";
        x += 40;
    }
    for (const char* name : {"editor_level_up_disabled", "editor_level_down_disabled", "editor_overlay"})
        s += "  Window{ name = '" + std::string(name) + "', x = 0, y = 580, w = 10, h = 10 },\n";
    s += "  Text{ name = 'editor_tilecount_text', x = 600, y = 20, w = 100, h = 20, label = '' },\n";
    s += "  Text{ name = 'editor_layercount_text', x = 700, y = 20, w = 100, h = 20, label = '' },\n";
    // The names come from the editor's own list, so an arrow added there gets its bitmap here as
    // well.
    for (const char* name : Editor::kArrowNames)
        s += "  Bitmap{ name = '" + std::string(name) + "', x = 0, y = 40, image = 'fixture/arrow' },\n";
    return s + " },\n}\n";
}

// The strings the labels are checked against. %1% takes the number, and the layer is written one
// higher than its index: layer 0 reads "Layer 1".
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"editor_tilecount", "Tiles: %1%"}, {"editor_layercount", "Layer %1%"},
    {"editor_paint", "Place tiles"},    {"editor_delete", "Remove tiles"},
};

// What a test body works with. The pointers are borrowed and hold only while the engine runs. The
// editor pointer ends sooner if the body pops the screen, after which only the window manager and
// the platform may be used.
struct Rig {
    TPlatform* platform;
    TWindowManager* wm;
    Editor* editor;

    // Gives null when no window of that name exists below the editor, at any depth.
    TWindow* Child(const char* name) const { return editor->GetChildWindow(str(name), -1); }
    // A missing child counts as not shown, so a false result alone does not prove that the window
    // exists and is hidden.
    bool Shown(const char* name) const { return Child(name) && Child(name)->IsVisible(); }
    // "(none)" marks a child that is missing or is not a text, which keeps it apart from a text
    // whose label is empty.
    std::string Text(const char* name) const {
        TText* text = ZvCast<TText>(Child(name));
        return text ? text->GetText().c_str() : "(none)";
    }
    // Hands one event straight to the window manager, with no pass of the message loop. Strokes on
    // the board act during the event itself, so a test can read the grid right after it. For
    // kExtendedMouse the code tells press (1) from release (0).
    void Send(int32_t type, TPoint p, int code = 1) const {
        TEvent e = wintest::MakeEvent(type, p.x, p.y, code);
        wm->HandleEvent(&e);
    }
    // As a player presses: the pointer gets there first.
    void Down(TPoint p) const {
        Send(TEvent::kMouseMove, p, 0);
        Send(TEvent::kMouseDown, p);
    }
    // Meant for the board. It runs no message pass, so a click on a button needs Press instead.
    void Click(TPoint p) const {
        Down(p);
        Send(TEvent::kMouseUp, p);
    }
    // A click on one of the buttons along the top edge, then the messages it posted.
    void Press(const char* name) const {
        TWindow* button = Child(name);
        // A fatal assertion leaves only this method. The calling test carries on, so the name in
        // the message is what tells a missing button from a later mismatch.
        ASSERT_TRUE(button) << name;
        TRect r;
        // The centre is clicked because neighbouring buttons share their edges: a 40 by 20 button
        // is hit 20 pixels in and 10 down.
        button->GetWindowRect(&r);
        uitest::Click(wm, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The click only posts the button's message. Without these passes the editor would not
        // have acted on it when the test looks at the result.
        uitest::Pass(platform, wm, 2);
    }
    // Assigns the expression to a global and reads that back as text, so results compare as
    // "true", "false" or "nil". A call that returns nothing leaves nil, which lets tests use this
    // for plain calls too. If the chunk fails, the failure is recorded and the text returned is
    // whatever gResult held before.
    std::string Lua(const std::string& expression) const {
        EXPECT_TRUE(uitest::Lua(wm->GetScript(), "gResult = " + expression)) << expression;
        return uitest::Global(wm->GetScript(), "gResult");
    }
    // In the grid 0 is an empty cell, 1 a tile and 7 an antique place. A tile is stored only at
    // its upper left cell, although it covers two columns and two rows.
    int Cell(int layer, int column, int row) const { return editor->GetCell(layer, column, row); }
};

// Opens the screen above with a player of the given name current and the
// files given in the user folder (name below "user:", bytes), then runs body.
void RunEditorScreen(const std::map<std::string, std::string>& userFiles, const std::function<void(Rig&)>& body) {
    // The size is chosen so that three quarters of it are whole numbers: 32 by 24 becomes 24 by
    // 18.
    imgfix::TPngSpec arrow;
    arrow.width = 32;
    arrow.height = 24;
    arrow.pixel = [](int, int, uint16_t* c) { c[0] = 200, c[1] = 150, c[2] = 60, c[3] = 255; };
    // These assets exist before the engine starts. The screen asks for 'fixture/arrow', which is
    // the PNG stored below assets.
    std::map<std::string, std::string> files = {{"assets/strings.xml", zvtest::Sheet(kStrings)},
                                                {"assets/fixture/arrow.png", imgfix::EncodePng(arrow)}};
    zvtest::RunEngine(files, [&](TPlatform* platform, TWindowManager* wm) {
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str("EditorT3st"));
        TPlatform::SetConfig(str("store_metrics"), str("0"));
        TSettings::CreateSettings();
        TSettings::GetInstance()->CreateNewUser(str("Ada"));
        // The files have to be in place before the dialog opens, because the editor loads the
        // layout named in TGame::gCurrentLayoutName during its set-up. They are written after the
        // player is created, as they belong in that player's folder.
        for (const auto& f : userFiles)
            ASSERT_TRUE(zvtest::WriteFile(editortest::UserFilePath(("user:" + f.first).c_str()), f.second));
        // Has to come before the script runs, since the screen is built from window types such as
        // EditorWindow.
        RegisterGameWindowTypes(wm);
        // The text is the same for every run, so it is built on the first one and kept.
        static const std::string kScreen = Screen();
        uitest::AddScreen("assets/editor_test.lua", kScreen);
        // The loop after DoModal keeps the coroutine alive and waiting for messages once the
        // dialog is up.
        ASSERT_TRUE(uitest::StartCoroutine(wm->GetScript(),
                                           "function() DoModal('editor_test.lua') while true do WaitForMessage() end end"));
        // The top modal window is the dialog named editor_screen, and the editor is a child of it.
        // The body is not run unless the cast succeeds.
        Editor* editor = ZvCast<Editor>(wm->GetTopModalWindow()->GetChildWindow(str("editor"), -1));
        ASSERT_TRUE(editor);
        Rig rig{platform, wm, editor};
        body(rig);
        TSettings::DeleteSettings();
    });
    // Both names are static and outlive the engine, so they are emptied for the next test. They
    // are not reset on entry: a test that wants a layout opened sets gCurrentLayoutName just
    // before calling this function.
    TGame::gCurrentLayoutName = str();
    EditorModel::gCurrentLayoutPath = str();
}

TEST(EditorScreen, WithoutALayoutItShowsTheHelpAnEmptyBoardAndLayerOne) {
    // Emptied here too, so the test does not depend on what ran before it.
    TGame::gCurrentLayoutName = str();
    RunEditorScreen({}, [](Rig& rig) {
        EXPECT_TRUE(rig.editor->IsHelpShown());
        EXPECT_TRUE(rig.Shown("editor_instructions"));
        EXPECT_EQ(rig.editor->GetNumTiles(), 0);
        EXPECT_EQ(rig.editor->GetCurrentLayer(), 0);
        EXPECT_EQ(rig.Text("editor_tilecount_text"), "Tiles: 0");
        EXPECT_EQ(rig.Text("editor_layercount_text"), "Layer 1");
        EXPECT_TRUE(rig.Shown("editor_level_up"));
        EXPECT_FALSE(rig.Shown("editor_level_up_disabled"));
        EXPECT_FALSE(rig.Shown("editor_level_down"));
        EXPECT_TRUE(rig.Shown("editor_level_down_disabled"));
        // The arrows keep their pictures at three quarters of their size.
        for (const char* name : Editor::kArrowNames) {
            TImage* arrow = ZvCast<TImage>(rig.Child(name));
            ASSERT_TRUE(arrow) << name;
            EXPECT_TRUE(arrow->GetTexture()) << name;
            // Comparing floats exactly is fine here, because 0.75 has an exact binary form.
            EXPECT_EQ(arrow->GetScale(), 0.75f) << name;
            EXPECT_EQ(arrow->GetWindowWidth(), 24u) << name;
            EXPECT_EQ(arrow->GetWindowHeight(), 18u) << name;
        }
    });
}

TEST(EditorScreen, ALayoutNamedForTheNextRoundOpensOnItsTopLayerWithoutTheHelp) {
    // Three tiles over three layers; the file's own counts are wrong.
    std::string file = LayoutFile("Tower", "01000c04|01010c04|01020c04|");
    // Set before the screen opens and again before the second run below, since RunEditorScreen
    // clears it on its way out.
    TGame::gCurrentLayoutName = str("user:tower.xml");
    RunEditorScreen({{"tower.xml", file}}, [](Rig& rig) {
        // Layers count from 0, so the top one of three is 2 and its text reads "Layer 3".
        EXPECT_EQ(rig.editor->GetCurrentLayer(), 2);
        // The number comes from the tiles read into the grid and not from the counts written in
        // the file.
        EXPECT_EQ(rig.editor->GetNumTiles(), 3);
        EXPECT_EQ(rig.Text("editor_tilecount_text"), "Tiles: 3");
        EXPECT_EQ(rig.Text("editor_layercount_text"), "Layer 3");
        EXPECT_FALSE(rig.editor->IsHelpShown());
        EXPECT_FALSE(rig.Shown("editor_instructions"));
        EXPECT_TRUE(rig.Shown("editor_level_down"));
        EXPECT_EQ(rig.Lua("GetLayoutTitle()"), "Tower");
    });
    // A name that no longer reads leaves the editor empty, with its help.
    TGame::gCurrentLayoutName = str("user:gone.xml");
    // No file is passed, so nothing stands behind user:gone.xml. The failed load must end in the
    // same state as having no layout at all.
    RunEditorScreen({}, [](Rig& rig) {
        EXPECT_EQ(rig.editor->GetNumTiles(), 0);
        EXPECT_TRUE(rig.editor->IsHelpShown());
    });
}

TEST(EditorScreen, TheAdministratorsButtonsShowOnlyWithTheAdminFlag) {
    for (bool admin : {false, true}) {
        // Set before the screen opens, because the buttons are checked as the set-up left them.
        // The scope lasts for the whole run.
        AdminScope scope(admin);
        RunEditorScreen({}, [&](Rig& rig) {
            EXPECT_EQ(rig.Shown("editor_clear_antiques_button"), admin);
            EXPECT_EQ(rig.Shown("editor_toggle_ui_button"), admin);
            // A control: this button shows for players as well, so the two checks above are about
            // the flag and not about buttons in general.
            EXPECT_TRUE(rig.Shown("editor_clear_all_button"));
        });
    }
}

TEST(EditorStrokes, APressAndMovesAlongARowPlaceALineAndTheReleaseEndsIt) {
    RunEditorScreen({}, [](Rig& rig) {
        // The press itself places the first tile at column 10. Each tile is two columns wide, so
        // the move to 11 would overlap it and is refused, while 12 is free again.
        rig.Down(PointOf(0, 10, 6));
        for (int column : {11, 12, 13, 14, 15, 16})
            rig.Send(TEvent::kMouseMove, PointOf(0, column, 6), 0);
        rig.Send(TEvent::kMouseUp, PointOf(0, 16, 6));
        // Tiles end up at columns 10, 12, 14 and 16, with the odd cells between them left at 0.
        for (int column = 10; column <= 16; ++column)
            EXPECT_EQ(rig.Cell(0, column, 6), column % 2 == 0 ? 1 : 0) << column;
        EXPECT_EQ(rig.editor->GetNumTiles(), 4);
        EXPECT_EQ(rig.Text("editor_tilecount_text"), "Tiles: 4");
        // Released, moves place nothing and the buttons take clicks again.
        rig.Send(TEvent::kMouseMove, PointOf(0, 20, 6), 0);
        EXPECT_EQ(rig.Cell(0, 20, 6), 0);
        // Goes through the window manager like any click, so it arrives only if the editor no
        // longer holds on to the mouse after the release.
        rig.Press("editor_level_up");
        EXPECT_EQ(rig.editor->GetCurrentLayer(), 1);
    });
}

TEST(EditorStrokes, TheOtherButtonRemovesWhileItIsHeldAndItsReleaseEndsTheStroke) {
    RunEditorScreen({}, [](Rig& rig) {
        // Lays five tiles, at columns 10, 12, 14, 16 and 18, for the erasing stroke to work on.
        rig.Down(PointOf(0, 10, 6));
        for (int column : {12, 14, 16, 18})
            rig.Send(TEvent::kMouseMove, PointOf(0, column, 6), 0);
        rig.Send(TEvent::kMouseUp, PointOf(0, 18, 6));
        ASSERT_EQ(rig.editor->GetNumTiles(), 5);

        // Pressed on the second tile's right half, dragged over the next two.
        rig.Send(TEvent::kMouseMove, PointOf(0, 13, 6), 0);
        // The press removes at once: cell 13 is the right half of the tile at 12. The next two
        // moves take the tiles at 14 and 16.
        rig.Send(TEvent::kExtendedMouse, PointOf(0, 13, 6), 1);
        rig.Send(TEvent::kMouseMove, PointOf(0, 14, 6), 0);
        rig.Send(TEvent::kMouseMove, PointOf(0, 16, 6), 0);
        rig.Send(TEvent::kExtendedMouse, PointOf(0, 16, 6), 0);
        // Sent after the release. The tile at 18 has to survive it, which shows that the stroke
        // ended.
        rig.Send(TEvent::kMouseMove, PointOf(0, 18, 6), 0);
        EXPECT_EQ(rig.Cell(0, 10, 6), 1);
        EXPECT_EQ(rig.Cell(0, 12, 6), 0);
        EXPECT_EQ(rig.Cell(0, 14, 6), 0);
        EXPECT_EQ(rig.Cell(0, 16, 6), 0);
        EXPECT_EQ(rig.Cell(0, 18, 6), 1);
        // Five tiles less the three passed over leaves those at columns 10 and 18.
        EXPECT_EQ(rig.editor->GetNumTiles(), 2);
        // The erasing stroke is over: the main button places again.
        rig.Click(PointOf(0, 14, 6));
        EXPECT_EQ(rig.Cell(0, 14, 6), 1);
    });
}

// The label tells what the next press of the button would switch to, not the mode in force. While
// the editor places tiles it reads "Remove tiles".
TEST(EditorStrokes, DeleteModeMakesAPressRemoveAndTheButtonNamesTheOtherMode) {
    RunEditorScreen({}, [](Rig& rig) {
        auto click = [&](int column) {
            rig.Click(PointOf(0, column, 6));
        };
        click(10);
        click(12);
        EXPECT_EQ(rig.Text("label"), "Remove tiles");
        rig.Press("editor_delete_button");
        EXPECT_TRUE(rig.editor->IsDeleteMode());
        EXPECT_EQ(rig.Text("label"), "Place tiles");
        click(10);
        // There is no tile at column 16. In delete mode such a click must leave the cell empty,
        // although the same click places a tile once the mode is off again.
        click(16);
        EXPECT_EQ(rig.Cell(0, 10, 6), 0);
        EXPECT_EQ(rig.Cell(0, 16, 6), 0);
        rig.Press("editor_delete_button");
        EXPECT_FALSE(rig.editor->IsDeleteMode());
        EXPECT_EQ(rig.Text("label"), "Remove tiles");
        click(16);
        EXPECT_EQ(rig.Cell(0, 16, 6), 1);
        // The tile at column 12 from the start and the one just placed at 16.
        EXPECT_EQ(rig.editor->GetNumTiles(), 2);
    });
}

TEST(EditorButtons, TheLayerButtonsStopAtTheirLimitsAndSwapForTheirStandIns) {
    // The top is a layer index: a player stops at 4 after four presses from layer 0, an
    // administrator at 6 after six.
    struct Case {
        bool admin;
        int top;
    };
    for (const Case& c : {Case{false, 4}, Case{true, 6}}) {
        AdminScope scope(c.admin);
        RunEditorScreen({}, [&](Rig& rig) {
            for (int i = 0; i < c.top; ++i) {
                // Fatal, because a button that vanished too early could not be pressed, and the
                // layer count checked below would then be wrong for that reason.
                ASSERT_TRUE(rig.Shown("editor_level_up")) << i;
                rig.Press("editor_level_up");
            }
            EXPECT_EQ(rig.editor->GetCurrentLayer(), c.top);
            EXPECT_FALSE(rig.Shown("editor_level_up"));
            EXPECT_TRUE(rig.Shown("editor_level_up_disabled"));
            EXPECT_TRUE(rig.Shown("editor_level_down"));
            EXPECT_EQ(rig.Text("editor_layercount_text"), "Layer " + std::to_string(c.top + 1));
            // The hidden button's message changes nothing at the top.
            rig.wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("editor_level_up"), rig.editor));
            uitest::Pass(rig.platform, rig.wm);
            EXPECT_EQ(rig.editor->GetCurrentLayer(), c.top);
            for (int i = 0; i < c.top; ++i)
                rig.Press("editor_level_down");
            EXPECT_EQ(rig.editor->GetCurrentLayer(), 0);
            EXPECT_FALSE(rig.Shown("editor_level_down"));
            EXPECT_TRUE(rig.Shown("editor_level_down_disabled"));
            rig.wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("editor_level_down"), rig.editor));
            uitest::Pass(rig.platform, rig.wm);
            EXPECT_EQ(rig.editor->GetCurrentLayer(), 0);
        });
    }
}

TEST(EditorButtons, TheMoveButtonsShiftTheCurrentLayer) {
    RunEditorScreen({}, [](Rig& rig) {
        // One tile in the middle of the area, with room to move a step in each direction as a
        // player.
        rig.Click(PointOf(0, 20, 6));
        const struct {
            const char* button;
            // Each row gives the cell after that move, starting from where the one before ended.
            // The moves go round a square, from (20, 6) right, down, left and up to (20, 6) again,
            // so their order matters.
            int column, row;
        } moves[] = {{"editor_moveall_right", 21, 6}, {"editor_moveall_down", 21, 7},
                     {"editor_moveall_left", 20, 7},  {"editor_moveall_up", 20, 6}};
        for (const auto& m : moves) {
            rig.Press(m.button);
            EXPECT_EQ(rig.Cell(0, m.column, m.row), 1) << m.button;
            // The count would show a tile that was copied instead of moved.
            EXPECT_EQ(rig.editor->GetNumTiles(), 1) << m.button;
        }
    });
}

TEST(EditorButtons, TheHelpButtonTogglesThePanelAndABoardPressOrAnyOtherButtonHidesIt) {
    RunEditorScreen({}, [](Rig& rig) {
        // With no layout loaded the help starts open, so the first press of the button closes it.
        ASSERT_TRUE(rig.Shown("editor_instructions"));
        rig.Press("editor_help_button");
        EXPECT_FALSE(rig.Shown("editor_instructions"));
        rig.Press("editor_help_button");
        EXPECT_TRUE(rig.Shown("editor_instructions"));
        EXPECT_EQ(rig.editor->GetChildren().front(), rig.Child("editor_instructions"));
        // A press on the board, through the panel: it hides and the tile goes down.
        rig.Click(PointOf(0, 20, 8));
        EXPECT_FALSE(rig.Shown("editor_instructions"));
        EXPECT_FALSE(rig.editor->IsHelpShown());
        EXPECT_EQ(rig.Cell(0, 20, 8), 1);
        // Each round starts with the panel hidden, so one press of the help button shows it again.
        // The assertion keeps the hiding check from passing on a panel that never opened.
        for (const char* other : {"editor_moveall_left", "editor_play_button", "editor_delete_button"}) {
            rig.Press("editor_help_button");
            ASSERT_TRUE(rig.Shown("editor_instructions")) << other;
            rig.Press(other);
            EXPECT_FALSE(rig.Shown("editor_instructions")) << other;
            EXPECT_FALSE(rig.editor->IsHelpShown()) << other;
        }
    });
}

TEST(EditorButtons, ToggleUIHidesTheEditingButtonsBehindTheOverlayAndBack) {
    // The help button, the clear-antiques button and the toggle itself are not in this list, so
    // the test does not claim that they are hidden.
    const char* editing[] = {"editor_play_button",  "editor_clear_layer_button", "editor_clear_all_button",
                             "editor_delete_button", "editor_level_up",          "editor_level_down",
                             "editor_moveall_up",    "editor_moveall_down",      "editor_moveall_left",
                             "editor_moveall_right"};
    // The toggle button shows only with the admin flag, so without it there would be no button to
    // click.
    AdminScope scope(true);
    RunEditorScreen({}, [&](Rig& rig) {
        EXPECT_FALSE(rig.Shown("editor_overlay"));
        rig.Press("editor_toggle_ui_button");
        EXPECT_FALSE(rig.editor->IsUIShown());
        EXPECT_TRUE(rig.Shown("editor_overlay"));
        for (const char* name : editing)
            EXPECT_FALSE(rig.Shown(name)) << name;
        // This works only if the toggle button stays reachable while the rest is hidden.
        rig.Press("editor_toggle_ui_button");
        EXPECT_TRUE(rig.editor->IsUIShown());
        EXPECT_FALSE(rig.Shown("editor_overlay"));
        // Outright: on layer 0 the level-down button shows beside its stand-in.
        for (const char* name : editing)
            EXPECT_TRUE(rig.Shown(name)) << name;
        EXPECT_TRUE(rig.Shown("editor_level_down_disabled"));
        EXPECT_TRUE(rig.Shown("editor_toggle_ui_button"));
    });
}

TEST(EditorGlobals, EachGlobalReachesItsOperation) {
    AdminScope admin(true);
    RunEditorScreen({}, [](Rig& rig) {
        auto click = [&](int column) {
            rig.Click(PointOf(0, column, 6));
        };
        // No tiles yet. Zero divides by two but still counts as not even, as there is nothing to
        // save.
        EXPECT_EQ(rig.Lua("EvenTiles()"), "false");
        click(20);
        click(22);
        // The calls run in this order and build on each other. Two tiles make the count even,
        // InfoSpecified turns true only after SaveLayoutInfo, and FileExists is asked before
        // SaveLayout writes the file.
        const struct {
            const char* lua;
            const char* result;
        } calls[] = {
            {"EvenTiles()", "true"},
            {"InfoSpecified()", "false"},
            {"SaveLayoutInfo('Bridge', 'Two towers')", "true"},
            {"GetLayoutTitle() .. '/' .. GetLayoutDescription()", "Bridge/Two towers"},
            {"InfoSpecified()", "true"},
            {"FileExists()", "false"},
            {"SaveLayout()", "true"},
            {"SaveEditorMetric(0)", "nil"},
        };
        for (const auto& call : calls)
            EXPECT_EQ(rig.Lua(call.lua), call.result) << call.lua;
        // The path follows from the title: 'Bridge' becomes user:Bridge.xml.
        EXPECT_EQ(std::string(EditorModel::gCurrentLayoutPath.c_str()), "user:Bridge.xml");
        // Emptied first, so that the name found afterwards can only come from SetOurLayout.
        TGame::gCurrentLayoutName = str();
        rig.Lua("SetOurLayout()");
        EXPECT_EQ(std::string(TGame::gCurrentLayoutName.c_str()), "user:Bridge.xml");

        // The administrator's second click marks an antique place.
        click(22);
        // Fatal, because ClearAntiques would prove nothing if the cell held a plain 1 already.
        ASSERT_EQ(rig.Cell(0, 22, 6), 7);
        rig.Lua("ClearAntiques()");
        EXPECT_EQ(rig.Cell(0, 22, 6), 1);
        rig.Press("editor_level_up");
        // Layer 1 is empty and so is the one above it, and clearing an empty layer still returns
        // true. Layer 0 can be cleared afterwards because nothing rests on it.
        EXPECT_EQ(rig.Lua("ClearLayer()"), "true");
        rig.Press("editor_level_down");
        EXPECT_EQ(rig.Lua("ClearLayer()"), "true");
        EXPECT_EQ(rig.editor->GetNumTiles(), 0);
        click(20);
        rig.Lua("ClearAll()");
        EXPECT_EQ(rig.Cell(0, 20, 6), 0);

        rig.Lua("ToggleDeleteMode()");
        EXPECT_TRUE(rig.editor->IsDeleteMode());
        // The help was hidden by the earlier presses on the board, so the first call shows it and
        // the second hides it again.
        rig.Lua("ShowHelp()");
        EXPECT_TRUE(rig.editor->IsHelpShown());
        rig.Lua("ShowHelp()");
        EXPECT_FALSE(rig.editor->IsHelpShown());
        rig.Lua("ToggleUI()");
        EXPECT_FALSE(rig.editor->IsUIShown());
    });
}

// The names looked up by GlobalKinds. The index 14 there and the count of 15 in the test below are
// written by hand, so adding a name means changing both.
const char* const kGlobals[] = {"SaveLayout",   "EvenTiles",        "InfoSpecified",  "FileExists",
                                "ClearAll",     "ClearLayer",       "ClearAntiques",  "ToggleDeleteMode",
                                "ToggleUI",     "SetOurLayout",     "SaveEditorMetric", "ShowHelp",
                                "SaveLayoutInfo", "GetLayoutTitle", "GetLayoutDescription"};

// Whether every global is bound (a function) or every one is nil.
std::string GlobalKinds(const Rig& rig) {
    // Asks Lua for the type of each name and joins the answers with single spaces. The space is
    // left out after the last name, found by comparing its pointer with entry 14.
    std::string kinds;
    for (const char* name : kGlobals)
        kinds += rig.Lua(std::string("type(") + name + ")") + (name == kGlobals[14] ? "" : " ");
    return kinds;
}

// Two editors may exist at once but share one set of globals, which belong to the one that bound
// them last. An editor that goes away must therefore leave alone those that a newer one has taken
// over.
TEST(EditorGlobals, ADestroyedEditorClearsOnlyTheGlobalsStillItsOwnAndAPreviewBindsNone) {
    RunEditorScreen({}, [](Rig& rig) {
        std::string bound, unbound;
        // Fifteen words with a space between them, the same form GlobalKinds returns.
        for (size_t i = 0; i < 15; ++i) {
            bound += std::string(i ? " " : "") + "function";
            unbound += std::string(i ? " " : "") + "nil";
        }
        EXPECT_EQ(GlobalKinds(rig), bound);
        // A preview comes and goes without touching the screen editor's globals.
        delete new Editor(Editor::kPreviewEditor);
        EXPECT_EQ(GlobalKinds(rig), bound);
        // The type says only that a function is bound, not to which editor. Setting a title
        // through Lua and reading it from the screen's editor settles that.
        rig.Lua("SaveLayoutInfo('Screen', 'Its own')");
        EXPECT_EQ(std::string(rig.editor->GetLayoutTitle().c_str()), "Screen");

        // A newer editor takes the globals; the screen's going leaves them to it.
        Editor* newer = new Editor;
        // The popped dialog is destroyed together with its editor by ClearDestroyedWindows. From
        // there on rig.editor must not be used, and GlobalKinds and Lua go through the window
        // manager alone.
        rig.wm->PopModal(str("editor_screen"));
        rig.wm->ClearDestroyedWindows();
        EXPECT_EQ(GlobalKinds(rig), bound);
        rig.Lua("SaveLayoutInfo('Newer', 'Still bound')");
        EXPECT_EQ(std::string(newer->GetLayoutTitle().c_str()), "Newer");
        delete newer;
        // Now the owner of the globals is gone, so all of them are nil and no Lua call can reach a
        // deleted editor.
        EXPECT_EQ(GlobalKinds(rig), unbound);
    });
}

}  // namespace
