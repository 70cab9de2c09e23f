-- A test screen: a full-screen dialog on the dialog base that the black curtain reveals; its button fades it out and closes it.
MakeDialog{
  name = "e2e_wipe",
  RWindow{ name = "e2e_wipe_dialog", x = 0, y = 0, w = 800, h = 600, rwipeblackup = true,
    Bitmap{ name = "e2e_wipe_panel", x = 100, y = 80, image = "panels/dialog",
      Text{ name = "e2e_wipe_title", x = 40, y = 40, w = 520, h = 50, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/title.mvec", 34, Color(74, 44, 22) }, label = "application_title" },
    },
    Button{ name = "e2e_wipe_close", x = 320, y = 420,
      graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
      command = function() FadeDown("CloseWindow('e2e_wipe_close')") end,
      Text{ name = "e2e_wipe_close_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, Color(46, 30, 20) }, label = "ok_close" },
    },
  },
}
