-- The effect language's front end: the standard members, expression nodes and their operators, statements and pacing helpers.

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMode = "blendmode"

ValueMT = {}

function CreateValue( name, args )
  local value = { cmd = name, params = args }
  setmetatable( value, ValueMT )
  return value
end

-- Lua hands a unary minus its operand twice, so every operator is binary.
local function Operator( name )
  return function( a, b ) return CreateValue( name, { a, b } ) end
end

local function AddOperators( mt )
  mt.__lt = Operator( "lt" )
  mt.__le = Operator( "le" )
  mt.__add = Operator( "add" )
  mt.__sub = Operator( "sub" )
  mt.__div = Operator( "div" )
  mt.__mul = Operator( "mul" )
  mt.__unm = Operator( "unm" )
end

AddOperators( ValueMT )
AddOperators( ParticleMemberMT )

ParticleMemberMT.__index = function( member, key )
  if type( key ) == "number" then
    local offset = GetParticleMemberParts( member )
    return CreateValue( "index", { offset, key } )
  end
  return rawget( ParticleMemberMT, key )
end

function ParticleMemberMT.Init( member, value )
  local offset, width = GetParticleMemberParts( member )
  CompileParam( { cmd = "assign", params = { value, offset, width } } )
  AccumulateInitStream()
end

function ParticleMemberMT.Anim( member, value )
  local offset, width = GetParticleMemberParts( member )
  CompileParam( { cmd = "assign", params = { value, offset, width } } )
  AccumulateAnimStream()
end

pPosition = Allocate( 2 )
pUp = Allocate( 2 )
pScale = Allocate( 1 )
pColor = Allocate( 4 )
pFrame = Allocate( 1 )

-- Comparisons give booleans in Lua, so they are written as functions.
function fGreater( a, b ) return fLess( b, a ) end
function fGreaterEqual( a, b ) return fLessEqual( b, a ) end

function Init( statement )
  CompileParam( statement )
  AccumulateInitStream()
end

function Anim( statement )
  CompileParam( statement )
  AccumulateAnimStream()
end

function CompileParameters( list )
  local sizes = {}
  for i = 1, table.getn( list ) do
    sizes[ i ] = CompileParam( list[ i ] )
  end
  return sizes
end

function Spawn( n )
  CreateParticles( n )
  Create()
end

function Vec2( x, y ) return setmetatable( { x, y }, ValueMT ) end
function Vec3( x, y, z ) return setmetatable( { x, y, z }, ValueMT ) end
function Color( r, g, b, a ) return setmetatable( { r, g, b, a }, ValueMT ) end

function Do( what, ... )
  _Do( what, { ... } )
end

function Gravity( amount )
  DoVelocity( "vAdd", Vec3( 0, amount, 0 ) )
end

function SetBlendMode( mode, layer )
  SetRendererOption1( kBlendMode, mode )
end

-- A pacer: how many particles are due after ms more milliseconds at pps a
-- second, keeping the remainder for the next call.
function NewParticleGenerator()
  local accumulator = 0
  local function generator( pps, ms )
    accumulator = accumulator + ms
    local n = math.floor( accumulator / 1000 * pps )
    if n > 0 and pps > 0 then
      accumulator = accumulator - math.floor( n * 1000 / pps )
    end
    return n
  end
  ParticlesPerSecond = generator
  return generator
end

function NewTimeout( ms )
  local remaining = ms
  return function( elapsed )
    if remaining < 0 then
      return true
    end
    remaining = remaining - elapsed
    return false
  end
end

function SetTexture( name )
  _SetTexture( name )
end

function RequireVelocity()
  if not pVelocity then
    pVelocity = Allocate( 2 )
  end
end

function SetUpGravity( accel )
  RequireVelocity()
  pVelocity:Anim( pVelocity + fTimeScale( Vec2( 0, accel ) ) )
end

function Update()
end
