// TLuaParticleSystem: life cycle, the Lua environment of effects, emission, update, expiry and drawing.
#include "particles/TLuaParticleSystem.h"

#include "core/BuiltinScripts.h"
#include "core/Guid.h"
#include "core/TRandom.h"
#include "files/TFile.h"
#include "particles/ParticleOperations.h"
#include "particles/T2dParticleRenderer.h"
#include "particles/TParticleCollection.h"
#include "particles/TParticleState.h"
#include "platform/TPlatform.h"
#include "render/TTexture.h"
#include "script/TScript.h"
#include "script/TScriptCode.h"
#include "sprite/TAnimatedTexture.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs a particle effect written in Lua over a fixed pool of float records. NewScript builds the
// Lua environment, and Init runs the effect's source, which calls back through the bindings to
// allocate members, size the pool and fill the init and anim streams. Update calls the script's
// own Update and then ProcessParticles, while CreateParticles moves records from the free list to
// the live list. Both lists hold pointers into mStorage, so a change of capacity or record width
// has to go through mCollection before the storage is swapped. The random generator is shared by
// all systems and counted by gRandomCount.
TRandom* gRandom = nullptr;
int gRandomCount = 0;

// Replaces any existing generator and seeds the new one with the four words of a fresh GUID.
void sSeedNew() {
    delete gRandom;
    gRandom = new TRandom;
    int32_t words[4] = {};
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GenerateGUID(words);
    else
        zvGenerateGUID(words);
    uint32_t key[4];
    std::memcpy(key, words, sizeof key);
    gRandom->SeedArray(key, 4);
}

// Lua's RandomRange(low, high): inclusive, in either order.
double sRandomRange(double low, double high) {
    // RandomRange(5, 2) is swapped to 2..5 and returns 2 plus a draw from 0..3. The span is capped
    // at UINT32_MAX because RandRange is given a 32-bit bound.
    int64_t a = LPCD::ToInt64(low), b = LPCD::ToInt64(high);
    if (a > b)
        std::swap(a, b);
    if (b - a > int64_t(UINT32_MAX) || b - a < 0)
        b = a + int64_t(UINT32_MAX);
    return double(a + int64_t(TLuaParticleSystem::Random().RandRange(0, uint32_t(b - a))));
}

float sRandomFloat() {
    return TLuaParticleSystem::Random().RandFloat();
}

// A value function: CreateValue(name, {...}) with the closure's name.
int sValueFunction(lua_State* L) {
    // Packs the call's arguments into a table and passes it on with the name held in upvalue 1, so
    // fRange(1, 2) becomes CreateValue("fRange", {1, 2}). lua_call is unprotected, so an error
    // inside CreateValue reaches the script that made the call.
    int n = lua_gettop(L);
    lua_createtable(L, n, 0);
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, i);
        lua_rawseti(L, -2, i);
    }
    lua_getglobal(L, "CreateValue");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    return 1;
}

} // namespace

// Works before any system exists by seeding on demand, but constructing the first system replaces
// that generator and destroying the last one deletes it. Don't keep the reference across either
// event.
TRandom& TLuaParticleSystem::Random() {
    if (!gRandom)
        sSeedNew();
    return *gRandom;
}

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer) : mRenderer(renderer) {
    if (!mRenderer) {
        mRenderer = new T2dParticleRenderer;
        mOwnsRenderer = true;
    }
    // The collection has to exist before NewScript, which resets it.
    mCollection = new TParticleCollection;
    if (gRandomCount++ == 0)
        sSeedNew();
    // A record holds at most 255 floats and a member takes at least one, so this vector never has
    // to reallocate. The pointer PrepareState takes from it stays valid while Allocate appends.
    mMemberWidths.reserve(256);
    NewScript();
}

TLuaParticleSystem::~TLuaParticleSystem() {
    if (--gRandomCount == 0) {
        delete gRandom;
        gRandom = nullptr;
    }
    // The bindings are undone while the Lua state they were made on still exists.
    mBindings.Unbind();
    delete mScript;
    mScript = nullptr;
    delete mCollection;
    if (mOwnsRenderer)
        delete mRenderer;
}

// The old streams, members and pool go together with the old state, because stream instructions
// refer to record offsets that mean nothing in a new layout.
void TLuaParticleSystem::NewScript() {
    mBindings.Unbind();
    delete mScript;
    mScript = nullptr;
    mMemberMT = LUA_NOREF;
    mCurrent.clear();
    mAnim.Clear();
    mInit.Clear();
    mMemberWidths.clear();
    // The collection lets go of its records before the storage they point into is freed. Swapping
    // with an empty vector releases the memory, which clear() would not do.
    mCollection->Reset();
    std::vector<float>().swap(mStorage);
    mRecordSize = 0;

    mScript = new TScript;
    lua_State* L = mScript->GetState();
    ZvOpenMathLibrary(L);

    mOperations.clear();
    // These operations get a factory but no Lua global of the same name; RegisterFunction below
    // sets up both.
    mOperations["assign"] = &FAssignDynamicCreate;
    mOperations["lt"] = &FLtDynamicCreate;
    mOperations["le"] = &FLeDynamicCreate;
    mOperations["add"] = &FAddDynamicCreate;
    mOperations["mul"] = &FMulDynamicCreate;
    mOperations["div"] = &FDivDynamicCreate;
    mOperations["sub"] = &FSubDynamicCreate;
    mOperations["index"] = &FIndexDynamicCreate;
    mOperations["newindex"] = &FNewIndexDynamicCreate;
    RegisterFunction("fTimeScale", FTimeScale::ClassId());
    RegisterFunction("fAge", FAge::ClassId());
    RegisterFunction("fPick", FPick::ClassId());
    RegisterFunction("fFade", FFade::ClassId());
    RegisterFunction("f2dRadius", F2dRadius::ClassId());
    RegisterFunction("f2dRotation", F2dRotation::ClassId());
    RegisterFunction("fVec", FVec::ClassId());
    RegisterFunction("fRange", FRange::ClassId());
    RegisterFunction("fExpire", FExpire::ClassId());
    RegisterFunction("fLess", FLt::ClassId());
    RegisterFunction("fLessEqual", FLe::ClassId());

    // The same table goes into the registry and a global. The registry reference lets IsMember
    // recognise members even if a script assigns something else to ParticleMemberMT.
    lua_newtable(L);
    lua_pushvalue(L, -1);
    mMemberMT = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_setglobal(L, "ParticleMemberMT");

    mBindings.Bind(L, {
        {"SetRendererOption1", LPCD::Method(this, &TLuaParticleSystem::SetRendererOption1)},
        {"SetNumParticles", LPCD::Method(this, &TLuaParticleSystem::SetNumParticles)},
        {"_SetTexture", LPCD::Method(this, &TLuaParticleSystem::SetTexture)},
        {"CreateParticles", LPCD::Method(this, &TLuaParticleSystem::CreateParticles)},
        {"Allocate", LPCD::Method(this, &TLuaParticleSystem::LuaAllocate)},
        {"RandomRange", LPCD::Function(&sRandomRange)},
        {"RandomFloat", LPCD::Function(&sRandomFloat)},
        {"CompileParam", LPCD::Method(this, &TLuaParticleSystem::CompileParam)},
        {"GetParticleMemberParts", LPCD::Method(this, &TLuaParticleSystem::GetParticleMemberParts)},
        {"AccumulateInitStream", LPCD::Method(this, &TLuaParticleSystem::AccumulateInitStream)},
        {"AccumulateAnimStream", LPCD::Method(this, &TLuaParticleSystem::AccumulateAnimStream)},
        {"Done", LPCD::Method(this, &TLuaParticleSystem::SetDone)},
    });

    // The built-in chunk runs last, when the globals and bindings set up above are already in
    // place.
    TBuiltinScript chunk = ZvFindBuiltinScript("particles.lua");
    if (chunk.data)
        RunChunk(chunk.data, chunk.size, "particles.lua");
    else
        WriteDbg("Lua error: %s", "the built-in particles.lua is missing");
}

void TLuaParticleSystem::RunChunk(const char* bytes, size_t size, const char* name) {
    lua_State* L = mScript->GetState();
    int top = lua_gettop(L);
    // A failed load leaves its message on top of the stack for Alert; the final lua_settop cleans
    // up on either path.
    if (ZvLoadSource(L, bytes, size, name) != 0) {
        Alert(ZvErrorText(L, -1));
    } else {
        TScript::CallWithAlert(L, 0, 0);
    }
    lua_settop(L, top);
}

// Prefers the script's _ALERT function and falls back to the debug log when there is none or when
// it fails itself. The stack is left as it was found.
void TLuaParticleSystem::Alert(str message) {
    lua_State* L = mScript->GetState();
    int top = lua_gettop(L);
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
        lua_pushstring(L, message.c_str());
        if (lua_pcall(L, 1, 0, 0) != 0)
            WriteDbg("Lua error: %s", message.c_str());
    } else {
        WriteDbg("Lua error: %s", message.c_str());
    }
    lua_settop(L, top);
}

void TLuaParticleSystem::RegisterFunction(str name, TClassId factory) {
    if (!factory)
        return;
    // The class id is itself the address of the factory function, so only ids of that kind may be
    // passed in. Registering a name again replaces its operation.
    mOperations[name.c_str()] = reinterpret_cast<TFactory>(factory);
    lua_State* L = mScript->GetState();
    lua_pushstring(L, name.c_str());
    lua_pushcclosure(L, &sValueFunction, 1);
    lua_setglobal(L, name.c_str());
}

// An unknown name, a null factory and a factory that returns null all end in an alert and an empty
// pointer, which the caller must test for.
boost::shared_ptr<TParticleFunction> TLuaParticleSystem::GetParticleFunction(str name) {
    auto found = mOperations.find(name.c_str());
    TParticleFunction* made = found != mOperations.end() && found->second ? found->second() : nullptr;
    if (!made)
        Alert("Type not found: " + name);
    return boost::shared_ptr<TParticleFunction>(made);
}

bool TLuaParticleSystem::Init(str script) {
    // Any emission balance left from an earlier effect is dropped.
    mBalance = 0;
    lua_State* L = mScript->GetState();
    if (script.find(".lua") >= 0) {
        if (!TFile::Exists(script))
            return false;
        int slash = script.find('/', str::kBackward);
        // For "fx/smoke.lua" the folder is "fx/", which SetTexture later puts in front of texture
        // names and which comes first in the search path here.
        mFolder = slash >= 0 ? script.substr(0, slash + 1) : str();
        str error;
        mScriptCode = TScriptCode::Get(script, mFolder + "?;assets/?;assets/fx/?", &error);
        if (!mScriptCode) {
            Alert(error);
            return false;
        }
        int top = lua_gettop(L);
        if (luaL_loadbuffer(L, mScriptCode->GetBytes(), mScriptCode->GetLength(), script.c_str()) != 0)
            Alert(ZvErrorText(L, -1));
        else
            TScript::CallWithAlert(L, 0, 0);
        lua_settop(L, top);
    } else {
        RunChunk(script.c_str(), size_t(script.length()), "=effect");
    }
    // Cleared after the chunk has run, so a Done call made while it loads does not last.
    mDone = false;
    return true;
}

int TLuaParticleSystem::DoLuaString(str text) {
    return mScript->DoLuaString(text);
}

// Particles the script makes during its Update are already live when ProcessParticles runs, so
// they are animated in the same step. A step of 16 ms reaches the script as 0.016, and a negative
// one counts as 0.
void TLuaParticleSystem::Update(int ms) {
    if (ms < 0)
        ms = 0;
    lua_State* L = mScript->GetState();
    int top = lua_gettop(L);
    lua_getglobal(L, "Update");
    lua_pushnumber(L, double(ms) / 1000.0);
    TScript::CallWithAlert(L, 1, 0);
    lua_settop(L, top);
    ProcessParticles(ms);
}

int TLuaParticleSystem::GetCount() const {
    return mCollection->GetCount();
}

TParticleFunction* TLuaParticleSystem::GetDataSource(int k) const {
    return (k >= 1 && size_t(k) <= mDataSources.size()) ? mDataSources[size_t(k) - 1] : nullptr;
}

void TLuaParticleSystem::SetNumParticles(int capacity) {
    capacity = std::max(0, std::min(capacity, TParticleCollection::kMaxCapacity));
    std::vector<float> storage(size_t(capacity) * mRecordSize);
    // The old storage stays alive until the collection has been given the new block. Swapping
    // vectors leaves element addresses unchanged, so the pointers handed over here remain valid.
    mCollection->InitNumParticles(capacity, mRecordSize, storage.empty() ? nullptr : storage.data());
    mStorage.swap(storage);
}

// A member's offset is the record size before it is added: with 10 floats in use, a width of 3
// gives offset 10 and a record of 13. The size changes only after Restride succeeds, so a refusal
// leaves the layout as it was. The limit of 255 is what mRecordSize can hold.
ParticleMember TLuaParticleSystem::Allocate(unsigned char width) {
    if (width < 1 || width > 4 || unsigned(mRecordSize) + width > 255)
        return 0;
    int offset = mRecordSize;
    unsigned grown = unsigned(mRecordSize) + width;
    if (mCollection->GetCapacity() > 0) {
        std::vector<float> storage(size_t(mCollection->GetCapacity()) * grown);
        if (!mCollection->Restride(grown, storage.data()))
            return 0;
        mStorage.swap(storage);
    }
    mRecordSize = (unsigned char)grown;
    mMemberWidths.push_back(width);
    return ZvMakeParticleMember(offset, width);
}

int TLuaParticleSystem::LuaAllocate(lua_State* L) {
    double w = lua_tonumber(L, 1);
    // The range is tested on the double, before the cast, so NaN and non-numeric arguments are
    // refused; 2.5 is taken as 2.
    ParticleMember member = (w >= 1 && w <= 4) ? Allocate((unsigned char)w) : 0;
    if (!member) {
        Alert(str::getFormatted("Allocate(%g) refused: members are 1 to 4 floats, records at most 255", w));
        return 0;
    }
    PushMember(L, member);
    return 1;
}

void TLuaParticleSystem::PushMember(lua_State* L, ParticleMember handle) {
    *static_cast<ParticleMember*>(lua_newuserdata(L, sizeof(ParticleMember))) = handle;
    lua_rawgeti(L, LUA_REGISTRYINDEX, mMemberMT);
    lua_setmetatable(L, -2);
}

bool TLuaParticleSystem::IsMember(lua_State* L, int index) const {
    // lua_getmetatable pushes nothing when it returns 0, so the early return leaves the stack
    // balanced.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ParticleMember) ||
        !lua_getmetatable(L, index))
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, mMemberMT);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

int TLuaParticleSystem::GetParticleMemberParts(lua_State* L) {
    if (!IsMember(L, 1))
        return 0;
    ParticleMember m = *static_cast<ParticleMember*>(lua_touserdata(L, 1));
    lua_pushnumber(L, ZvParticleMemberOffset(m));
    lua_pushnumber(L, ZvParticleMemberWidth(m));
    return 2;
}

// Sources are numbered from 1 and exposed at negative offsets, the first at -1, which keeps them
// apart from record members at 0 and up. A return of 0 means refusal. Only the pointer is stored,
// so the source must outlive its use by the streams.
int TLuaParticleSystem::RegisterDataSource(str name, TParticleFunction* source) {
    if (!source || mDataSources.size() >= 255)
        return 0;
    mDataSources.push_back(source);
    int k = int(mDataSources.size());
    unsigned width = unsigned(source->GetReturnSize(0, nullptr)) & 255u;
    lua_State* L = mScript->GetState();
    PushMember(L, ZvMakeParticleMember(-k, width));
    lua_setglobal(L, name.c_str());
    return -k;
}

void TLuaParticleSystem::SetRendererOption1(char const* name, float value) {
    float values[4] = {value, 0, 0, 0};
    mRenderer->SetRendererOption(name, values);
}

void TLuaParticleSystem::SetTexture(str name) {
    name = mFolder + name;
    int xml = name.find(".xml");
    boost::shared_ptr<TTexture> texture;
    // Only a name whose first ".xml" is at its very end is loaded as an animated texture.
    if (xml >= 0 && xml == name.length() - 4)
        texture = TAnimatedTexture::Get(name, "", "");
    else
        texture = TTexture::Get(name);
    mRenderer->SetTexture(texture);
}

// mBalance carries fractions between calls, and a particle is made whenever it is above 0. With
// 0.4 per call, the first call makes one and leaves -0.6, the second makes none, and the third
// makes one and leaves about -0.8. NaN is turned away because it would stay in the balance for
// good.
void TLuaParticleSystem::CreateParticles(float count) {
    if (mCollection->GetCapacity() == 0 || !(count == count))
        return;
    mBalance += count;
    TParticleState state;
    PrepareState(state, 0);
    float* prototype = mRenderer->GetPrototypeParticle();
    size_t prototypeFloats = std::min<size_t>(size_t(std::max(0, mRenderer->GetPrototypeParticleSize())), mRecordSize);
    while (mBalance > 0) {
        state.mLanes = 0;
        while (mBalance > 0 && state.mLanes < TParticleState::kLanes) {
            mBalance -= 1;
            if (mCollection->mFree.empty())
                break;
            float* record = mCollection->mFree.front();
            mCollection->mFree.pop_front();
            // Reused records still hold the values of their previous particle, so they are zeroed
            // before the prototype is copied over the front.
            std::fill(record, record + mRecordSize, 0.0f);
            if (prototype)
                std::copy(prototype, prototype + prototypeFloats, record);
            state.mRecords[state.mLanes++] = record;
        }
        if (state.mLanes == 0)
            break;
        std::fill(state.mAlive, state.mAlive + state.mLanes, 1);
        std::fill(state.mRunning, state.mRunning + state.mLanes, 1);
        RunStream(mInit, state);
        for (int l = 0; l < state.mLanes; ++l)
            mCollection->mLive.push_front(state.mRecords[l]);
        mCollection->mLiveCount += state.mLanes;
        // A batch that is not full while the free list is empty means the pool ran out, so no
        // further batch is tried.
        if (mCollection->mFree.empty() && state.mLanes < TParticleState::kLanes)
            break;
    }
}

// Runs the anim stream over the live list in batches of up to kLanes and returns the records of
// dead particles to the free list.
void TLuaParticleSystem::ProcessParticles(int ms) {
    if (mAnim.mSteps.empty() || mCollection->mLive.empty())
        return;
    TParticleState state;
    PrepareState(state, uint32_t(std::max(ms, 0)));
    std::list<float*>& live = mCollection->mLive;
    std::list<float*>::iterator lanes[TParticleState::kLanes];
    auto it = live.begin();
    while (it != live.end()) {
        int n = 0;
        for (; it != live.end() && n < TParticleState::kLanes; ++it, ++n) {
            // The iterators are kept because splice needs them. By the time the batch runs, `it`
            // is already past it, so moving nodes out of the list does not disturb the walk.
            lanes[n] = it;
            state.mRecords[n] = *it;
        }
        state.mLanes = n;
        std::fill(state.mAlive, state.mAlive + n, 1);
        std::fill(state.mRunning, state.mRunning + n, 1);
        RunStream(mAnim, state);
        for (int l = 0; l < n; ++l)
            if (!state.mAlive[l]) {
                // Splicing moves the list node without allocating and leaves the record address
                // unchanged. The freed record goes to the front and is the next to be reused.
                mCollection->mFree.splice(mCollection->mFree.begin(), live, lanes[l]);
                --mCollection->mLiveCount;
            }
    }
}

void TLuaParticleSystem::Draw(TVec3 const& origin) {
    if (mCollection->mLive.empty())
        return;
    // Passing the capacity instead of the live count lets a renderer size its buffers once for the
    // whole pool, not again and again as the effect grows.
    mRenderer->Draw(origin, mAlpha, mCollection->mLive, mCollection->GetCapacity());
}
