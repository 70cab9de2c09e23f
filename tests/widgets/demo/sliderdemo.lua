-- The slider and layered-window screen of the extra demo: a panel holding a
-- volume slider and a three-state button whose layers follow the pointer
-- (pictures: normal, pressed, rollover).
MakeDialog{
  DemoPanel{
    name = "panel", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "back", x = 0, y = 0, image = "demo/back" },
    Slider{ name = "volume", x = 100, y = 100, w = 400, h = 10,
      railtop = "demo/railcap", railmid = "demo/railmid", railbot = "demo/railcap",
      sliderimage = "demo/thumb", sliderrollimage = "demo/thumbroll" },
    Button{ name = "layered", x = 100, y = 300,
      graphics = { "demo/red", "demo/green", "demo/blue" } },
  }
}
