-- The question: a title, a body and two answers, their texts string-table keys; it gives the name of the answer chosen.
--
-- Opened as DisplayDialog{ "scripts/yesno.lua", body = key, title = key },
-- which returns "yesno_yes" or "yesno_no".

local t = gDialogTable
if type(t) ~= "table" or t[1] ~= "scripts/yesno.lua" then
  t = {}
end
gDialogTable = {}

MakeDialog{
  name = "yesno",
  Bitmap{ name = "yesno_frame", x = 160, y = 140, image = "panels/notice",
    Text{ name = "yesno_title_text", x = 40, y = 30, w = 400, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/title.mvec", 28, Color(74, 44, 22) }, label = t.title or "" },
    Text{ name = "yesno_body_text", x = 48, y = 86, w = 384, h = 140, flags = kHAlignCenter + kVAlignTop,
      font = { "fonts/default.mvec", 18, Color(52, 36, 24) }, label = t.body or "" },
    Button{ name = "yesno_no", x = 64, y = 246, close = true,
      graphics = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" },
      Text{ name = "yesno_no_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, Color(252, 246, 228) }, label = "yesno_no" },
    },
    Button{ name = "yesno_yes", x = 256, y = 246, close = true, default = true,
      graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
      Text{ name = "yesno_yes_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, Color(46, 30, 20) }, label = "yesno_yes" },
    },
  },
}
