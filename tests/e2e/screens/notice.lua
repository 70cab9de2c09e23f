-- A test screen: the first screen's wall with the simple notice opened over it, as a screen's script opens it.
MakeDialog{
  name = "e2e_notice_under",
  Bitmap{ name = "e2e_background", x = 0, y = 0, image = "backgrounds/mainmenu" },
}
gNoticeResult = DisplayDialog{ "scripts/ok.lua", title = "application_title", body = "mainmenu_quit" }
gNoticeClosed = true
