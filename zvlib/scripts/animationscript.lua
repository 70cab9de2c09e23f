-- The animation language of animated sprites: frames, delays, fades, loops and chained animations.
--
-- Runs in each animated sprite's own Lua state before the animation's script.
-- The sprite binds SetCurrentFrame, WaitLuaNextFrame, Die, Pause, IsPlaying,
-- Load, GetScript, SetAlpha, SetLayer, RemoveSprite and Random. Everything
-- that waits is plain Lua calling WaitLuaNextFrame: a coroutine cannot wait
-- inside a call that passes through C.

local frameDelay = 16

alpha = 1
alphadelta = 0
alphacount = 0

function delay( ms )
  frameDelay = ms
end

function pause( ms )
  WaitLuaNextFrame( ms )
end

function showFrame()
  WaitLuaNextFrame( frameDelay )
end

function fadeout( n )
  alphadelta = -alpha / n
  alphacount = n
end

function fadein( n )
  alphadelta = ( 1 - alpha ) / n
  alphacount = n
end

function setAlpha( a )
  alpha = a
  SetAlpha( a )
end

-- Frame numbers in lists are 1-based; a fade spreads over the next frames shown.
function frames( list )
  count = table.getn( list )
  for i = 1, count do
    frame = list[i]
    if alphacount ~= 0 then
      alpha = alpha + alphadelta
      SetAlpha( alpha )
      alphacount = alphacount - 1
      if alphacount == 0 then
        alphadelta = 0
      end
    end
    SetCurrentFrame( frame - 1 )
    WaitLuaNextFrame( frameDelay )
  end
end

function loop( times, list )
  for i = 1, times do
    frames( list )
  end
end

-- Loads another animation into this sprite and runs its function inside the
-- current coroutine: run{ "anim/next", image = "", mask = "", anim = "DoAnim" }.
function run( t )
  local file = t[1]
  local image = t.image or ""
  local mask = t.mask or ""
  local name = t.anim or "DoAnim"
  if Load( file, image, mask ) then
    local body = loadstring( GetScript() .. "; " .. name .. "()" )
    if body then
      body()
    end
  end
end

function die()
  Die()
end

function halt()
  Pause( true, -1 )
end

function isPlaying( depth )
  return IsPlaying( depth or -1 )
end

function endReferences()
end

function stop( depth )
  Pause( true, depth or -1 )
end

function random( min, max )
  return Random( min, max )
end
