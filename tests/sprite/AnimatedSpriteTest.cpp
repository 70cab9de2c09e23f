// Animated sprites: playing, pausing, fading and ending through their scripts, and scripts that stop or remove their own sprite.
#include "SpriteTestSupport.h"

#include "core/BuiltinScripts.h"
#include "script/TScript.h"
#include "sprite/TAnimatedSprite.h"
#include "sprite/TAnimatedSpriteData.h"
#include "sprite/TAnimatedTexture.h"
#include "tasks/TClock.h"

#include <cmath>

using namespace spritetest;

namespace {

typedef boost::shared_ptr<TAnimatedSprite> TAnimSpriteRef;

// The colour depends on the column alone: each 16 pixel wide cell has its own, so x = 20 gives 20
// / 16 = 1, the second entry. The mask wraps at four cells, so x = 64 would give the first entry
// again.
uint32_t Cells(int x, int) {
    static const uint32_t kCells[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return kCells[(x / 16) & 3];
}

// The script travels inside a double-quoted XML attribute, so a quote, angle bracket or ampersand
// in the Lua text has to become an entity. Each input character is handled once, so the ampersand
// of an entity just written is not escaped a second time. Apostrophes need no escape there.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Three 16 by 16 frames on one sheet, with the script given (none: the default).
std::string Animation(const std::string& script) {
    // Only the first frame names a registration point, its centre. The rectangle test depends on
    // that offset of 8, so keep it when changing the list.
    std::string xml = "<sequence name=\"s\"><img name=\"sheet.png\"/><framelist>"
                      "<frame x=\"0\" w=\"16\" h=\"16\" regx=\"8\" regy=\"8\"/>"
                      "<frame x=\"16\" w=\"16\" h=\"16\"/><frame x=\"32\" w=\"16\" h=\"16\"/></framelist>";
    if (!script.empty())
        xml += "<script luascript=\"" + XmlEscape(script) + "\"/>";
    return xml + "</sequence>";
}

// All tests of the suite share one World and the two files added in SetUpTestSuite. What a test
// leaves pending would reach the next one, which is why TearDown runs the tasks.
class AnimatedSprite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sWorld = new World;
        ASSERT_TRUE(sWorld->Start(false));
        // The sheet has room for four 16 pixel cells, and the animations use the first three.
        AddFile("anim/sheet.png", SheetPng(64, 16, &Cells));
        AddFile("anim/default.xml", Animation(""));
    }
    static void TearDownTestSuite()
    {
        delete sWorld;
        sWorld = nullptr;
    }
    // A sprite removed by its own script stays alive until the next pass over the tasks. Running
    // them here lets it go before the next test begins.
    void TearDown() override { RunTasks(); }

    // A sprite over a new animation file holding script.
    TAnimSpriteRef Sprite(const std::string& script)
    {
        // gtest builds a new fixture object for each test, so mCount starts from 0 again and the
        // names, from t1 on, are unique only within one test.
        std::string name = "anim/t" + std::to_string(++mCount) + ".xml";
        AddFile(name, Animation(script));
        TAnimSpriteRef s = TAnimatedSprite::Create();
        // EXPECT and not ASSERT, since a fatal assertion returns void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(s->Init(name.c_str()));
        return s;
    }
    // Null until Play has built the script state, and again once Die has let go of it.
    static lua_State* State(const TAnimSpriteRef& s)
    {
        return s->GetData()->mScript ? s->GetData()->mScript->GetState() : nullptr;
    }
    // Reads a number the script left in a global. Both a sprite without a state and a global that
    // is nil give -999, so tests must not use that as a real value.
    static double Global(const TAnimSpriteRef& s, const char* name)
    {
        lua_State* L = State(s);
        if (!L)
            return -999;
        lua_getglobal(L, name);
        double v = lua_isnil(L, -1) ? -999 : lua_tonumber(L, -1);
        // This is the sprite's own Lua stack, so the value pushed by lua_getglobal has to come off
        // again.
        lua_pop(L, 1);
        return v;
    }

    static World* sWorld;
    int mCount = 0;
};

World* AnimatedSprite::sWorld = nullptr;

}  // namespace

TEST_F(AnimatedSprite, TheAnimationLanguageIsBuiltIn) {
    TBuiltinScript script = ZvFindBuiltinScript("animationscript.lua");
    ASSERT_NE(script.data, nullptr);
    EXPECT_GT(script.size, 0u);
}

TEST_F(AnimatedSprite, TheDefaultScriptShowsEachFrameFor60MsThenEnds) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/default.xml"));
    // Starting from frame 2 makes the check after Play meaningful: frame 0 can only come from the
    // script, whose first step runs inside Play, before any time passes.
    s->SetCurrentFrame(2);
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    EXPECT_TRUE(s->IsPlaying(0));
    // The steps add up to 59, 60, 119, 120, 179 and 180 ms, one millisecond before and exactly on
    // each change. At 180 the script ends and the last frame stays.
    struct {
        uint32_t step;
        int frame;
        bool playing;
    } steps[] = {{59, 0, true}, {1, 1, true}, {59, 1, true}, {1, 2, true}, {59, 2, true}, {1, 2, false}};
    for (const auto& st : steps) {
        Advance(st.step);
        EXPECT_EQ(s->GetCurrentFrame(), st.frame) << "at " << Now();
        EXPECT_EQ(s->IsPlaying(0), st.playing) << "at " << Now();
    }
}

TEST_F(AnimatedSprite, DelayAndRepeatedFramesSetHowLongEachShows) {
    // frames{} counts from 1, while GetCurrentFrame counts from 0. Frame 1 listed twice shows for
    // 2 * 100 ms, so the change comes at 200 and the end at 300.
    TAnimSpriteRef s = Sprite("function DoAnim() delay(100); frames{1,1,2}; end");
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    Advance(199);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    Advance(1);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    Advance(99);
    EXPECT_TRUE(s->IsPlaying());
    Advance(1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSprite, AFadeSpreadsOverTheNextFramesShown) {
    // fadeout(2) takes 1/2 off the alpha with each frame shown: 0.5 at 0 ms, 0 at 10 ms. fadein(4)
    // then adds 1/4 per frame: 0.25 at 30 ms, 0.5 at 40 ms.
    TAnimSpriteRef s = Sprite("function DoAnim() delay(10); fadeout(2); frames{1,2,3}; fadein(4); frames{1,2}; end");
    s->Play("DoAnim");
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.5f);
    Advance(10);
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.0f);
    Advance(10);
    // The third frame lies beyond the two frames of the fade, so the alpha holds at 0.
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.0f);
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    Advance(10);
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.25f);
    Advance(10);
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.5f);
}

TEST_F(AnimatedSprite, LoopsPausesAndSetAlphaFromTheLanguage) {
    // SetCurrentFrame in a script counts from 0, unlike the lists given to frames and loop. The
    // loop shows four frames of 5 ms, so the pause runs from 20 to 70 ms.
    TAnimSpriteRef s = Sprite("function DoAnim() delay(5); setAlpha(0.75); loop(2, {2,3}); pause(50); SetCurrentFrame(0); end");
    s->Play("DoAnim");
    EXPECT_FLOAT_EQ(s->mDrawSpec.mAlpha, 0.75f);
    int seen[4];
    seen[0] = s->GetCurrentFrame();
    for (int i = 1; i < 4; ++i) {
        Advance(5);
        seen[i] = s->GetCurrentFrame();
    }
    EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{1, 2, 1, 2}));
    Advance(5);  // the pause begins
    Advance(49);
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    Advance(1);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AnimatedSprite, PausingTheClockStopsTheAnimation) {
    TClock clock;
    clock.Start();
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/default.xml"));
    s->SetClock(&clock);
    s->Play("DoAnim");
    clock.Pause();
    // Time passing on the paused clock does not count towards the wait: after the restart the
    // first frame still needs its full 60 ms.
    Advance(500);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    clock.Start();
    Advance(60);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    // The clock is a local variable, so the sprite gives up its pointer while the clock still
    // exists.
    s->SetClock(nullptr);
}

TEST_F(AnimatedSprite, PauseReachesAnimatedChildrenAndResumesThemOneMillisecondLater) {
    TAnimSpriteRef parent = TAnimatedSprite::Create(), child = TAnimatedSprite::Create();
    ASSERT_TRUE(parent->Init("anim/default.xml"));
    ASSERT_TRUE(child->Init("anim/default.xml"));
    parent->AddChild(child);
    parent->Play("DoAnim");
    child->Play("DoAnim");
    // A depth of -1 reaches the children too.
    parent->Pause(true, -1);
    Advance(500);
    EXPECT_EQ(parent->GetCurrentFrame(), 0);
    EXPECT_EQ(child->GetCurrentFrame(), 0);
    EXPECT_TRUE(parent->IsPlaying(0));  // suspended in its wait all the same
    parent->Pause(false, -1);
    // Resuming does not restore what was left of the 60 ms wait. It ends after 1 ms, however long
    // the pause was.
    Advance(1);
    EXPECT_EQ(parent->GetCurrentFrame(), 1);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
    // Depth 0 pauses the parent alone.
    parent->Pause(true, 0);
    // The child goes on alone: frame 2 comes after 60 ms and its script ends after 120, well
    // inside the 200.
    Advance(200);
    EXPECT_EQ(parent->GetCurrentFrame(), 1);
    EXPECT_EQ(child->GetCurrentFrame(), 2);
    // IsPlaying looks into the children as far as depth reaches.
    parent->Play("");
    EXPECT_FALSE(parent->IsPlaying(0));
    Advance(60);
    EXPECT_FALSE(parent->IsPlaying(-1));
    child->Play("DoAnim");
    EXPECT_TRUE(parent->IsPlaying(-1));
    EXPECT_FALSE(parent->IsPlaying(0));
}

TEST_F(AnimatedSprite, AWaitWithoutTimeLastsUntilTheSpriteIsResumed) {
    // A single resume must carry each body through to SetCurrentFrame(2), including the third,
    // which makes two calls.
    for (const char* body : {"WaitLuaNextFrame()", "pause()", "halt(); pause(nil)"}) {
        SCOPED_TRACE(body);
        TAnimSpriteRef s = Sprite(std::string("function DoAnim() ") + body + "; SetCurrentFrame(2); end");
        s->Play("DoAnim");
        Advance(1000);
        EXPECT_EQ(s->GetCurrentFrame(), 0);
        // A sprite waiting without a time limit still counts as playing.
        EXPECT_TRUE(s->IsPlaying());
        s->Pause(false, 0);
        Advance(1);
        EXPECT_EQ(s->GetCurrentFrame(), 2);
    }
}

TEST_F(AnimatedSprite, PlayingNothingDiscardsTheRunningCoroutine) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/default.xml"));
    s->Play("DoAnim");
    Advance(60);
    ASSERT_EQ(s->GetCurrentFrame(), 1);
    s->Play("");
    EXPECT_FALSE(s->IsPlaying());
    // Had the coroutine survived, frame 2 would have appeared 60 ms into this step.
    Advance(500);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSprite, AMissingFunctionIsLoggedAndTheFrameStays) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/default.xml"));
    // A frame other than 0 shows that the failed Play did not reset it.
    s->SetCurrentFrame(2);
    // The capture has to be in place before Play, which logs the error during the call.
    LogCapture log;
    s->Play("NoSuchAnim");
    std::string text = log.Take();
    EXPECT_NE(text.find("lua_resume error: "), std::string::npos) << text;
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AnimatedSprite, WithoutTextureNothingPlaysAndThereIsOneFrame) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    // Without a texture the count is 1, not 0.
    EXPECT_EQ(s->GetNumFrames(), 1);
    s->Play("DoAnim");
    // Play does not even build a script state when there is no texture to supply the script.
    EXPECT_EQ(s->GetData()->mScript, nullptr);
    EXPECT_FALSE(s->Init("anim/none.xml"));
    EXPECT_FALSE(s->GetTexture());
    // A plain texture is drawn but gives no frames.
    std::vector<TRecordingTexture::TCall> calls;
    s->SetTexture(TRecordingTexture::Make(1, 4, 4, &calls));
    EXPECT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetNumFrames(), 1);
}

TEST_F(AnimatedSprite, TwoSpritesSharingATextureEachDrawTheirOwnFrame) {
    TAnimSpriteRef a = TAnimatedSprite::Create(), b = TAnimatedSprite::Create();
    ASSERT_TRUE(a->Init("anim/default.xml"));
    ASSERT_TRUE(b->Init("anim/default.xml"));
    // The rest of the test relies on both sprites holding the same texture object, which has just
    // one current frame. Each Draw must therefore set the sprite's own frame first.
    ASSERT_EQ(a->GetTexture(), b->GetTexture());
    boost::shared_ptr<TAnimatedTexture> t = a->GetData()->mTexture;
    a->SetCurrentFrame(1);
    b->SetCurrentFrame(2);
    a->Draw(TDrawSpec(TVec2(0, 0)));
    EXPECT_EQ(t->GetCurrentFrame(), 1);
    b->Draw(TDrawSpec(TVec2(0, 0)));
    EXPECT_EQ(t->GetCurrentFrame(), 2);
    // A frame the texture does not have leaves the texture's frame.
    a->SetCurrentFrame(7);
    a->Draw(TDrawSpec(TVec2(0, 0)));
    EXPECT_EQ(t->GetCurrentFrame(), 2);
    // The setter stores 7 although the animation has three frames, but ignores -5. By contrast, -1
    // does take effect, as the rectangle test shows.
    a->SetCurrentFrame(-5);
    EXPECT_EQ(a->GetCurrentFrame(), 7);
}

TEST_F(AnimatedSprite, RectanglesWithoutAValidFrameStayInRange) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/default.xml"));
    // These matrix entries are the translation, so the sprite stands at (40, 30).
    s->mDrawSpec.mMatrix.m[2][0] = 40;
    s->mDrawSpec.mMatrix.m[2][1] = 30;
    s->SetCurrentFrame(0);
    // The registration point (8, 8) lies on the position: left 40 - 8 = 32, top 30 - 8 = 22, and
    // 16 more each way gives 48 and 38.
    EXPECT_EQ(s->GetRect(TDrawSpec(TVec2(0, 0))), TRect(32, 22, 48, 38));
    s->SetCurrentFrame(-1);
    // With no valid frame the rectangle shrinks to an empty one at the sprite's position, and
    // flipping does not move it.
    EXPECT_EQ(s->GetRect(TDrawSpec(TVec2(0, 0))), TRect(40, 30, 40, 30));
    s->mDrawSpec.mFlags = TDrawSpec::kFlipH | TDrawSpec::kFlipV;
    EXPECT_EQ(s->GetRect(TDrawSpec(TVec2(0, 0))), TRect(40, 30, 40, 30));
    s->mDrawSpec.mFlags = 0;
    s->SetCurrentFrame(100);
    EXPECT_EQ(s->GetRect(TDrawSpec(TVec2(0, 0))), TRect(40, 30, 40, 30));
}

TEST_F(AnimatedSprite, RunLoadsAnotherAnimationInsideTheCoroutine) {
    AddFile("anim/next.xml", Animation("function Other() delay(20); frames{3,2}; end"));
    // The loaded script takes over within the same Play: index 1 at 0 ms, then Other shows index 2
    // at 10 ms and index 1 at 30 ms, and ends at 50 ms.
    TAnimSpriteRef s = Sprite("function DoAnim() delay(10); frames{2}; run{'anim/next.xml', anim = 'Other'}; end");
    // Holding the first texture keeps its address from being reused, so the later comparison
    // cannot mistake a new texture for it.
    boost::shared_ptr<TTexture> first = s->GetTexture();
    s->Play("DoAnim");
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    Advance(10);
    EXPECT_NE(s->GetTexture(), first);
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    Advance(20);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    Advance(20);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AnimatedSprite, RandomStaysInItsRangeAndGivesMinWhenTheBoundsMeet) {
    // The upper bound is excluded, so random(3, 4) can only give 3. Equal bounds leave no value in
    // between, and the minimum is returned.
    EXPECT_EQ(TAnimatedSprite::Random(7, 7), 7u);
    for (int i = 0; i < 200; ++i) {
        unsigned r = TAnimatedSprite::Random(10, 20);
        EXPECT_GE(r, 10u);
        EXPECT_LT(r, 20u);
    }
    TAnimSpriteRef s = Sprite("function DoAnim() r = random(3, 4); same = random(9, 9); end");
    s->Play("DoAnim");
    // The script never waits, so its globals are set when Play returns, and the state can still be
    // read after the coroutine has ended.
    EXPECT_EQ(Global(s, "r"), 3);
    EXPECT_EQ(Global(s, "same"), 9);
}

TEST_F(AnimatedSprite, DieFromItsOwnScriptKeepsTheRunningStateUntilTheScriptReturns) {
    // Die twice and wait after it: every step runs on the stopped state.
    TAnimSpriteRef s = Sprite(
        "function DoAnim() frames{2}; die(); die(); SetCurrentFrame(2); showFrame(); SetCurrentFrame(0); end");
    s->Play("DoAnim");
    Advance(16);
    // The sprite has let go of the state although the coroutine was still running in it when die
    // was called.
    EXPECT_EQ(s->GetData()->mScript, nullptr);
    EXPECT_EQ(s->GetCurrentFrame(), 2);  // ran on after Die; the wait scheduled nothing
    EXPECT_FALSE(s->IsPlaying());
    // showFrame left the coroutine suspended with nothing to wake it, so the final
    // SetCurrentFrame(0) is never reached.
    Advance(500);
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    // The next Play builds a fresh state.
    s->Play("DoAnim");
    EXPECT_NE(s->GetData()->mScript, nullptr);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    s->Die();
    s->Die();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AnimatedSprite, DieFromTheFirstRunOfPlayIsSafeToo) {
    TAnimSpriteRef s = Sprite("function DoAnim() die(); pause(10); SetCurrentFrame(2); end");
    // Here die runs while Play is still on the call stack, so Play has to cope with its state
    // going away beneath it.
    s->Play("DoAnim");
    EXPECT_EQ(s->GetData()->mScript, nullptr);
    Advance(100);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    // The sprite goes first and the tasks run after it, so that leftover work for it would show up
    // here.
    s.reset();
    RunTasks();
}

TEST_F(AnimatedSprite, ASpriteThatRemovesItselfLivesUntilItsScriptReturns) {
    TAnimSpriteRef parent = TAnimatedSprite::Create();
    boost::weak_ptr<TSprite> watched;
    {
        TAnimSpriteRef s = Sprite("function DoAnim() pause(10); RemoveSprite(); SetCurrentFrame(1); SetLayer(3); end");
        parent->AddChild(s);
        s->Play("DoAnim");
        // Once this block ends, the parent holds the sprite and the test keeps only a weak
        // reference, so its lifetime depends on the engine alone.
        watched = s;
    }
    ASSERT_FALSE(watched.expired());
    Advance(10);  // the script removes its sprite, then goes on using it
    EXPECT_TRUE(parent->GetChildren().empty());
    ASSERT_FALSE(watched.expired());
    boost::shared_ptr<TAnimatedSprite> s = TSprite::GetCast<TAnimatedSprite>(watched.lock());
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    EXPECT_EQ(s->GetLayer(), 3);
    // The strong reference taken for the checks must go before the tasks run, or the sprite could
    // not expire.
    s.reset();
    RunTasks();
    EXPECT_TRUE(watched.expired());
}

TEST_F(AnimatedSprite, RemovalAndDieFromTheFirstRunAndFromTheTexturesScript) {
    TAnimSpriteRef parent = TAnimatedSprite::Create();
    boost::weak_ptr<TSprite> watched;
    {
        TAnimSpriteRef s = Sprite("function DoAnim() RemoveSprite(); die(); SetCurrentFrame(2); end");
        parent->AddChild(s);
        s->Play("DoAnim");
        watched = s;
    }
    // The parent and the test have both dropped the sprite by now. It lives on only until the next
    // pass over the tasks.
    EXPECT_FALSE(watched.expired());
    RunTasks();
    EXPECT_TRUE(watched.expired());
    // The texture's script runs while the state is being set up: Die there
    // stops that state, and Play starts nothing.
    TAnimSpriteRef early = Sprite("die(); function DoAnim() SetCurrentFrame(2); end");
    early->Play("DoAnim");
    // Frame 2 here would mean that DoAnim had run after all.
    EXPECT_EQ(early->GetCurrentFrame(), 0);
    EXPECT_FALSE(early->IsPlaying());
}

TEST_F(AnimatedSprite, WaitingWithoutARunningCoroutineReturnsWithoutScheduling) {
    // While the state is set up there is no coroutine: the wait returns at once.
    TAnimSpriteRef s = Sprite("pause(10); reached = 1; function DoAnim() reached = 2; pcall(pause, 10); reached = 3; end");
    // An empty name still builds the state and runs the script's top level, but starts no
    // function.
    s->Play("");
    EXPECT_EQ(Global(s, "reached"), 1);
    // Inside pcall the coroutine cannot yield: the wait returns at once too.
    s->Play("DoAnim");
    EXPECT_EQ(Global(s, "reached"), 3);
    EXPECT_FALSE(s->IsPlaying());
    // A coroutine of the script's own making is not the engine's to schedule.
    TAnimSpriteRef t = Sprite("function DoAnim() local co = coroutine.create(function() pause(10); reached = 5 end); "
                              "coroutine.resume(co); pause(20); reached = 6; end");
    t->Play("DoAnim");
    // The inner pause returned at once, so 5 is set before Play returns. Had it yielded,
    // coroutine.resume would have come back early and the global would still be nil. The outer
    // pause(20) is scheduled as usual.
    EXPECT_EQ(Global(t, "reached"), 5);
    Advance(20);
    EXPECT_EQ(Global(t, "reached"), 6);
}

TEST_F(AnimatedSprite, DestroyingASuspendedSpriteFreesItsScripts) {
    boost::weak_ptr<TSprite> watched;
    {
        TAnimSpriteRef s = TAnimatedSprite::Create();
        ASSERT_TRUE(s->Init("anim/default.xml"));
        s->Play("DoAnim");
        s->Play("DoAnim");  // the first coroutine becomes the old thread
        watched = s;
    }
    // The sprite dies at the end of the block, so neither suspended coroutine nor its pending wait
    // may own it.
    EXPECT_TRUE(watched.expired());
    // Goes past the 60 ms at which the waits were due, when nothing may reach for the destroyed
    // sprite.
    Advance(100);
}

// Not part of the fixture, because it stops a World of its own in the middle of the test. For the
// same reason it adds its files again.
TEST(AnimatedSpriteShutDown, SpritesOutlivingThePlatformGiveTheirScriptsBackFirst) {
    // Declared outside the inner block so that the sprite outlives the World.
    TAnimSpriteRef playing, removed;
    boost::weak_ptr<TSprite> watched;
    {
        World world;
        ASSERT_TRUE(world.Start(false));
        AddFile("anim/sheet.png", SheetPng(64, 16, &Cells));
        AddFile("anim/a.xml", Animation(""));
        AddFile("anim/r.xml", Animation("function DoAnim() RemoveSprite(); pause(10); end"));
        playing = TAnimatedSprite::Create();
        ASSERT_TRUE(playing->Init("anim/a.xml"));
        playing->Play("DoAnim");
        playing->Play("DoAnim");  // an old thread too
        TAnimSpriteRef parent = TAnimatedSprite::Create();
        {
            TAnimSpriteRef child = TAnimatedSprite::Create();
            ASSERT_TRUE(child->Init("anim/r.xml"));
            parent->AddChild(child);
            child->Play("DoAnim");  // removed, kept alive until the next pass
            watched = child;
        }
        ASSERT_FALSE(watched.expired());
        // The two sprites end differently. The removed child was held only by pending work and is
        // destroyed, while the playing one, still held by the test, just loses its script.
        world.Stop();  // destroys the platform's tasks with sprites still alive
        EXPECT_TRUE(watched.expired());
        EXPECT_FALSE(playing->IsPlaying());
        EXPECT_EQ(playing->GetData()->mScript, nullptr);
    }
    // The World is gone by now, so the destructor must find the script already given back.
    playing.reset();  // frees nothing twice
}
