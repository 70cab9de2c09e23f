// TLuaParticleSystem: compiling expression nodes into streams, laying streams out on the stack, and running them.
#include "particles/TLuaParticleSystem.h"

#include "particles/ParticleFusedOperations.h"
#include "particles/ParticleOperations.h"
#include "particles/TParticleState.h"
#include "script/TScript.h"

#include <algorithm>
#include <cstdint>

namespace {

// Deeper nodes (or a table that holds itself) are refused.
constexpr int kMaxNesting = 64;

// Compiles Lua expression tables into postfix instructions, assigns them fixed stack slots and
// runs them over batches of records. CompileParam appends to mCurrent through CompileNode, and the
// next Accumulate call takes all of mCurrent as one statement for the init or anim stream.
// Accumulate has LayOut simulate the stack in a trial stream, so a refused statement leaves the
// target unchanged. RunStream then executes the steps using mSlots, which both streams share and
// which Accumulate sizes for the larger one.
bool sConstantIndex(float value, int* out) {
    if (!(value > -65536.0f && value < 65536.0f))
        return false;
    *out = int(value);
    return true;
}

} // namespace

// Returns the width of the compiled value to the script, or no value at all when the table has no
// width.
int TLuaParticleSystem::CompileParam(lua_State* L) {
    if (lua_gettop(L) < 1)
        return 0;
    int width = CompileNode(L, 1, 0);
    if (width < 0)
        return 0;
    lua_pushnumber(L, width);
    return 1;
}

// Post-order: arguments before the operation that uses them. -1 for a table
// of numbers that is no vector (no width at all).
int TLuaParticleSystem::CompileNode(lua_State* L, int index, int depth) {
    // A relative index would shift with the pushes below; with five values on the stack, -1
    // becomes 5.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        PInstruction ins;
        ins.mFunction.reset(new FPush<float>(float(lua_tonumber(L, index))));
        mCurrent.push_back(ins);
        return 1;
    }
    case LUA_TUSERDATA: {
        if (!IsMember(L, index))
            return 0;
        ParticleMember handle = *static_cast<ParticleMember*>(lua_touserdata(L, index));
        PInstruction ins;
        ins.mFunction.reset(new FGetParticleParam(handle));
        mCurrent.push_back(ins);
        return int(ZvParticleMemberWidth(handle));
    }
    case LUA_TTABLE:
        break;
    default:
        return 0;
    }
    // The depth limit is what ends the recursion for a table that contains itself.
    if (depth >= kMaxNesting) {
        Alert("particle expression nested too deeply");
        return 0;
    }
    // Each level keeps its argument list and current element on the Lua stack while it recurses,
    // so room has to be reserved at every depth.
    if (!lua_checkstack(L, 8))
        return 0;

    int n = int(lua_objlen(L, index));
    lua_pushliteral(L, "cmd");
    // The raw read bypasses metamethods, so inspecting a node runs no script code.
    lua_rawget(L, index);
    bool hasCmd = !lua_isnil(L, -1);
    str name = hasCmd && lua_isstring(L, -1) ? str(lua_tostring(L, -1)) : str();
    lua_pop(L, 1);
    bool numbers = true;
    float values[4] = {};
    for (int i = 1; i <= n && numbers; ++i) {
        lua_rawgeti(L, index, i);
        numbers = lua_type(L, -1) == LUA_TNUMBER;
        if (numbers && i <= 4)
            values[i - 1] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }

    // A plain vector such as {1, 2, 3} becomes a single push of three floats instead of three
    // pushes and an fVec. An empty table also counts as all numbers and ends in -1.
    if (!hasCmd && numbers) {
        PInstruction ins;
        if (n == 2)
            ins.mFunction.reset(new FPush<TVec2>(TVec2(values[0], values[1])));
        else if (n == 3)
            ins.mFunction.reset(new FPush<TVec3>(TVec3(values[0], values[1], values[2])));
        else if (n == 4)
            ins.mFunction.reset(new FPush<TVec4>(TVec4(values[0], values[1], values[2], values[3])));
        else
            return -1;
        mCurrent.push_back(ins);
        return n;
    }

    // The argument list: params, or the table itself for a vector of
    // expressions.
    if (name.length() == 0) {
        name = "fVec";
        lua_pushvalue(L, index);
    } else {
        lua_pushliteral(L, "params");
        lua_rawget(L, index);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            // An operation without params is compiled with no arguments.
            lua_newtable(L);
        }
    }
    int list = lua_gettop(L);
    int argc = int(lua_objlen(L, list));
    // Checked before the loop because mArgWidths has room for just kMaxArgs entries.
    if (argc > TParticleStep::kMaxArgs) {
        lua_pop(L, 1);
        Alert(str::getFormatted("particle operation %s refused: more than %d arguments", name.c_str(),
                                TParticleStep::kMaxArgs));
        return 0;
    }
    PInstruction ins;
    ins.mArgCount = (unsigned char)argc;
    for (int k = 0; k < argc; ++k) {
        lua_rawgeti(L, list, k + 1);
        // Arguments add their instructions before the operation adds its own. An "add" of a
        // two-float member and the number 2 yields a member read, a push and then the operation
        // with widths {2, 1}.
        int w = CompileNode(L, -1, depth + 1);
        lua_pop(L, 1);
        // A width of -1 from a table without one is stored as 0.
        ins.mArgWidths[k] = (unsigned char)std::max(0, std::min(w, 255));
    }
    lua_pop(L, 1);
    ins.mFunction = GetParticleFunction(name);
    if (!ins.mFunction)
        return 0;
    mCurrent.push_back(ins);
    return ins.mFunction->GetReturnSize(argc, ins.mArgWidths);
}

void TLuaParticleSystem::AccumulateInitStream() {
    Accumulate(mInit);
}

void TLuaParticleSystem::AccumulateAnimStream() {
    Accumulate(mAnim);
}

// A statement whose layout would touch floats outside the record or overrun
// the stack is refused whole, so the stream never holds it.
void TLuaParticleSystem::Accumulate(TStream& target) {
    // The trial takes over the stack state but not the steps, so step numbers inside it count from
    // the start of this statement.
    TStream trial;
    trial.mEntries = target.mEntries;
    trial.mMaxFloats = target.mMaxFloats;
    trial.mStopped = target.mStopped;
    for (const PInstruction& ins : mCurrent) {
        str refusal;
        // Once the stream has stopped, later instructions are no longer laid out, though they are
        // still appended to mCode.
        if (!trial.mStopped && !LayOut(trial, ins, &refusal)) {
            mCurrent.clear();
            Alert("particle statement refused: " + refusal);
            return;
        }
    }
    // Steps hold raw operation pointers; the shared pointers copied here keep those operations
    // alive.
    target.mCode.insert(target.mCode.end(), mCurrent.begin(), mCurrent.end());
    // A statement of a common shape runs as one step on the records.
    TParticleStep fused;
    boost::shared_ptr<TParticleFunction> fusedOp;
    if (mFusion && !trial.mStopped && ZvFuseParticleStatement(trial.mSteps, &fused, &fusedOp)) {
        target.mSteps.push_back(fused);
        target.mFused.push_back(fusedOp);
    } else {
        // Skipped pushes are left out only now, because until this point steps refer to one
        // another by their position in trial.mSteps.
        for (const TParticleStep& step : trial.mSteps)
            if (!step.mSkip)
                target.mSteps.push_back(step);
    }
    // A value left on the stack may be used by a later statement, where its old step number would
    // point at an unrelated step.
    for (TEntry& e : trial.mEntries)
        e.mStep = -1;
    target.mEntries.swap(trial.mEntries);
    target.mMaxFloats = trial.mMaxFloats;
    target.mStopped = trial.mStopped;
    mCurrent.clear();
    // At least one float per lane is reserved, so mSlots is never empty after a statement is
    // accepted. The buffer only grows.
    size_t floats = size_t(std::max(std::max(mInit.mMaxFloats, mAnim.mMaxFloats), 1u));
    if (mSlots.size() < floats * TParticleState::kLanes)
        mSlots.assign(floats * TParticleState::kLanes, 0.0f);
}

// Replays one instruction on a model of the stack and adds a step with fixed slots. Returning
// false refuses the whole statement; returning true with mStopped set accepts it but ends the
// layout here.
bool TLuaParticleSystem::LayOut(TStream& s, const PInstruction& ins, str* refusal) {
    std::vector<TEntry>& entries = s.mEntries;
    TParticleFunction* op = ins.mFunction.get();
    size_t a = ins.mArgCount;
    // Arguments that never reached the stack, or that the operation does
    // not take, stop every particle's run here.
    if (!op || a > entries.size() || a > size_t(TParticleStep::kMaxArgs)) {
        s.mStopped = true;
        return true;
    }
    size_t base = entries.size() - a;
    unsigned char widths[TParticleStep::kMaxArgs] = {};
    for (size_t k = 0; k < a; ++k)
        widths[k] = entries[base + k].mWidth;
    if (!op->Accepts(int(a), widths)) {
        s.mStopped = true;
        return true;
    }

    int size = mRecordSize;
    if (FGetParticleParam* get = dynamic_cast<FGetParticleParam*>(op)) {
        int offset = ZvParticleMemberOffset(get->GetHandle());
        int w = int(ZvParticleMemberWidth(get->GetHandle()));
        // In a record of 10 floats, a member at 8 with width 3 would need 11 and is refused.
        if (offset >= 0 && (offset & 255) + w > size) {
            *refusal = "a member read past the particle record";
            return false;
        }
        if (offset < 0 && !GetDataSource(-offset)) {
            *refusal = "an unknown data source";
            return false;
        }
    } else if (ZvCast<FAssign>(op)) {
        // The operands are the value, the target offset and the target width. Constant ones are
        // known now and can be checked: writing 3 floats at offset 11 of a 13-float record would
        // end at 14 and is refused. sConstantIndex turns away NaN and magnitudes of 65536 or more
        // before converting to int.
        int offset = 0, room = 0, w = widths[0];
        const TEntry& o = entries[base + 1];
        const TEntry& r = entries[base + 2];
        if (o.mConstant && (!sConstantIndex(o.mValue, &offset) || offset < 0 || offset + w > size)) {
            *refusal = "an assignment outside the particle record";
            return false;
        }
        if (r.mConstant && (!sConstantIndex(r.mValue, &room) || w > room)) {
            *refusal = "a value wider than its member";
            return false;
        }
    } else if (ZvCast<FIndex>(op) || ZvCast<FNewIndex>(op)) {
        int offset = 0, k = 0;
        const TEntry& o = entries[base];
        const TEntry& i = entries[base + 1];
        // Script indices start at 1, so offset 4 with index 1 addresses float 4, and offset 0 with
        // index 0 gives -1 and is refused.
        if (o.mConstant && i.mConstant &&
            (!sConstantIndex(o.mValue, &offset) || !sConstantIndex(i.mValue, &k) || offset + k - 1 < 0 ||
             offset + k - 1 >= size)) {
            *refusal = "an index outside the particle record";
            return false;
        }
    }

    // The result takes the slot of the first argument, or the next unused slot when there are
    // none. Arguments of 3 and 1 floats at slots 0 and 3 leave a 3-float result at slot 0.
    unsigned slot = base < entries.size() ? entries[base].mSlot
                                          : (entries.empty() ? 0u : unsigned(entries.back().mSlot) + entries.back().mWidth);
    unsigned argsEnd = entries.empty() ? 0u : unsigned(entries.back().mSlot) + entries.back().mWidth;
    int rw = op->GetReturnSize(int(a), widths);
    if (rw < 0 || rw > 4) {
        *refusal = str::getFormatted("%s gives a value of %d floats", op->GetTypeName(), rw);
        return false;
    }
    // The peak counts arguments and result, since the arguments still occupy their slots while the
    // operation runs; in that example it is 4, not 3.
    unsigned end = std::max(a ? argsEnd : slot, slot + unsigned(rw));
    if ((rw > 0 && base + 1 > size_t(TParticleMachineState::kStackEntries)) ||
        end > unsigned(TParticleMachineState::kStackFloats)) {
        *refusal = "the evaluation stack would overflow";
        return false;
    }

    TParticleStep step;
    step.mOp = op;
    step.mArgCount = (unsigned char)a;
    for (size_t k = 0; k < a; ++k) {
        step.mWidths[k] = widths[k];
        step.mArgSlot[k] = entries[base + k].mSlot;
        int made = entries[base + k].mStep;
        step.mArgStep[k] = int16_t(made >= 0 && made <= INT16_MAX ? made : -1);
    }
    step.mResultSlot = uint16_t(slot);
    step.mResultWidth = (unsigned char)rw;
    step.mBatched = op->IsBatched();
    // Record operations take constant offsets, widths and indices from the
    // step itself; a push that only fed them is dropped.
    int constants = ZvCast<FAssign>(op) ? 0x6 : (ZvCast<FIndex>(op) || ZvCast<FNewIndex>(op)) ? 0x3 : 0;
    for (size_t k = 0; k < a; ++k) {
        const TEntry& e = entries[base + k];
        // The mask picks the operands that may come from the step: bits 1 and 2 for an assignment,
        // bits 0 and 1 for the index operations. The assigned value itself always stays on the
        // stack.
        if (!(constants >> k & 1) || !e.mConstant)
            continue;
        step.mConstMask = uint16_t(step.mConstMask | 1u << k);
        step.mConst[k] = e.mValue;
        if (e.mStep >= 0)
            s.mSteps[size_t(e.mStep)].mSkip = true;
    }
    s.mSteps.push_back(step);

    // Dropping the arguments and adding the result leaves the model as the real stack will be
    // after this step.
    entries.resize(base);
    if (rw > 0) {
        TEntry e;
        e.mWidth = (unsigned char)rw;
        e.mSlot = uint16_t(slot);
        // Only an operation without arguments can count as constant, so a computed value is never
        // folded into a later step.
        e.mConstant = a == 0 && op->GetConstant(&e.mValue);
        e.mStep = int(s.mSteps.size()) - 1;
        entries.push_back(e);
    }
    s.mMaxFloats = std::max(s.mMaxFloats, end);
    return true;
}

void TLuaParticleSystem::PrepareState(TParticleState& state, uint32_t elapsed) {
    state.mElapsed = elapsed;
    state.mRecordFloats = mRecordSize;
    // The state borrows the width table, while the record pointer is set separately for each lane
    // in RunStream.
    state.mRecord.mWidths = mMemberWidths.data();
    state.mRecord.mCapacity = TParamSet::kMaxEntries;
    state.mRecord.ResetPartial(0, mMemberWidths.data(), uint32_t(mMemberWidths.size()));
}

void TLuaParticleSystem::RunStream(const TStream& stream, TParticleState& state) {
    if (stream.mSteps.empty() || state.mLanes == 0)
        return;
    // The state is reused from batch to batch, so failures of the previous one must not count
    // here.
    state.mFailures = 0;
    TParticleMachineState machine(this, mSlots.data());
    for (const TParticleStep& step : stream.mSteps) {
        // A batched operation handles all lanes in one call, and its failure fails all of them.
        // Other operations are called per lane, so one particle can stop while the rest go on.
        if (step.mBatched) {
            machine.Begin(&step, 0);
            if (!step.mOp->Process(state, machine))
                for (int l = 0; l < state.mLanes; ++l)
                    state.Fail(l);
        } else {
            for (int l = 0; l < state.mLanes; ++l) {
                if (!state.Running(l))
                    continue;
                state.mRecord.mValues = state.mRecords[l];
                machine.Begin(&step, l);
                // An operation that declares a result but pushes none also fails its lane, as
                // later steps would otherwise read an old value from that slot.
                if (!step.mOp->Process(state, machine) || (step.mResultWidth && !machine.Pushed()))
                    state.Fail(l);
            }
        }
        // Once every lane has failed, the remaining steps have nothing left to work on.
        if (state.mFailures == state.mLanes)
            break;
    }
}
