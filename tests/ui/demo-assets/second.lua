-- The demo's second screen, swapped in for the first: a green picture, a button that opens the dialog and one that quits.
MakeDialog{
  Bitmap{ name = "bg2", x = 0, y = 0, image = "green.png" },
  Button{ name = "open", x = 350, y = 275, graphics = { "grey.png", "dark.png", "light.png" } },
  Button{ name = "quit", x = 350, y = 400, graphics = { "grey.png", "dark.png", "light.png" } },
}
