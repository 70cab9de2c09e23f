-- The ticket the sharing prompts are drawn on: its picture and turned caption, captions, text fields and the two answers.
--
-- A prompt's script reads it with ReadFile("scripts/ticket.lua") and lists
-- the pieces as direct children of its window, so that they fade with it.

local ticket = {}

ticket.kInk = Color(46, 30, 20)
local kVelvet = Color(124, 28, 36)
local kBrass = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" }
local kWood = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" }

function ticket.Caption(name, x, y, w, h, key, size, colour, face, flags)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or (kHAlignLeft + kVAlignCenter),
    font = { face or "fonts/rosewood_fill.mvec", size, colour or ticket.kInk }, label = key }
end

-- The paper, and the caption the window turns a quarter about (100, 200)
-- of its own so that it runs up the stub.
function ticket.Paper(name)
  return Bitmap{ name = name, x = 120, y = 130, image = "panels/ticket" }
end

function ticket.AdmitOne()
  return ticket.Caption("entername_admitone_text", 128, 138, 296, 304, "entername_admitone", 30, kVelvet,
    "fonts/title.mvec", kHAlignCenter + kVAlignCenter)
end

function ticket.Heading(name, key)
  return ticket.Caption(name, 270, 160, 380, 44, key, 28, Color(74, 44, 22), "fonts/title.mvec",
    kHAlignCenter + kVAlignCenter)
end

-- A field's caption row is at y, its sunk paper below it; the edit sits on
-- the paper (inside it when the paper is to hide with it).
function ticket.Label(name, y, key)
  return ticket.Caption(name, 300, y, 320, 26, key, 18)
end

function ticket.FieldPaper(name, y, edit)
  return Bitmap{ name = name, x = 300, y = y + 28, image = "panels/field", edit }
end

function ticket.Edit(name, x, y, length, settings)
  local t = settings or {}
  t.name, t.x, t.y, t.w, t.h, t.length = name, x, y, 300, 28, length
  t.font = { "fonts/default.mvec", 18, ticket.kInk }
  return TextEdit(t)
end

function ticket.Cancel(name, key, command)
  return Button{ name = name, x = 292, y = 380, command = command, graphics = kWood,
    ticket.Caption(name .. "_label", 0, 0, 160, 44, key, 22, Color(252, 246, 228), nil, kHAlignCenter + kVAlignCenter) }
end

function ticket.Ok(name, key, command)
  return Button{ name = name, x = 476, y = 380, command = command, default = true, graphics = kBrass,
    ticket.Caption(name .. "_label", 0, 0, 160, 44, key, 22, ticket.kInk, nil, kHAlignCenter + kVAlignCenter) }
end

return ticket
