-- The demo's dialog: a title from the string table, a text entry, a check box, two radio buttons and a closing push button.
local title = gDialogTable.title
MakeDialog{
  Bitmap{ name = "frame", x = 250, y = 150, image = "yellow.png",
    Text{ name = "title", x = 0, y = 0, w = 300, h = 30, flags = kHAlignCenter,
      font = { "__DEFAULT", 20, Color(0, 0, 0) }, label = "#" .. title },
    TextEdit{ name = "entry", x = 20, y = 40, w = 260, h = 30, length = 8,
      font = { "__DEFAULT", 18, Color(0, 0, 0) } },
    Button{ name = "check", type = kToggle, x = 20, y = 90,
      graphics = { "off.png", "on.png", "off.png", "on.png" }, sound = "click.ogg" },
    BeginGroup(),
    Button{ name = "r1", type = kRadio, x = 80, y = 90, on = true,
      graphics = { "off.png", "on.png", "off.png", "on.png" } },
    Button{ name = "r2", type = kRadio, x = 140, y = 90,
      graphics = { "off.png", "on.png", "off.png", "on.png" } },
    Button{ name = "ok", x = 100, y = 140, close = true, default = true,
      graphics = { "grey.png", "dark.png", "light.png" }, sound = "click.ogg",
      command = function()
        gEntered = GetLabel("entry")
        gCheck = GetButtonToggleState("check")
        gRadio = GetButtonToggleState("r2")
      end },
  },
}
