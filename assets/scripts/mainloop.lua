-- The interface: the first screen, opened again whenever it closes (leaving a game for the menu closes every screen above the engine's own).

local kFirstScreen = "scripts/mainmenu.lua"

return function()
  -- A first screen that cannot be read would close at once and reopen forever.
  while loadfile("assets/" .. kFirstScreen) do
    DoModal(kFirstScreen)
  end
  _ALERT("the first screen cannot be read: assets/" .. kFirstScreen)
  while true do
    WaitForMessage()
  end
end
