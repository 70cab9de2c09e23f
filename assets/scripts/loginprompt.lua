-- The login prompt: a ticket that asks for the account name and password the layout market sends with a shared layout.
--
-- Opened with DoModal, which gives "ok" once SaveInfo has kept what was
-- typed (for this run of the program only), "cancel" otherwise. Without
-- player accounts the prompt itself hides the password and asks for a
-- player name.

local ticket = ReadFile("scripts/ticket.lua")

MakeDialog{
  name = "loginprompt",
  RLoginPrompt{ name = "login_window", x = 0, y = 0, w = 800, h = 600,
    ticket.Paper("login_ticket"),
    ticket.AdmitOne(),
    ticket.Heading("login_title_text", "login_title"),
    ticket.Label("login_account_text", 222, "login_account"),
    ticket.FieldPaper("login_account_field", 222),
    ticket.Edit("login_account_edit", 310, 254, 40),
    ticket.Label("login_password_text", 292, "login_password"),
    -- the frame holds its field, so that both hide together
    ticket.FieldPaper("login_password_textedit", 292, ticket.Edit("login_password_edit", 10, 4, 40, { password = true })),
    ticket.Cancel("login_cancel", "login_cancel", function() FadeDownLogin("CloseWindow('cancel')") end),
    ticket.Ok("login_ok", "login_ok", function() SaveInfo() FadeDownLogin("CloseWindow('ok')") end),
  },
}
SetFocus("login_account_edit")
