-- The score submission dialog: the best score not yet sent, a player name or an account to send it under, and the sending notice.
--
-- Run by the score screen's "submit" with the dialog as the parent of these
-- windows. gNameEdit, gAccountEdit, gPassEdit and gRemember fill the
-- fields; the dialog itself shows the score in "eligiblescore", keeps the
-- password masked, shows "submittoserver" while a name field holds text,
-- and fills "submiterror" when nothing could be sent. SwitchModes(sending)
-- is the dialog's to call: the entry fields, or the sending notice.

local kInk = Color(46, 30, 20)
local kSoftInk = Color(92, 68, 48)
local kTitleInk = Color(74, 44, 22)
local kRed = Color(124, 28, 36)
local kLabelOnWood = Color(252, 246, 228)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"
local kBodyFont = "fonts/default.mvec"

-- The panel's top left on the screen; the paper starts 20 px inside it.
local kX, kY = 100, 80

local function Caption(name, x, y, w, h, size, colour, key, flags, face)
  return Text{ name = name, x = kX + x, y = kY + y, w = w, h = h, flags = flags or kHAlignLeft + kVAlignCenter,
    font = { face or kBodyFont, size, colour }, label = key or "" }
end

-- A sunk paper field with its edit on it.
local function Field(name, y, value, length, extra)
  local edit = { name = name, x = 10, y = 4, w = 300, h = 28, length = length, label = value or "",
    font = { kBodyFont, 18, kInk } }
  for key, v in pairs(extra or {}) do edit[key] = v end
  return Bitmap{ name = name .. "_field", x = kX + 220, y = kY + y, image = "panels/field", TextEdit(edit) }
end

local kBrass = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" }
local kWood = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" }

local function Plate(name, x, y, graphics, colour, key, extra)
  local button = { name = name, x = kX + x, y = kY + y, graphics = graphics,
    Text{ name = name .. "_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { kSerifFont, 22, colour }, label = key } }
  for key, v in pairs(extra or {}) do button[key] = v end
  return Button(button)
end

-- Everything of the entry state but the send button, which the dialog
-- shows and hides as the name fields fill and empty.
local kEntry = { "submit_asname", "submit_namelabel", "nameedit_field", "submit_asaccount", "submit_accountlabel",
  "accountedit_field", "submit_passwordlabel", "passwordedit_field", "remember", "submit_rememberlabel",
  "submitcancel" }

function SwitchModes(sending)
  for i = 1, #kEntry do
    EnableWindow(kEntry[i], not sending)
  end
  EnableWindow("submittoserver", not sending and (GetLabel("nameedit") ~= "" or GetLabel("accountedit") ~= ""))
  EnableWindow("submitconnect", sending)
  EnableWindow("submit_sendingtrophy", sending)
  EnableWindow("submiterror", false)
  EnableWindow("submiterrorok", false)
  if sending then
    -- Keys typed now reach no hidden field.
    SetFocus("")
  end
end

local function Send()
  SubmitToServer(GetLabel("nameedit"), GetLabel("accountedit"), GetLabel("passwordedit"),
    GetButtonToggleState("remember"))
end

MakeDialog{
  name = "hiscoresubmit",
  Bitmap{ name = "submit_panel", x = kX, y = kY, image = "panels/dialog" },
  Caption("submit_title", 40, 28, 520, 40, 30, kTitleInk, "hiscoresubmit_title", kHAlignCenter + kVAlignCenter,
    kTitleFont),
  Bitmap{ name = "submit_scoreplate", x = kX + 180, y = kY + 72, image = "panels/plaque" },
  Caption("eligiblescore", 190, 76, 220, 44, 26, kInk, nil, kHAlignCenter + kVAlignCenter, kSerifFont),

  Caption("submit_asname", 40, 132, 520, 22, 15, kSoftInk, "hiscoresubmit_asname"),
  Caption("submit_namelabel", 40, 158, 170, 28, 18, kInk, "hiscoresubmit_name"),
  Field("nameedit", 154, gNameEdit, 24),
  Caption("submit_asaccount", 40, 200, 520, 22, 15, kSoftInk, "hiscoresubmit_asaccount"),
  Caption("submit_accountlabel", 40, 230, 170, 28, 18, kInk, "hiscoresubmit_account"),
  Field("accountedit", 226, gAccountEdit, 32),
  Caption("submit_passwordlabel", 40, 274, 170, 28, 18, kInk, "hiscoresubmit_password"),
  Field("passwordedit", 270, gPassEdit, 32, { password = true }),
  Button{ name = "remember", x = kX + 222, y = kY + 314, type = kToggle, on = gRemember,
    graphics = { "buttons/checkbox_off", "buttons/checkbox_on", "buttons/checkbox_off_over",
      "buttons/checkbox_on_over" } },
  Caption("submit_rememberlabel", 258, 314, 300, 28, 16, kInk, "hiscoresubmit_remember"),

  -- The sending state.
  Bitmap{ name = "submit_sendingtrophy", x = kX + 252, y = kY + 136, image = "gfx/trophy" },
  Caption("submitconnect", 60, 256, 480, 60, 18, kInk, "hiscoresubmit_connect", kHAlignCenter + kVAlignTop),
  Caption("submiterror", 60, 256, 480, 90, 17, kRed, nil, kHAlignCenter + kVAlignTop),

  Plate("submitcancel", 120, 360, kWood, kLabelOnWood, "hiscoresubmit_cancel", { close = true }),
  Plate("submittoserver", 320, 360, kBrass, kInk, "hiscoresubmit_send", { default = true, command = Send }),
  Plate("submiterrorok", 220, 360, kBrass, kInk, "hiscoresubmit_ok", { close = true, default = true }),
}
SetFocus("nameedit")
