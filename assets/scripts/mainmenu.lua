-- The first screen: the background, the game's title, the high scores and a quit button.

MakeDialog{
  name = "mainmenu",
  Bitmap{ name = "mainmenu_background", x = 0, y = 0, image = "backgrounds/mainmenu" },
  Bitmap{ name = "mainmenu_plaque", x = 200, y = 64, image = "panels/title_plaque",
    Text{ name = "mainmenu_title", x = 0, y = 0, w = 400, h = 84, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 42, Color(46, 30, 20) }, label = "application_title" },
  },
  Button{ name = "mainmenu_hiscores", x = 280, y = 370,
    graphics = { "buttons/menu_up", "buttons/menu_down", "buttons/menu_over" },
    command = function() DoModal("scripts/hiscore.lua") end,
    Text{ name = "mainmenu_hiscores_label", x = 0, y = 0, w = 240, h = 52, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 24, Color(46, 30, 20) }, label = "mainmenu_hiscores" },
  },
  Button{ name = "mainmenu_quit", x = 280, y = 440,
    graphics = { "buttons/menu_up", "buttons/menu_down", "buttons/menu_over" },
    command = function() PostMessage(CreateNamedMessage(kQuitNow, "quit")) end,
    Text{ name = "mainmenu_quit_label", x = 0, y = 0, w = 240, h = 52, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/rosewood_fill.mvec", 24, Color(46, 30, 20) }, label = "mainmenu_quit" },
  },
}
