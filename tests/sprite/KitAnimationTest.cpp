// The game's built animations play in the engine: each loads, its script runs, and it stops (or loops) as drawn.
#include "SpriteTestSupport.h"

#include "sprite/TAnimatedSprite.h"

#include <ostream>
#include <set>

using namespace spritetest;

namespace {

// Loads the built animation files and their sheets from the build's assets folder into memory
// files, then plays each one with hand-driven time. The test is run once per table entry, records
// which frames appear, and compares the ending with the entry's loops flag.
const std::string kAssets = std::string(ZV_BUILD_DIR) + "/assets/";

struct KitAnimation {
    const char* name;  // the animation file, as the game names it
    const char* sheet;
    bool loops;        // false: it plays once and rests on its last frame
};

const KitAnimation kAnimations[] = {
    {"anim/dotanim/dotanim.xml", "anim/dotanim/dotanim.png", true},
    {"anim/bling/bling.xml", "anim/bling/bling.png", false},
    {"anim/phone/phone.xml", "anim/phone/phone.png", false},
    {"anim/rockinghorse/rockinghorse.xml", "anim/rockinghorse/rockinghorse.png", false},
    {"anim/train/train.xml", "anim/train/train.png", false},
    {"anim/truck/truck.xml", "anim/truck/truck.png", false},
};

// GoogleTest finds this by argument type and prints the file name instead of the struct's raw
// bytes.
void PrintTo(const KitAnimation& a, std::ostream* os) {
    *os << a.name;
}

class KitAnimations : public testing::TestWithParam<KitAnimation> {
protected:
    static void SetUpTestSuite()
    {
        sWorld = new World;
        ASSERT_TRUE(sWorld->Start(false));
        for (const KitAnimation& a : kAnimations) {
            AddFile(a.name, zvtest::ReadFile(kAssets + a.name));
            AddFile(a.sheet, zvtest::ReadFile(kAssets + a.sheet));
        }
    }
    static void TearDownTestSuite()
    {
        delete sWorld;
        sWorld = nullptr;
    }
    // Runs after the test body has dropped its sprite, giving the task list one more pass while
    // the world still exists.
    void TearDown() override { RunTasks(); }
    static World* sWorld;
};

World* KitAnimations::sWorld = nullptr;

}  // namespace

TEST_P(KitAnimations, PlaysThroughItsFramesAndEndsAsDrawn) {
    const KitAnimation& a = GetParam();
    boost::shared_ptr<TAnimatedSprite> s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init(a.name)) << a.name;
    const int frames = s->GetNumFrames();
    ASSERT_GE(frames, 2) << a.name;
    s->Play("DoAnim");
    std::set<int> seen;
    // A looping animation never ends by itself, so six seconds is the limit; one that plays once
    // must finish within it.
    for (int ms = 0; ms < 6000 && s->IsPlaying(); ms += 10) {
        Advance(10);
        int f = s->GetCurrentFrame();
        ASSERT_GE(f, 0) << a.name;
        ASSERT_LT(f, frames) << a.name;
        seen.insert(f);
    }
    // Frames are sampled every 10 ms, so one that is shown more briefly can be missed. One absence
    // is allowed.
    EXPECT_GE(int(seen.size()), frames - 1) << a.name << " shows too few of its frames";
    EXPECT_EQ(s->IsPlaying(), a.loops) << a.name;
    if (!a.loops) {
        EXPECT_EQ(s->GetCurrentFrame(), frames - 1) << a.name << " does not rest on its last frame";
    }
}

INSTANTIATE_TEST_SUITE_P(Built, KitAnimations, testing::ValuesIn(kAnimations),
                         [](const testing::TestParamInfo<KitAnimation>& info) {
                             std::string n = info.param.name;
                             // "anim/train/train.xml" becomes "train.xml" and then "train", since
                             // test names may not contain slashes or dots.
                             n = n.substr(n.rfind('/') + 1);
                             return n.substr(0, n.find('.'));
                         });
