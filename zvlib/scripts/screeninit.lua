-- ScreenInit: the Lua half of the window language: constants, window descriptions, modal screens, dialogs and the message wait.
--
-- Everything on a path that may wait is a plain Lua call or loop: a Lua 5.1
-- coroutine cannot yield through dofile, pcall or table.foreachi.

LUA_PATH = "?;../?;../../?"

kPush = 0
kToggle = 1
kRadio = 2

kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8

kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128

kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

kCloseWindow = 1
kDefaultAction = kCloseWindow + 1
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6

gReturnValue = nil

kCheatMode = "cheatmode"
kComputerId = "computerid"
kInstallKey = "installkey"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

function Color(r, g, b, a)
  if not a then a = 255 end
  return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor(r, g, b, a)
  if not a then a = 1 end
  return { r, g, b, a }
end

function Push(window)
  table.insert(gParent, 1, window)
end

function Pop()
  table.remove(gParent, 1)
end

-- A window that could not be made (no class, refused by its parent, no
-- modal to hold it) is skipped with its children; the rest of the
-- description goes on at its own level.
function DoWindow(window)
  window.beginGroup = gBeginGroup
  gBeginGroup = 0
  if GenericCreate(window) then
    MakeDialog(window)
    PopWindow()
  end
end

function DoDialogCommand(i, cmd)
  cmd()
end

function MakeDialog(dialogcommands)
  local style = gCurrentDefaultStyle
  local name = dialogcommands.name
  if name ~= nil and name ~= "" then
    SetWindowName(name)
  end
  local i = 1
  while dialogcommands[i] ~= nil do
    DoDialogCommand(i, dialogcommands[i])
    i = i + 1
  end
  local typename = dialogcommands.typename
  SetDefaultStyle(style)
  if typename then
    PostCreate(dialogcommands, typename)
  end
end

function Creating(type, table)
end

function SetBeginGroup(style)
  gBeginGroup = 1
end

function BeginGroup()
  return function() SetBeginGroup() end
end

function GetTag(tab, tag, traverseParents)
  if tab[tag] then
    return tab[tag]
  end
  if not traverseParents then
    return GetTag(gCurrentDefaultStyle, tag, true)
  end
  if tab.parent then
    return GetTag(tab.parent, tag, true)
  end
  return nil
end

function SetDefaultStyle(style)
  gCurrentDefaultStyle = style
end

function SetStyle(style)
  return function() SetDefaultStyle(style) end
end

function AppendStyle(style)
  return function()
    style.parent = gCurrentDefaultStyle
    SetDefaultStyle(style)
  end
end

function SetFocus(name)
  RealSetFocus(name)
end

function SetDefault(default)
  return function() end
end

function DistributeX(number)
  local d = {}
  for i = 1, number do
    d[i] = i / (number + 1) * gDialogWidth
  end
  return d
end

function DistributeY(number)
  local d = {}
  for i = 1, number do
    d[i] = i / (number + 1) * gDialogHeight
  end
  return d
end

function WaitForCloseMessage(id)
  while true do
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if message.type == kModalClosed then
        if message.name == id then
          return
        end
        gClosedWindows[message.name] = true
      end
    end
    if gClosedWindows[id] then
      gClosedWindows[id] = nil
      return
    end
  end
end

-- The chunk of a screen script, or nil (reported) when it cannot be read.
local function LoadScreen(fileToRead)
  local chunk, problem = loadfile("assets/" .. fileToRead)
  if not chunk then
    _ALERT(problem or ("cannot read assets/" .. tostring(fileToRead)))
  end
  return chunk
end

-- A modal whose script cannot be read would wait for a close that never
-- comes: it goes again at once and the caller gets nil.
function DoModal(fileToRead)
  local id = PushModal(fileToRead)
  local chunk = LoadScreen(fileToRead)
  if not chunk then
    PopModal(id)
    return nil
  end
  chunk()
  DoFitToChildren()
  WaitForCloseMessage(id)
  local value = gReturnValue
  gReturnValue = nil
  return value
end

function DoMainWindow(fileToRead)
  PushModal(fileToRead)
  local depth = GetWindowDepth()
  ReadFile(fileToRead)
  DoFitToChildren()
  while true do
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if GetWindowDepth() < depth then
        return
      end
    end
  end
end

function ModalReturn(value)
  gReturnValue = value
end

function DisplaySplash(splashMovie, splashGraphic, time)
  local id = PushModal("DisplaySplash")
  local translate = GetTag({}, "translate") or false
  local allowInput = GetTag({}, "allowInput") or false
  inMovie = StartMovie(splashMovie, translate, allowInput)
  local endTime = GetTimer() + (time or 0)
  local disableAbort = GetTag({}, "disableAbort") or false
  if not inMovie then
    local overlay = GetTag({}, "splashoverlay") or Group({})
    if not splashGraphic then
      PopModal(id)
      return
    end
    MakeDialog({ Bitmap({ name = "splashimage", image = splashGraphic, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
  end
  if inMovie or ImageLoaded("splashimage") then
    while true do
      local message = WaitForMessage(1)
      if not inMovie and GetTimer() > endTime then
        break
      end
      if message then
        if message.type == kCloseWindow then
          break
        end
        if message.type == kModalClosed then
          if message.name == id then
            break
          end
          gClosedWindows[message.name] = true
        end
        if not disableAbort and message.type == kPressAnyKey then
          break
        end
      end
      if inMovie and not IsMoviePlaying() then
        break
      end
    end
  end
  if inMovie then
    StopMovie()
  end
  PopModal(id)
end

function FlushMessages()
  repeat
    local message, command = HandleGetMessage(1)
  until message == nil
  gCommandQueue = {}
  gMessageQueue = {}
end

-- Queued messages come newest first and are returned without a wait; one
-- command runs per wait: the one that came with the message, else the
-- newest queued one.
function WaitForMessage(delay, deferQueue)
  local n = #gMessageQueue
  if not deferQueue and n > 0 then
    return table.remove(gMessageQueue, n)
  end
  local message, command = HandleGetMessage(delay)
  if command then
    gYieldResult = command()
  else
    local count = #gCommandQueue
    if count > 0 then
      local queued = table.remove(gCommandQueue, count)
      gYieldResult = queued()
    end
  end
  return message
end

function Yield()
  return coroutine.yield()
end

-- The chunk is compiled by loadfile and called here, so a screen that waits
-- waits inside this coroutine.
function ReadFile(fileToRead)
  local chunk = LoadScreen(fileToRead)
  if chunk then
    return chunk()
  end
end

function CloseWindow(param)
  PostMessage(CreateCloseMessage())
  if param then
    ModalReturn(param)
  end
end

function CustomCreator(s)
end

function GetString(id, p1, p2, p3, p4, p5)
  return _GetString(id, p1 or "", p2 or "", p3 or "", p4 or "", p5 or "")
end

function SetBitmap(name, image, scale)
  if scale == nil then scale = 1 end
  _SetBitmap(name, image, scale)
end

function PopModal(r)
  DoPopModal(r)
end

function SwapToModal(name)
  ClearModalChildren()
  ReadFile(name)
  DoFitToChildren()
end

function DisplayDialog(t)
  local script = t[1]
  if not script or script == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local id = PushModal(script)
  local chunk = LoadScreen(script)
  if not chunk then
    PopModal(id)
    return nil
  end
  gDialogTable = t
  chunk()
  WaitForCloseMessage(id)
  local value = gReturnValue
  gReturnValue = nil
  return value
end

function SelectLayer(layer)
  return function() DoSelectLayer(layer) end
end

function Group(t)
  return function() MakeDialog(t) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end

function Pause(time, waitForKey)
  if waitForKey == nil then waitForKey = false end
  local endTime = GetTimer() + time
  while GetTimer() < endTime do
    local message = WaitForMessage(endTime - GetTimer(), true)
    if message then
      if waitForKey and message.type == kPressAnyKey then
        return
      end
      table.insert(gMessageQueue, message)
    end
  end
end
