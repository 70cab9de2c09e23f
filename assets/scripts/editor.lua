-- The layout editor: the workbench and its mat, where the editor window draws the layout; the tool rail at the left and the actions below.
--
-- The editor window answers every message itself, so the actions of this
-- script are button commands; the layer and move buttons carry none, the
-- window acts on their presses. Nothing that takes clicks lies on the mat
-- except the help panel, which lets them through to the window.

local kInk = Color(46, 30, 20)
local kPaper = Color(252, 246, 228)

local function Caption(name, x, y, w, h, key, size, colour, face)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = kHAlignCenter + kVAlignCenter,
    font = { face or "fonts/rosewood_fill.mvec", size, colour }, label = key }
end

local function Notice(body, title)
  DisplayDialog{ "scripts/ok.lua", body = body, title = title }
end

-- Three chevrons on a plate, the leading one first: dir names the pictures,
-- at the positions given for 0, 1 and 2 (their size at three quarters).
local function Chevrons(prefix, dir, places, scale)
  local t = {}
  for i = 0, 2 do
    local name = prefix and (prefix .. "_" .. i) or nil
    local suffix = prefix and tostring(i) or "off"
    t[i + 1] = Bitmap{ name = name, x = places[i + 1][1], y = places[i + 1][2],
      image = "gfx/editor_chevron_" .. dir .. "_" .. suffix, scale = scale }
  end
  return t
end

local kUpPlaces = { { 19, 8 }, { 19, 16 }, { 19, 24 } }
local kDownPlaces = { { 19, 24 }, { 19, 16 }, { 19, 8 } }
local kLeftPlaces = { { 14, 13 }, { 22, 13 }, { 30, 13 } }
local kRightPlaces = { { 30, 13 }, { 22, 13 }, { 14, 13 } }

-- A plain arrow button (the editor acts on its press), its chevrons on it.
local function Arrow(name, x, y, dir, places)
  local c = Chevrons(name, dir, places)
  return Button{ name = name, x = x, y = y,
    graphics = { "buttons/editor_arrow_up", "buttons/editor_arrow_down", "buttons/editor_arrow_over" },
    c[1], c[2], c[3] }
end

-- What shows in a layer button's place at the top or bottom layer.
local function StandIn(name, x, y, dir, places)
  local c = Chevrons(nil, dir, places, 0.75)
  return Bitmap{ name = name, x = x, y = y, image = "buttons/editor_arrow_disabled", c[1], c[2], c[3] }
end

local function Action(name, x, key, look, command)
  local plate = "buttons/editor_action" .. (look or "")
  return Button{ name = name, x = x, y = 540, command = command,
    graphics = { plate .. "_up", plate .. "_down", plate .. "_over" },
    Caption("label", 0, 0, 112, 40, key, 20, look and kPaper or kInk) }
end

local function Tool(name, y, key, command)
  return Button{ name = name, x = 8, y = y, command = command,
    graphics = { "buttons/editor_tool_up", "buttons/editor_tool_down", "buttons/editor_tool_over" },
    Caption("label", 0, 0, 164, 40, key, 19, kPaper) }
end

-- The save: an even count, a title and a description, the player's word
-- before another layout of that title is replaced. True once written.
local function SaveThePattern()
  if not EvenTiles() then
    Notice("editor_odd_body", "editor_odd_title")
    return false
  end
  if DoModal("scripts/layoutinfo.lua") ~= "ok" then
    return false
  end
  if not InfoSpecified() then
    Notice("editor_info_body", "editor_info_title")
    return false
  end
  if FileExists() then
    local answer = DisplayDialog{ "scripts/yesno.lua", body = "editor_taken_body", title = "editor_taken_title" }
    if answer ~= "yesno_yes" then
      return false
    end
  end
  if not SaveLayout() then
    Notice("editor_failed_body", "editor_failed_title")
    return false
  end
  SaveEditorMetric(0)
  return true
end

MakeDialog{
  name = "editor",
  Bitmap{ name = "editor_background", x = 0, y = 0, image = "backgrounds/editor" },
  EditorWindow{ name = "editor_window", x = 0, y = 0, w = 800, h = 600,
    -- the tool rail
    Caption("editor_title_text", 8, 12, 164, 40, "editor_title", 24, kPaper, "fonts/title.mvec"),
    Bitmap{ name = "editor_tilecount_plate", x = 8, y = 62, image = "panels/editor_counter",
      Caption("editor_tilecount_text", 0, 0, 164, 44, "", 20, kInk) },
    StandIn("editor_level_up_disabled", 61, 122, "up", kUpPlaces),
    Arrow("editor_level_up", 61, 122, "up", kUpPlaces),
    Bitmap{ name = "editor_layercount_plate", x = 8, y = 172, image = "panels/editor_counter",
      Caption("editor_layercount_text", 0, 0, 164, 44, "", 20, kInk) },
    StandIn("editor_level_down_disabled", 61, 222, "down", kDownPlaces),
    Arrow("editor_level_down", 61, 222, "down", kDownPlaces),
    Caption("editor_move_text", 8, 278, 164, 26, "editor_move_caption", 17, kPaper),
    Arrow("editor_moveall_up", 61, 308, "up", kUpPlaces),
    Arrow("editor_moveall_left", 4, 356, "left", kLeftPlaces),
    Arrow("editor_moveall_right", 118, 356, "right", kRightPlaces),
    Arrow("editor_moveall_down", 61, 404, "down", kDownPlaces),
    Tool("editor_delete_button", 470, "editor_delete", function() ToggleDeleteMode() end),
    Tool("editor_help_button", 520, "editor_help", function() ShowHelp() end),
    -- the administrators' tools, above the mat
    Button{ name = "editor_clear_antiques_button", x = 196, y = 28,
      graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" },
      command = function() ClearAntiques() end,
      Caption("label", 0, 0, 110, 36, "editor_clear_antiques", 17, kPaper) },
    Button{ name = "editor_toggle_ui_button", x = 316, y = 28,
      graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" },
      command = function() ToggleUI() end,
      Caption("label", 0, 0, 110, 36, "editor_toggle_ui", 17, kPaper) },
    -- the actions below the mat
    Action("editor_back_button", 196, "editor_back", "_wood", function() CloseWindow() end),
    Action("editor_clear_layer_button", 318, "editor_clear_layer", "_wood", function()
      if not ClearLayer() then
        Notice("editor_layer_body", "editor_layer_title")
      end
    end),
    Action("editor_clear_all_button", 440, "editor_clear_all", "_wood", function() ClearAll() end),
    Action("editor_save_button", 562, "editor_save", nil, function() SaveThePattern() end),
    Action("editor_play_button", 684, "editor_play", nil, function()
      if SaveThePattern() then
        SetOurLayout()
        SetCurrentGameMode(3)
        DoModal("scripts/game.lua")
      end
    end),
    -- over everything while the administrators' view hides the tools
    Bitmap{ name = "editor_overlay", x = 0, y = 0, image = "gfx/editor_overlay" },
    -- the help panel, over the mat; clicks pass through it to the mat
    Bitmap{ name = "editor_instructions", x = 192, y = 130, image = "panels/editor_help",
      Caption("editor_help_title_text", 40, 34, 520, 44, "editor_help_title", 28, Color(74, 44, 22), "fonts/title.mvec"),
      Text{ name = "editor_help_body_text", x = 56, y = 92, w = 488, h = 210, flags = kHAlignLeft + kVAlignTop,
        font = { "fonts/default.mvec", 18, Color(52, 36, 24) }, label = "editor_help_body" },
    },
  },
}
