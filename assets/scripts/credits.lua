-- The credits: who made the game and what it is made with, scrolling on a little stage, and the game's version.
--
-- Opened after the adventure's end; its button goes back to the main menu.
-- The CreditsWindow fills the stage between the curtains, below the
-- proscenium beam and above the floor, and draws nothing outside itself, so
-- the names rise from behind the floor and leave behind the beam. It fills
-- "credits_version" when it is made: that text comes before it.

local kPaper = Color(252, 246, 228)
local kGold = Color(244, 214, 132)
local kInk = Color(46, 30, 20)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"

MakeDialog{
  name = "credits",
  Bitmap{ name = "credits_background", x = 0, y = 0, image = "backgrounds/credits" },
  Text{ name = "credits_title_text", x = 300, y = 18, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter,
    font = { kTitleFont, 32, kInk }, label = "credits_title" },
  Text{ name = "credits_version_label", x = 560, y = 546, w = 120, h = 30, flags = kHAlignRight + kVAlignCenter,
    font = { kSerifFont, 16, kPaper }, label = "credits_version_label" },
  Text{ name = "credits_version", x = 686, y = 546, w = 100, h = 30, flags = kHAlignLeft + kVAlignCenter,
    font = { kSerifFont, 16, kPaper }, label = "" },
  CreditsWindow{ name = "credits_window", x = 150, y = 96, w = 500, h = 424,
    file = "credits.txt", time = 40000, intropause = 2000,
    columngap = 20, columnwidth = 220,
    font = kSerifFont, fontsize = 20, fontcolor = kPaper, headercolor = kGold },
  Button{ name = "credits_back", x = 20, y = 538,
    graphics = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" },
    command = function() QuitToMainMenu() end,
    Text{ name = "credits_back_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { kSerifFont, 22, kPaper }, label = "credits_back" },
  },
}
