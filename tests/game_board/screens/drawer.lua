-- A test screen of the set drawer: the in-game screen's window over a location, the drawer below the board (its tray, four slots, the submit button) laid out as the in-game screen lays it out.
--
-- The drawer's geometry is a contract with the code: the flight to slot i
-- lands its tile's corner on the screen point (278 + 66 i, 522), which must
-- lie inside "game_set_tile_background_i" at the size given here and at
-- 48 by 65 (a dropped tile's body); faces are centred in a 45 by 69 box at
-- (160 + 66 i, 39) inside the drawer. The drawer window starts at (120, 482).
local ink = Color(46, 30, 20)
local dim = Color(92, 84, 72)

MakeDialog{
  name = "game",
  GameWindow{ name = "game_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "game_background_image", x = 0, y = 0, image = "backgrounds/levels/attic_color" },
    Button{ name = "game_gallery_button", x = 20, y = 548,
      graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" } },
    SetDrawer{ name = "game_set_drawer", x = 120, y = 482, w = 540, h = 118,
      Bitmap{ name = "game_set_drawer_tray", x = 138, y = 22, image = "gfx/set_drawer_tray" },
      Bitmap{ name = "game_set_slot_0", x = 153, y = 35, image = "gfx/set_drawer_slot" },
      Bitmap{ name = "game_set_slot_1", x = 219, y = 35, image = "gfx/set_drawer_slot" },
      Bitmap{ name = "game_set_slot_2", x = 285, y = 35, image = "gfx/set_drawer_slot" },
      Bitmap{ name = "game_set_slot_3", x = 351, y = 35, image = "gfx/set_drawer_slot" },
      Bitmap{ name = "game_set_tile_background_0", x = 157, y = 39, w = 48, h = 65 },
      Bitmap{ name = "game_set_tile_background_1", x = 223, y = 39, w = 48, h = 65 },
      Bitmap{ name = "game_set_tile_background_2", x = 289, y = 39, w = 48, h = 65 },
      Bitmap{ name = "game_set_tile_background_3", x = 355, y = 39, w = 48, h = 65 },
      Bitmap{ name = "game_set_tile_image_0", x = 161, y = 44, w = 40, h = 55 },
      Bitmap{ name = "game_set_tile_image_1", x = 227, y = 44, w = 40, h = 55 },
      Bitmap{ name = "game_set_tile_image_2", x = 293, y = 44, w = 40, h = 55 },
      Bitmap{ name = "game_set_tile_image_3", x = 359, y = 44, w = 40, h = 55 },
      Bitmap{ name = "game_submit_button_inactive", x = 418, y = 50, image = "buttons/game_submit_disabled",
        Text{ name = "game_submit_inactive_text", x = 0, y = 0, w = 110, h = 40, flags = kHAlignCenter + kVAlignCenter,
          font = { "fonts/rosewood_fill.mvec", 20, dim }, label = "game_submit_label" },
      },
      Button{ name = "game_submit_button", x = 418, y = 50,
        graphics = { "buttons/game_submit_up", "buttons/game_submit_down", "buttons/game_submit_over" },
        command = function() Submit() end,
        Text{ name = "game_submit_text", x = 0, y = 0, w = 110, h = 40, flags = kHAlignCenter + kVAlignCenter,
          font = { "fonts/rosewood_fill.mvec", 20, ink }, label = "game_submit_label" },
      },
    },
  },
}
