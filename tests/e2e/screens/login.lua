-- A test screen: the first screen's wall with the login prompt opened over it twice, as the market's share command opens it.
MakeDialog{
  name = "e2e_login_under",
  Bitmap{ name = "e2e_background", x = 0, y = 0, image = "backgrounds/mainmenu" },
}
gFirstAnswer = DoModal("scripts/loginprompt.lua")
gSecondAnswer = DoModal("scripts/loginprompt.lua")
gLoginDone = true
while true do
  WaitForMessage()
end
