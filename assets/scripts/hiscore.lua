-- The score screen: the local table of a game mode, or an online table, with the buttons to switch, page and submit.
--
-- The HiscoreWindow finds its children by name and keeps their texts and
-- visibility; this script lays them out and keeps its own buttons in step
-- through UpdateButtons(), which the window calls whenever its state changes.
-- The window acts on the presses of the buttons inside it ("submit", which
-- opens the submission dialog, included); the script sees them afterwards
-- and leaves them be. "hiscore_about" opens the information popup.

local kInk = Color(46, 30, 20)
local kSoftInk = Color(92, 68, 48)
local kRed = Color(124, 28, 36)
local kLabelOnBrass = Color(46, 30, 20)
local kLabelOnWood = Color(252, 246, 228)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"
local kBodyFont = "fonts/default.mvec"

-- Called from the window's set-up too, before every button exists: a
-- missing window is simply not found.
function UpdateButtons()
  local state = GetState()
  local online = not IsEnabled('hiscorelocal')
  local fetching = state == 1 or state == 2
  EnableWindow('view', online and (state == 0 or state == 5))
  EnableWindow('viewlocal', online and state ~= 0)
  EnableWindow('submit', online and not fetching and ScoreAvailable())
  -- The window takes mode presses only while a table is shown.
  local modes = state == 0 or state == 4
  EnableWindow('gamemodeleft', modes)
  EnableWindow('gamemoderight', modes)
  local tables = online and state ~= 0
  EnableWindow('categoryleft', tables)
  EnableWindow('categoryright', tables)
end

local function Label(name, x, y, w, h, font, size, colour, flags, label)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or kHAlignCenter + kVAlignCenter,
    font = { font, size, colour }, label = label or "" }
end

local function Arrow(name, x, y, direction)
  local image = "buttons/small_arrow_" .. direction
  return Button{ name = name, x = x, y = y,
    graphics = { image .. "_up", image .. "_down", image .. "_over" } }
end

local kWood = { graphics = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" },
  colour = kLabelOnWood }
local kBrass = { graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
  colour = kLabelOnBrass }

-- A closing button closes the screen itself.
local function PlateButton(name, x, y, plate, label, closes)
  return Button{ name = name, x = x, y = y, close = closes, graphics = plate.graphics,
    Label(name .. "_label", 0, 0, 160, 44, kSerifFont, 20, plate.colour, nil, label),
  }
end

-- The ledger: headers, the mode, column names and ten rows.
local ledger = { name = "leftpanel", x = 20, y = 96, image = "panels/hiscore_table",
  Label("local", 20, 22, 400, 36, kTitleFont, 26, kInk, nil, "hiscore_local"),
  Label("global", 20, 22, 400, 36, kTitleFont, 26, kInk, nil, "hiscore_global"),
  Label("topplayers", 20, 22, 400, 36, kTitleFont, 26, kInk, nil, "hiscore_topplayers"),
  Arrow("gamemodeleft", 60, 62, "left"),
  Label("gamemode", 96, 60, 248, 36, kSerifFont, 22, kInk),
  Arrow("gamemoderight", 348, 62, "right"),
  Label("hiscore_rankhead", 16, 100, 52, 20, kBodyFont, 13, kSoftInk, kHAlignRight + kVAlignCenter, "hiscore_rankhead"),
  Label("hiscore_namehead", 100, 100, 180, 20, kBodyFont, 13, kSoftInk, kHAlignLeft + kVAlignCenter, "hiscore_namehead"),
  Label("hiscore_scorehead", 276, 100, 128, 20, kBodyFont, 13, kSoftInk, kHAlignRight + kVAlignCenter, "hiscore_scorehead"),
}
for i = 1, 10 do
  local y = 124 + (i - 1) * 30
  table.insert(ledger, Label(tostring(i), 16, y, 52, 28, kSerifFont, 18, kInk, kHAlignRight + kVAlignCenter))
  table.insert(ledger, Bitmap{ name = "p1_" .. i, x = 76, y = y + 3, image = "gfx/hiscore_player" })
  table.insert(ledger, Label("name" .. i, 100, y, 190, 28, kBodyFont, 17, kInk, kHAlignLeft + kVAlignCenter))
  table.insert(ledger, Label("score" .. i, 276, y, 132, 28, kSerifFont, 18, kInk, kHAlignRight + kVAlignCenter))
end

MakeDialog{
  name = "hiscore",
  HiscoreWindow{ name = "hiscore_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "hiscore_background", x = 0, y = 0, image = "backgrounds/hiscore" },
    Bitmap{ name = "hiscore_plaque", x = 200, y = 6, image = "panels/title_plaque",
      Label("hiscore_title", 0, 0, 400, 84, kTitleFont, 40, kInk, nil, "hiscore_title"),
    },
    Bitmap(ledger),

    -- Beside the local table while online tables can be reached.
    Bitmap{ name = "rightpanel", x = 480, y = 96, image = "panels/hiscore_info",
      Label("hiscore_online_title", 20, 22, 260, 36, kTitleFont, 24, kInk, nil, "hiscore_online_title"),
      Label("info", 30, 70, 240, 150, kBodyFont, 16, kInk, kHAlignLeft + kVAlignTop, "hiscore_info"),
      -- More about sending scores and the medals, in the information popup.
      Button{ name = "hiscore_about", x = 95, y = 150, command = function() DoModal("scripts/hiscoreinfo.lua") end,
        graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" },
        Label("hiscore_about_label", 0, 0, 110, 36, kSerifFont, 18, kLabelOnWood, nil, "hiscore_about"),
      },
      Label("eligibleasterisk", 30, 226, 16, 24, kSerifFont, 22, kRed, kHAlignLeft + kVAlignTop, "hiscore_asterisk"),
      Label("eligible", 48, 228, 222, 70, kBodyFont, 16, kRed, kHAlignLeft + kVAlignTop, "hiscore_eligible"),
      Bitmap{ name = "hiscore_trophy", x = 102, y = 300, image = "gfx/trophy" },
    },
    -- Beside an online table, and the local table when scores stay local.
    Bitmap{ name = "rightpanelsmall", x = 600, y = 96, image = "panels/hiscore_status",
      Label("category", 20, 22, 140, 44, kSerifFont, 20, kInk),
      Arrow("categoryleft", 40, 70, "left"),
      Arrow("categoryright", 108, 70, "right"),
      Label("server", 22, 120, 136, 110, kBodyFont, 15, kInk, kHAlignCenter + kVAlignTop, "hiscore_server"),
      Label("error", 22, 120, 136, 170, kBodyFont, 14, kRed, kHAlignCenter + kVAlignTop),
      Label("yourrank", 22, 120, 136, 50, kSerifFont, 20, kInk, kHAlignCenter + kVAlignTop),
      Label("yourrankglobalinfo", 22, 120, 136, 110, kBodyFont, 15, kInk, kHAlignCenter + kVAlignTop,
        "hiscore_yourrankglobalinfo"),
      Label("congratulations", 22, 176, 136, 110, kBodyFont, 15, kInk, kHAlignCenter + kVAlignTop,
        "hiscore_congratulations"),
      Label("dnq", 22, 176, 136, 110, kBodyFont, 15, kInk, kHAlignCenter + kVAlignTop, "hiscore_dnq"),
      Label("rankvalue", 22, 120, 136, 30, kSerifFont, 20, kInk),
      Bitmap{ name = "hiscore_status_trophy", x = 42, y = 300, image = "gfx/trophy" },
    },

    Arrow("scrollup", 474, 230, "up"),
    Arrow("scrolldown", 474, 490, "down"),

    PlateButton("hiscore_back", 20, 548, kWood, "hiscore_back", true),
    PlateButton("viewlocal", 260, 548, kWood, "hiscore_viewlocal"),
    PlateButton("view", 440, 548, kBrass, "hiscore_view"),
    PlateButton("submit", 620, 548, kBrass, "hiscore_submit"),
  },
}
