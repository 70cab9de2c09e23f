-- The demo's first screen: a blue picture and the button to the next screen.
MakeDialog{
  name = "first",
  Bitmap{ name = "bg1", x = 0, y = 0, image = "blue.png" },
  Button{ name = "next", x = 350, y = 275, graphics = { "grey.png", "dark.png", "light.png" },
    sound = "click.ogg" },
}
