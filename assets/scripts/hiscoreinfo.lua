-- The score information popup: what sending a score does, and the medals an account collects; it fades in, and out before it closes.
--
-- Opened by the score screen with DoModal. Its texts and pictures are the
-- popup's direct children, so that they fade with it; the button hands its
-- closing to FadeAndCloseInfo, which fades the popup out first.

local kInk = Color(46, 30, 20)
local kTitleInk = Color(74, 44, 22)

local kX, kY = 160, 130

local kMedals = { "gfx/medal_yardsale", "gfx/medal_fleamarket", "gfx/medal_antiqueshop", "gfx/medal_estatesale",
  "gfx/medal_texasauction", "gfx/medal_auctionhouse", "gfx/medal_endauction" }

local info = { name = "hiscoreinfo_window", x = 0, y = 0, w = 800, h = 600,
  Bitmap{ name = "hiscoreinfo_panel", x = kX, y = kY, image = "panels/notice" },
  Text{ name = "hiscoreinfo_title", x = kX + 40, y = kY + 28, w = 400, h = 40, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/title.mvec", 28, kTitleInk }, label = "hiscoreinfo_title" },
  Text{ name = "hiscoreinfo_body", x = kX + 44, y = kY + 72, w = 392, h = 96, flags = kHAlignCenter + kVAlignTop,
    font = { "fonts/default.mvec", 16, kInk }, label = "hiscoreinfo_body" },
  Button{ name = "hiscoreinfo_ok", x = kX + 160, y = kY + 250, default = true,
    graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
    command = function() FadeAndCloseInfo("CloseWindow()") end,
    Text{ name = "hiscoreinfo_ok_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 22, kInk }, label = "hiscoreinfo_ok" },
  },
}
-- A medal for each place, in the order the adventure reaches them.
for i = 1, #kMedals do
  table.insert(info, Bitmap{ name = "hiscoreinfo_medal" .. i, x = kX + 52 + (i - 1) * 56, y = kY + 176,
    image = kMedals[i] })
end

MakeDialog{
  name = "hiscoreinfo",
  RHiScoreInfo(info),
}
