-- The engine demo's interface: a first screen, a swap to a second, a dialog opened from it, and quitting.

-- Every wait goes through WaitForMessage: report what reaches the script.
local realWait = WaitForMessage
function WaitForMessage(delay, deferQueue)
  local m = realWait(delay, deferQueue)
  if m then
    DemoLog("msg " .. m.type .. " " .. m.name)
  end
  return m
end

local function WaitForButton(names)
  while true do
    local m = WaitForMessage()
    if m and m.type == kButtonPress and names[m.name] then
      return m.name
    end
  end
end

return function()
  PushModal("first.lua")
  ReadFile("first.lua")
  DoFitToChildren()
  DemoMark("first")
  WaitForButton({ next = true })
  SwapToModal("second.lua")
  DemoMark("second")
  while WaitForButton({ open = true, quit = true }) == "open" do
    local result = DisplayDialog({ "dialog.lua", title = GetString("demo_title") })
    DemoLog("dialog returned " .. tostring(result) .. " entered " .. tostring(gEntered)
      .. " check " .. tostring(gCheck) .. " radio " .. tostring(gRadio))
    DemoMark("back")
  end
  DemoLog("quit")
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
  WaitForMessage()
end
