-- The layout market: the player's own layouts, the built-in ones or the shared ones in ten scrolling rows, the chosen layout's details and preview, and what can be done with it.
--
-- The MarketplaceWindow finds its children by name (game/src/online/RMarketplace.h)
-- and shows, hides and fills them; this script lays them out. The folder's
-- tabs, page and rows follow the kit's folder pictures (tools/assetgen/kitmarket.py).

local kInk = Color(46, 30, 20)
local kSoftInk = Color(92, 68, 48)
local kLabelOnBrass = Color(46, 30, 20)
local kLabelOnWood = Color(252, 246, 228)
local kGreyed = Color(112, 102, 88)
local kTabUp = Color(252, 246, 228)
local kTabDown = Color(196, 152, 68)
local kTabOver = Color(255, 214, 96)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"
local kBodyFont = "fonts/default.mvec"

-- With player accounts the tabs are the own and the three shared lists; without,
-- the own and the built-in lists (the window hides the others).
local accounts = IsZentroviaGame()
-- Whether a shared list is shown: a round played from it is counted.
local sharedList = false

local kFolderX, kFolderY = 436, 56
local kTabLeft, kTabPitch, kTabW, kTabH = kFolderX + 12, 82, 78, 32
local kRowX, kRowTop, kRowPitch, kRowW, kRowH = 452, 124, 33, 264, 31

local function Label(name, x, y, w, h, font, size, colour, flags, label)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or kHAlignCenter + kVAlignCenter,
    font = { font, size, colour }, label = label or "" }
end

local function PlateButton(name, x, y, wood, label, extra)
  local t = { name = name, x = x, y = y,
    graphics = wood and { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" }
                     or { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
    Label(name .. "_label", 0, 0, 160, 44, kSerifFont, 20, wood and kLabelOnWood or kLabelOnBrass, nil, label),
  }
  for k, v in pairs(extra or {}) do t[k] = v end
  return Button(t)
end

-- A greyed plate standing in for a button the chosen layout cannot use.
local function Inactive(name, x, y, label)
  return Bitmap{ name = name, x = x, y = y, image = "buttons/dialog_disabled",
    Label(name .. "_label", 0, 0, 160, 44, kSerifFont, 20, kGreyed, nil, label) }
end

-- A question before an action that cannot be taken back.
local function Confirmed(body, title)
  return DisplayDialog{ "scripts/yesno.lua", body = body, title = title } == "yesno_yes"
end

-- A tab: its label in each of the button's three states (up, down, over).
local function Tab(word, position, command)
  local function State(suffix, colour)
    return Label("choose_" .. word .. suffix, 0, 0, kTabW, kTabH, kSerifFont, 14, colour, nil, "choose_" .. word)
  end
  return Button{ name = "choose_" .. word .. "_button", x = kTabLeft + position * kTabPitch, y = kFolderY,
    w = kTabW, h = kTabH, command = command,
    SelectLayer(0), State("_up", kTabUp),
    SelectLayer(1), State("_down", kTabDown),
    SelectLayer(2), State("_over", kTabOver),
  }
end

local function Caption(name, x, y, w, label)
  return Label(name, x, y, w, 22, kSerifFont, 15, kSoftInk, kHAlignLeft + kVAlignCenter, label)
end

local function Value(name, x, y, w, h)
  return Label(name, x, y, w, h or 22, kBodyFont, 15, kInk, kHAlignLeft + kVAlignCenter)
end

local market = { name = "marketplace", x = 0, y = 0, w = 800, h = 600,
  Bitmap{ name = "choose_background", x = 0, y = 0, image = "backgrounds/marketplace" },
  Bitmap{ name = "choose_title_plaque", x = 280, y = 2, image = "panels/plaque",
    Label("choose_title", 0, 0, 240, 52, kTitleFont, 28, kInk, nil, "choose_title"),
  },

  -- The chosen layout: its preview, name and numbers, and the round.
  Bitmap{ name = "choose_details_panel", x = 8, y = 56, image = "panels/market_details" },
  Bitmap{ name = "choose_screenshot_frame", x = 76, y = 80, image = "panels/market_preview" },
  Bitmap{ name = "choose_screenshot", x = 84, y = 88 },
  Label("choose_nopatterns_text", 44, 120, 352, 150, kSerifFont, 20, kSoftInk, nil, "choose_nopatterns"),
  Label("choose_name_text", 36, 360, 368, 28, kTitleFont, 22, kInk),
  Caption("choose_author_title_text", 74, 392, 100, "choose_author_title"),
  Value("choose_author_text", 176, 392, 228),
  Caption("choose_description_title_text", 74, 414, 100, "choose_description_title"),
  Label("choose_description_text", 176, 416, 228, 40, kBodyFont, 14, kInk, kHAlignLeft + kVAlignTop),
  Caption("choose_numtiles_title_text", 74, 458, 48, "choose_numtiles_title"),
  Value("choose_numtiles_text", 122, 458, 44),
  Caption("choose_numlayers_title_text", 170, 458, 56, "choose_numlayers_title"),
  Value("choose_numlayers_text", 226, 458, 28),
  Caption("choose_difficulty_title_text", 258, 458, 80, "choose_difficulty_title"),
  Value("choose_difficulty_text", 338, 458, 40),
  Caption("choose_score_title_text", 74, 484, 84, "choose_score_title"),
  Value("choose_score_text", 160, 484, 64),
  Caption("choose_rating_title_text", 226, 484, 50, "choose_rating_title"),
  -- The service's average as a number, kept for the stars alone to show.
  Value("choose_rating_text", 276, 506, 90),
  PlateButton("choose_play_button", 70, 310, false, "choose_play", { command = function()
    if sharedList then
      SaveMarketplaceMetric(0)
    end
    PlayCurrentLayout()
  end }),
  -- The editor opens blank for a new layout (the chosen one's name kept
  -- meanwhile), and on the chosen layout to edit it.
  PlateButton("choose_new_button", 250, 310, false, "choose_new", { command = function()
    ClearLayoutName()
    DoModal("scripts/editor.lua")
    ResetLayoutName()
  end }),

  -- The folder: a holder per tab position, the active one in front (holder 1 at first).
  Bitmap{ name = "choose_leatherholder_4", x = kFolderX, y = kFolderY, image = accounts and "market/holder_a4" or "market/holder_b2" },
  Bitmap{ name = "choose_leatherholder_3", x = kFolderX, y = kFolderY, image = accounts and "market/holder_a3" or "market/holder_b2" },
  Bitmap{ name = "choose_leatherholder_2", x = kFolderX, y = kFolderY, image = accounts and "market/holder_a2" or "market/holder_b2" },
  Bitmap{ name = "choose_leatherholder_1", x = kFolderX, y = kFolderY, image = accounts and "market/holder_a1" or "market/holder_b1" },
  Tab("populateuser", 0, function() sharedList = false GetUserFileList() end),
  Tab("populategame", 1, function() sharedList = false GetGameFileList() end),
  Tab("mostrecent", 1, function() sharedList = true GetNewestFileList() end),
  Tab("mostpopular", 2, function() sharedList = true GetPopularFileList() end),
  Tab("highestrated", 3, function() sharedList = true GetRatingFileList() end),
  Label("marketplace_message_text", kFolderX + 14, 502, 328, 26, kBodyFont, 15, kLabelOnWood),
}

-- The rows are one radio group: the row of the chosen layout is on.
table.insert(market, BeginGroup())
for r = 0, 9 do
  local y = kRowTop + r * kRowPitch
  table.insert(market, Button{ name = "choose_button_" .. r, x = kRowX, y = y, type = kRadio,
    graphics = { "market/row_off", "market/row_on", "market/row_off_over", "market/row_on_over" },
    command = function() SetCurrentLayout(r) end,
    Label("choose_button_text_" .. r, 6, 0, kRowW - 10, kRowH, kBodyFont, 16, kInk, kHAlignLeft + kVAlignCenter),
  })
  table.insert(market, Bitmap{ name = "choose_shareicon_" .. r, x = kRowX + 6, y = y + 5, image = "gfx/market_shareicon" })
end

table.insert(market, MarketplaceButton{ name = "choose_scrollup_button", x = 718, y = 90,
  graphics = { "buttons/small_arrow_up_up", "buttons/small_arrow_up_down", "buttons/small_arrow_up_over" },
  command = function() ScrollUp() end })
table.insert(market, Bitmap{ name = "choose_scrollbar_image", x = 724, y = 124, image = "market/scrollbar" })
table.insert(market, MarketplaceButton{ name = "choose_scrolldown_button", x = 718, y = 458,
  graphics = { "buttons/small_arrow_down_up", "buttons/small_arrow_down_down", "buttons/small_arrow_down_over" },
  command = function() ScrollDown() end })

-- The service's pages, shown beside the shared lists; without a website to open
-- them there are none.
local legal = { name = "choose_legallinks", x = 556, y = 548, w = 236, h = 44 }
if GetConfig('website') ~= '' then
  local function Link(name, x, label, open)
    return Button{ name = name, x = x, y = 4,
      graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" },
      command = open,
      Label(name .. "_label", 0, 0, 110, 36, kSerifFont, 16, kLabelOnWood, nil, label) }
  end
  table.insert(legal, Link("choose_privacy_button", 0, "choose_privacy", function() OpenPrivacyPolicy() end))
  table.insert(legal, Link("choose_terms_button", 122, "choose_terms", function() OpenTermsOfService() end))
end
table.insert(market, Window(legal))

-- The rating: the service's average (or the player's own) in gold and grey
-- stars, and on a shared layout of the player's not rated yet, stars to rate
-- it with: the fifth gives ten points.
local kStarX, kStarY, kStarPitch = 276, 485, 18
for k = 0, 4 do
  local x = kStarX + k * kStarPitch
  table.insert(market, Bitmap{ name = "choose_greystar_" .. k, x = x, y = kStarY, image = "gfx/market_star_grey" })
  table.insert(market, Bitmap{ name = "choose_goldstar_" .. k, x = x, y = kStarY, image = "gfx/market_star_gold" })
  table.insert(market, Button{ name = "choose_ratestar_" .. k, x = x, y = kStarY,
    graphics = { "buttons/market_ratestar_up", "buttons/market_ratestar_down", "buttons/market_ratestar_over" },
    command = function() RateCurrentLayout(2 * (k + 1)) end })
end

-- The actions along the bottom. Own and built-in layouts: edit, delete and
-- share (greyed where they do not apply); shared layouts: download and report.
table.insert(market, PlateButton("choose_back_button", 12, 548, true, "choose_back", { close = true }))
table.insert(market, Inactive("choose_edit_inactive", 196, 548, "choose_edit"))
table.insert(market, PlateButton("choose_edit_button", 196, 548, false, "choose_edit",
  { command = function() DoModal("scripts/editor.lua") end }))
table.insert(market, Inactive("choose_share_inactive", 564, 548, "choose_share"))
table.insert(market, PlateButton("choose_share_button", 564, 548, false, "choose_share", { command = function()
  -- The account to share under, asked for each time; nothing goes without it.
  if DoModal("scripts/loginprompt.lua") == "ok" then
    SaveMarketplaceMetric(2)
    SendCurrentLayout()
  end
end }))
table.insert(market, Inactive("choose_delete_inactive", 380, 548, "choose_delete"))
table.insert(market, PlateButton("choose_delete_button", 380, 548, true, "choose_delete", { command = function()
  if Confirmed("choose_delete_body", "choose_delete_title") then
    DeleteCurrentLayout(true)
  end
end }))
table.insert(market, Inactive("choose_save_button_inactive", 196, 548, "choose_save"))
table.insert(market, PlateButton("choose_save_button", 196, 548, false, "choose_save", { command = function()
  SaveMarketplaceMetric(1)
  SaveCurrentLayout(true)
end }))
table.insert(market, PlateButton("choose_abuse_button", 380, 548, true, "choose_abuse", { command = function()
  if Confirmed("choose_abuse_body", "choose_abuse_title") then
    AbuseAndRemove()
  end
end }))

-- Last, so the grabber rides in front of the scroll bar.
table.insert(market, SpriteLayer{ name = "sprite_layer", x = 0, y = 0, w = 800, h = 600 })

MakeDialog{
  name = "market",
  MarketplaceWindow(market),
}
EnableWindow("choose_rating_text", false)
