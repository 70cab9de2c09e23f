-- The login prompt: a ticket that asks for the account name and password the layout market sends with a shared layout.
--
-- Opened with DoModal, which gives "ok" once SaveInfo has kept what was
-- typed (for this run of the program only), "cancel" otherwise. Without
-- player accounts the prompt itself hides the password and asks for a
-- player name.

local kInk = Color(46, 30, 20)
local kVelvet = Color(124, 28, 36)

local function Caption(name, x, y, w, h, key, size, colour, face, flags)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or (kHAlignLeft + kVAlignCenter),
    font = { face or "fonts/rosewood_fill.mvec", size, colour }, label = key }
end

local kBrass = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" }
local kWood = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" }

local function Answer(name, x, key, graphics, colour, command, default)
  return Button{ name = name, x = x, y = 380, command = command, default = default, graphics = graphics,
    Caption(name .. "_label", 0, 0, 160, 44, key, 22, colour, nil, kHAlignCenter + kVAlignCenter) }
end

MakeDialog{
  name = "loginprompt",
  RLoginPrompt{ name = "login_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "login_ticket", x = 120, y = 130, image = "panels/ticket" },
    -- Turned a quarter about (100, 200) of its own: it runs up the stub.
    Caption("entername_admitone_text", 128, 138, 296, 304, "entername_admitone", 30, kVelvet, "fonts/title.mvec",
      kHAlignCenter + kVAlignCenter),
    Caption("login_title_text", 270, 160, 380, 44, "login_title", 28, Color(74, 44, 22), "fonts/title.mvec",
      kHAlignCenter + kVAlignCenter),
    Caption("login_account_text", 300, 222, 320, 26, "login_account", 18, kInk),
    Bitmap{ name = "login_account_field", x = 300, y = 250, image = "panels/field" },
    TextEdit{ name = "login_account_edit", x = 310, y = 254, w = 300, h = 28, length = 40,
      font = { "fonts/default.mvec", 18, kInk } },
    Caption("login_password_text", 300, 292, 320, 26, "login_password", 18, kInk),
    Bitmap{ name = "login_password_textedit", x = 300, y = 320, image = "panels/field",
      TextEdit{ name = "login_password_edit", x = 10, y = 4, w = 300, h = 28, length = 40, password = true,
        font = { "fonts/default.mvec", 18, kInk } },
    },
    Answer("login_cancel", 292, "login_cancel", kWood, Color(252, 246, 228),
      function() FadeDownLogin("CloseWindow('cancel')") end),
    Answer("login_ok", 476, "login_ok", kBrass, kInk,
      function() SaveInfo() FadeDownLogin("CloseWindow('ok')") end, true),
  },
}
SetFocus("login_account_edit")
