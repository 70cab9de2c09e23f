-- A test screen for the harness's own input helpers: a text entry, a button counting its presses and a default button.
gPresses = 0
MakeDialog{
  name = "e2e_input",
  Bitmap{ name = "e2e_background", x = 0, y = 0, image = "backgrounds/mainmenu" },
  TextEdit{ name = "e2e_entry", x = 200, y = 100, w = 400, h = 36, length = 40,
    font = { "fonts/default.mvec", 22, Color(46, 30, 20) } },
  Button{ name = "e2e_press", x = 280, y = 200,
    graphics = { "buttons/menu_up", "buttons/menu_down", "buttons/menu_over" },
    command = function() gPresses = gPresses + 1 end },
  Button{ name = "e2e_enter", x = 280, y = 300, default = true,
    graphics = { "buttons/menu_up", "buttons/menu_down", "buttons/menu_over" },
    command = function() gEntered = GetLabel("e2e_entry") end },
}
