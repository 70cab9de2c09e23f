-- A test screen of the board: the in-game screen's window over a location's background, and the gallery button the tiles are drawn in front of.
MakeDialog{
  name = "game",
  GameWindow{ name = "game_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "game_background_image", x = 0, y = 0, image = "backgrounds/levels/attic_bw" },
    Button{ name = "game_gallery_button", x = 30, y = 540,
      graphics = { "buttons/small_up", "buttons/small_down", "buttons/small_over" } },
  },
}
