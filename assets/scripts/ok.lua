-- The simple notice: a title, a body and a close button, their texts string-table keys.
--
-- Opened as DisplayDialog{ "scripts/ok.lua", body = key, title = key }; a
-- screen that opens it with DoModal fills "ok_body_text" itself, so a table
-- left over from another dialog is never read, and this one is used once.

local t = gDialogTable
if type(t) ~= "table" or t[1] ~= "scripts/ok.lua" then
  t = {}
end
gDialogTable = {}

MakeDialog{
  name = "ok",
  Bitmap{ name = "ok_frame", x = 160, y = 140, image = "panels/notice",
    Text{ name = "ok_title_text", x = 40, y = 30, w = 400, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 28, Color(74, 44, 22) }, label = t.title or "" },
    Text{ name = "ok_body_text", x = 48, y = 86, w = 384, h = 140, flags = kHAlignCenter + kVAlignTop,
      font = { "fonts/default.mvec", 18, Color(52, 36, 24) }, label = t.body or "" },
    Button{ name = "ok_close", x = 160, y = 246, close = true, default = true,
      graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
      Text{ name = "ok_close_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, Color(46, 30, 20) }, label = "ok_close" },
    },
  },
}
