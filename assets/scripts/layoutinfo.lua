-- The layout-information prompt: a ticket that asks for the layout's title and description and hands them to the editor's save.
--
-- Opened by the editor with DoModal, which gives "ok" once SaveThis has
-- handed the texts over, "cancel" otherwise. The texts the player types
-- reach the editor as values (SaveThis); the fade-out's command is this
-- script's own text.

local kInk = Color(46, 30, 20)
local kVelvet = Color(124, 28, 36)

local function Caption(name, x, y, w, h, key, size, colour, face, flags)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or (kHAlignLeft + kVAlignCenter),
    font = { face or "fonts/rosewood_fill.mvec", size, colour }, label = key }
end

local function Field(name, y, length, text)
  return Bitmap{ name = name .. "_field", x = 300, y = y, image = "panels/field" },
    TextEdit{ name = name, x = 310, y = y + 4, w = 300, h = 28, length = length, label = text,
      font = { "fonts/default.mvec", 18, kInk } }
end

local kBrass = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" }
local kWood = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" }

local function Answer(name, x, key, graphics, colour, command, default)
  return Button{ name = name, x = x, y = 380, command = command, default = default, graphics = graphics,
    Caption(name .. "_label", 0, 0, 160, 44, key, 22, colour, nil, kHAlignCenter + kVAlignCenter) }
end

local titleField, titleEdit = Field("layoutinfo_title_edit", 250, 59, GetLayoutTitle())
local descriptionField, descriptionEdit = Field("layoutinfo_description_edit", 320, 1023, GetLayoutDescription())

MakeDialog{
  name = "layoutinfo",
  RLayoutInfo{ name = "layoutinfo_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "layoutinfo_ticket", x = 120, y = 130, image = "panels/ticket" },
    -- Turned a quarter about (100, 200) of its own: it runs up the stub.
    Caption("entername_admitone_text", 128, 138, 296, 304, "entername_admitone", 30, kVelvet, "fonts/title.mvec",
      kHAlignCenter + kVAlignCenter),
    Caption("layoutinfo_heading_text", 270, 160, 380, 44, "layoutinfo_heading", 28, Color(74, 44, 22),
      "fonts/title.mvec", kHAlignCenter + kVAlignCenter),
    Caption("layoutinfo_title_text", 300, 222, 320, 26, "layoutinfo_title", 18, kInk),
    titleField, titleEdit,
    Caption("layoutinfo_description_text", 300, 292, 320, 26, "layoutinfo_description", 18, kInk),
    descriptionField, descriptionEdit,
    Answer("layoutinfo_cancel", 292, "layoutinfo_cancel", kWood, Color(252, 246, 228),
      function() FadeDownLayoutInfo("CloseWindow('cancel')") end),
    Answer("layoutinfo_ok", 476, "layoutinfo_ok", kBrass, kInk,
      function() SaveThis() FadeDownLayoutInfo("CloseWindow('ok')") end, true),
  },
}
SetFocus("layoutinfo_title_edit")
