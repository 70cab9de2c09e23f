-- The help book: four pages on pairs and free tiles, sets and the drawer, antiques and the adventure, hints, shuffles and appraisals.
--
-- The HelpWindow shows one page's children at a time (each page child is
-- shown and hidden by its flags alone, so none is given other flags) and
-- keeps the arrows and the page number in step through Next() and
-- Previous(). The pictures are small cards of the game's own tiles and
-- buttons, each a child of its page's picture, so they come and go with it.

local kInk = Color(46, 30, 20)
local kTitleInk = Color(74, 44, 22)
local kLabelOnGreen = Color(252, 246, 228)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"
local kBodyFont = "fonts/default.mvec"

local kLeft, kRight, kColumn = 80, 420, 300

local function Title(name, x, y)
  return Text{ name = name, x = x, y = y, w = kColumn, h = 32, flags = kHAlignLeft + kVAlignCenter,
    font = { kTitleFont, 26, kTitleInk }, label = name }
end

local function Body(name, x, y, h)
  return Text{ name = name, x = x, y = y, w = kColumn, h = h, flags = kHAlignLeft + kVAlignTop,
    font = { kBodyFont, 16, kInk }, label = name }
end

-- A tile as the board draws it: its body, the face on the body's raised top.
local function Tile(x, y, face, body)
  return Bitmap{ x = x, y = y, image = "tiles/blank/" .. (body or "tile_off"),
    Bitmap{ x = 6, y = 0, image = "tiles/" .. face .. "_md" } }
end

-- A slot of the set drawer, and the tile resting in it.
local function Pocket(x, y, face)
  local pocket = { x = x, y = y, image = "gfx/set_drawer_slot" }
  if face then
    table.insert(pocket, Tile(5, 4, face))
  end
  return Bitmap(pocket)
end

local function Mark(x, y, free)
  return Bitmap{ x = x, y = y, image = free and "gfx/help_mark_free_up" or "gfx/help_mark_blocked_up" }
end

-- A picture card at (x, y) holding the given pieces.
local function Card(name, x, y, image, pieces)
  local card = { name = name, x = x, y = y, image = image or "panels/help_picture" }
  for _, piece in ipairs(pieces) do
    table.insert(card, piece)
  end
  return Bitmap(card)
end

-- A button of the game screen with its label, the label copied as the game
-- shows it. The window turns two of them about their top left corner, as the
-- game does; lift moves the label so that it sits in the middle once turned.
local function GameButton(x, y, labelName, label, lift)
  return Bitmap{ x = x, y = y, image = "buttons/game_hint_up",
    Text{ name = labelName, x = 0, y = 6 + lift, w = 110, h = 34, flags = kHAlignCenter + kVAlignCenter,
      font = { kSerifFont, 20, kLabelOnGreen }, label = label } }
end

local function Arrow(name, x, direction, command)
  local image = "buttons/arrow_" .. direction
  return Button{ name = name, x = x, y = 500, command = command,
    graphics = { image .. "_up", image .. "_down", image .. "_over" } }
end

MakeDialog{
  name = "help",
  HelpWindow{ name = "help_window", x = 0, y = 0, w = 800, h = 600, rfadeup = true,
    Bitmap{ name = "help_frame", x = 40, y = 20, image = "panels/help",
      Text{ name = "help_title_text", x = 160, y = 30, w = 400, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { kTitleFont, 34, kTitleInk }, label = "help_title" },
    },

    -- Page 1: pairs and free tiles.
    Title("help_page1_title1", kLeft, 100),
    Body("help_page1_body1", kLeft, 136, 84),
    Card("help_page1_image1", kLeft + 30, 222, nil, {
      Tile(52, 20, "common/clock/clock6"), Mark(107, 43, true), Tile(141, 20, "common/clock/clock6") }),
    Title("help_page1_title2_1", kLeft, 346),
    Body("help_page1_body2", kLeft, 382, 100),
    Title("help_page1_title2_2", kRight, 100),
    Card("help_page1_image2", kRight + 30, 136, nil, {
      Tile(56, 8, "common/teapot/teapot2"), Tile(96, 8, "common/book/book2"), Tile(136, 8, "common/bell/bell2"),
      Mark(66, 76, true), Mark(106, 76, false), Mark(146, 76, true) }),
    Body("help_page1_body3", kRight, 254, 64),
    Card("help_page1_image3", kRight + 30, 322, nil, {
      Tile(86, 28, "common/camera/camera1"), Tile(112, 20, "common/coin/coin2"),
      Mark(50, 62, false), Mark(166, 16, true) }),
    Body("help_page1_body4", kRight, 440, 48),

    -- Page 2: sets and the drawer.
    Title("help_page2_title1", kLeft, 130),
    Body("help_page2_body1", kLeft, 166, 120),
    Card("help_page2_image1", kLeft + 30, 300, nil, {
      Tile(36, 24, "common/clock/clock1"), Tile(76, 24, "common/clock/clock5"),
      Tile(116, 24, "common/clock/clock6"), Tile(156, 24, "common/clock/clock7") }),
    Title("help_page2_title2", kRight, 130),
    Body("help_page2_body2", kRight, 166, 120),
    Card("help_page2_image2", kRight + 22, 306, "panels/help_drawer", {
      Pocket(12, 11, "common/teapot/teapot2"), Pocket(71, 11, "common/teapot/teapot4"),
      Pocket(130, 11, "common/teapot/teapot5"), Pocket(189, 11) }),

    -- Page 3: antiques and the adventure.
    Title("help_page3_title1", kLeft, 130),
    Body("help_page3_body1", kLeft, 166, 130),
    Card("help_page3_image1", kLeft + 30, 310, nil, {
      Tile(52, 20, "treasure/clock/clock2", "tile_antique"), Mark(107, 43, true),
      Tile(141, 20, "treasure/clock/clock2", "tile_antique") }),
    Title("help_page3_title2", kRight, 130),
    Body("help_page3_body2", kRight, 166, 130),
    Card("help_page3_image2", kRight + 30, 310, nil, {
      Tile(52, 20, "unclejarvo/unclejarvo", "tile_jarvo"), Mark(107, 43, true),
      Tile(141, 20, "unclejarvo/unclejarvo", "tile_jarvo") }),

    -- Page 4: hints, shuffles and appraisals.
    Title("help_page4_title1_1", kLeft, 110),
    Body("help_page4_body1", kLeft, 146, 70),
    Title("help_page4_title1_2", kLeft, 222),
    Body("help_page4_body2", kLeft, 258, 70),
    Title("help_page4_title2", kRight, 110),
    Body("help_page4_body3", kRight, 146, 120),
    Card("help_page4_image1", 265, 340, "panels/help_buttons", {
      GameButton(18, 18, "game_hint_button_text_up", "help_hint_label", 5),
      GameButton(142, 18, "game_shuffle_button_text_up", "help_shuffle_label", -3),
      GameButton(80, 82, "game_appraisal_button_text_up", "help_appraisal_label", 0) }),

    Arrow("help_prev_button", 86, "left", function() Previous() end),
    Text{ name = "help_page_label", x = 290, y = 500, w = 90, h = 40, flags = kHAlignRight + kVAlignCenter,
      font = { kSerifFont, 20, kInk }, label = "help_page" },
    Text{ name = "help_pagenumber_text", x = 384, y = 500, w = 32, h = 40, flags = kHAlignCenter + kVAlignCenter,
      font = { kSerifFont, 24, kInk }, label = "#1" },
    Text{ name = "help_page_of_label", x = 420, y = 500, w = 90, h = 40, flags = kHAlignLeft + kVAlignCenter,
      font = { kSerifFont, 20, kInk }, label = "help_page_of" },
    Arrow("help_next_button", 674, "right", function() Next() end),

    Button{ name = "help_close", x = 690, y = 38,
      graphics = { "buttons/close_up", "buttons/close_down", "buttons/close_over" },
      command = function() FadeDown("CloseWindow('help_close')") end },
  },
}
