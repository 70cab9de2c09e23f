-- The layout-information prompt: a ticket that asks for the layout's title and description and hands them to the editor's save.
--
-- Opened by the editor with DoModal, which gives "ok" once SaveThis has
-- handed the texts over, "cancel" otherwise. The texts the player types
-- reach the editor as values (SaveThis); the fade-out's command is this
-- script's own text.

local ticket = ReadFile("scripts/ticket.lua")

MakeDialog{
  name = "layoutinfo",
  RLayoutInfo{ name = "layoutinfo_window", x = 0, y = 0, w = 800, h = 600,
    ticket.Paper("layoutinfo_ticket"),
    ticket.AdmitOne(),
    ticket.Heading("layoutinfo_heading_text", "layoutinfo_heading"),
    ticket.Label("layoutinfo_title_text", 222, "layoutinfo_title"),
    ticket.FieldPaper("layoutinfo_title_field", 222),
    ticket.Edit("layoutinfo_title_edit", 310, 254, 59, { label = GetLayoutTitle() }),
    ticket.Label("layoutinfo_description_text", 292, "layoutinfo_description"),
    ticket.FieldPaper("layoutinfo_description_field", 292),
    ticket.Edit("layoutinfo_description_edit", 310, 324, 1023, { label = GetLayoutDescription() }),
    ticket.Cancel("layoutinfo_cancel", "layoutinfo_cancel", function() FadeDownLayoutInfo("CloseWindow('cancel')") end),
    ticket.Ok("layoutinfo_ok", "layoutinfo_ok", function() SaveThis() FadeDownLayoutInfo("CloseWindow('ok')") end),
  },
}
SetFocus("layoutinfo_title_edit")
