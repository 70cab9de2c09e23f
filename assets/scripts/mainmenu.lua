-- The first screen: the background, the game's title and a quit button.

MakeDialog{
  name = "mainmenu",
  Bitmap{ name = "mainmenu_background", x = 0, y = 0, image = "backgrounds/mainmenu" },
  Text{ name = "mainmenu_title", x = 0, y = 96, w = 800, h = 90, flags = kHAlignCenter + kVAlignCenter,
    font = { "fonts/rosewood_fill.mvec", 58, Color(74, 44, 22) }, label = "application_title" },
  Button{ name = "mainmenu_quit", x = 280, y = 440,
    graphics = { "buttons/menu_up", "buttons/menu_down", "buttons/menu_over" },
    command = function() PostMessage(CreateNamedMessage(kQuitNow, "quit")) end,
    Text{ name = "mainmenu_quit_label", x = 0, y = 0, w = 240, h = 52, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 24, Color(58, 34, 14) }, label = "mainmenu_quit" },
  },
}
