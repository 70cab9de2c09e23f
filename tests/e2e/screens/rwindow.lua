-- A test screen: a dialog built on the dialog base, opened over whatever is shown: it fades in; one button fades it out and closes it, the other fades it out and leaves it open.
local kInk = Color(46, 30, 20)

MakeDialog{
  name = "e2e_rwindow",
  RWindow{ name = "e2e_rwindow_dialog", x = 0, y = 0, w = 800, h = 600, rfadeup = true,
    -- Named "shadow": every fade leaves it at 0.99, so it stays after a fade-out.
    Bitmap{ name = "shadow", x = 160, y = 140, image = "panels/notice" },
    Text{ name = "e2e_rwindow_title", x = 200, y = 170, w = 400, h = 44, flags = kHAlignCenter + kVAlignCenter,
      font = { "fonts/title.mvec", 30, Color(74, 44, 22) }, label = "application_title" },
    Text{ name = "e2e_rwindow_body", x = 208, y = 226, w = 384, h = 120, flags = kHAlignCenter + kVAlignTop,
      font = { "fonts/default.mvec", 18, Color(52, 36, 24) },
      label = "#A dialog on the dialog base: it faded in, and either button fades it out." },
    Button{ name = "e2e_rwindow_close", x = 230, y = 386,
      graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
      command = function() FadeDown("CloseWindow('e2e_rwindow_close')") end,
      Text{ name = "e2e_rwindow_close_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, kInk }, label = "ok_close" },
    },
    Button{ name = "e2e_rwindow_hide", x = 410, y = 386,
      graphics = { "buttons/dialog_wood_up", "buttons/dialog_wood_down", "buttons/dialog_wood_over" },
      command = function() FadeDown("") end,
      Text{ name = "e2e_rwindow_hide_label", x = 0, y = 0, w = 160, h = 44, flags = kHAlignCenter + kVAlignCenter,
        font = { "fonts/rosewood_fill.mvec", 22, Color(252, 246, 228) }, label = "#Hide" },
    },
  },
}
