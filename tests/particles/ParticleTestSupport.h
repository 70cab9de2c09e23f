// Helpers of the particle tests: a system with captured Lua alerts, member reads, and a test data source.
#pragma once
#include "core/TRandom.h"
#include "particles/TLuaParticleSystem.h"
#include "particles/TParticleCollection.h"
#include "particles/TParticleFunction.h"
#include "particles/TParticleMachineState.h"
#include "particles/TParticleState.h"
#include "script/TScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ptest {

// A point source like the game's loci: two floats, or a failure on demand.
class TTestLocus : public TParticleFunction {
public:
    TVec2 mPoint;
    bool mFail = false;
    int mCalls = 0;
    int GetReturnSize(int, unsigned char*) override { return 2; }
    bool Process(TParticleState&, TParticleMachineState& machine) override
    {
        ++mCalls;
        if (mFail)
            return false;
        float v[2] = {mPoint.x, mPoint.y};
        return machine.Push(v, 2);
    }
    const char* GetTypeName() const override { return "TestLocus"; }
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    // A fresh system whose _ALERT collects messages in gAlertText.
    void Reset(TParticleRenderer* renderer = nullptr)
    {
        mSystem.reset();
        mSystem.reset(new TLuaParticleSystem(renderer));
        CaptureAlerts();
    }
    void CaptureAlerts()
    {
        ASSERT_EQ(mSystem->DoLuaString("gAlertText = '' _ALERT = function( m ) gAlertText = gAlertText .. "
                                       "tostring( m ) .. '\\n' end"),
                  0);
    }
    std::string Alerts()
    {
        lua_State* L = mSystem->GetScript()->GetState();
        lua_getglobal(L, "gAlertText");
        const char* s = lua_tostring(L, -1);
        std::string out = s ? s : "";
        lua_pop(L, 1);
        return out;
    }
    void Run(const std::string& lua) { ASSERT_TRUE(mSystem->Init(lua.c_str())); }
    double Number(const std::string& expression)
    {
        EXPECT_EQ(mSystem->DoLuaString(("gValue = " + expression).c_str()), 0);
        lua_State* L = mSystem->GetScript()->GetState();
        lua_getglobal(L, "gValue");
        double d = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return d;
    }
    // The floats of a member (a Lua global) in a record.
    std::vector<float> Read(float* record, const std::string& member)
    {
        int offset = int(Number("(GetParticleMemberParts( " + member + " ))"));
        int width = int(Number("select( 2, GetParticleMemberParts( " + member + " ) )"));
        std::vector<float> out;
        for (int i = 0; i < width; ++i)
            out.push_back(record[offset + i]);
        return out;
    }
    float* Newest() { return mSystem->GetCollection()->mLive.front(); }
    std::vector<float*> Live()
    {
        const auto& live = mSystem->GetCollection()->mLive;
        return std::vector<float*>(live.begin(), live.end());
    }

    std::unique_ptr<TLuaParticleSystem> mSystem;
};

} // namespace ptest
