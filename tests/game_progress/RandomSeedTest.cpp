// The seed of random choices: the top modal's clock with the platform timer, and a test's fixed seed.
#include "ProgressTestSupport.h"
#include "WindowsTestSupport.h"

#include "platform/TPlatform.h"
#include "progress/RandomSeed.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <set>

using progresstest::RunProgress;
using wintest::DrivenTime;


// Checks the seed in its two forms: computed from the platform timer and the top modal's clock, or
// supplied by a RandomSeed::Scope. DrivenTime puts the timer under the test's control, so exact
// seeds can be expected. Scopes nest, and when the last one ends the clocks are the source again.
TEST(RandomSeed, ModalsOpenedTheSameTimeAfterTheirPushStillSeedDifferently) {
    RunProgress([] {
        TWindowManager* wm = TWindowManager::GetInstance();
        ASSERT_TRUE(wm);
        DrivenTime time(1000);
        // No modal at all: the timer alone.
        ASSERT_FALSE(wm->GetTopModalWindow());
        EXPECT_EQ(RandomSeed::Get(), 1000u);
        TPlatform::GetInstance()->SetDisplay(800, 600, false);

        // Both modals' clocks read 5 when the seed is taken.
        std::set<uint32_t> seeds;
        for (uint32_t pushedAt : {2000u, 7000u}) {
            time.Set(pushedAt);
            TModalWindow* modal = new TModalWindow;
            wm->PushModal(modal);
            ASSERT_EQ(wm->GetTopModalWindow(), modal);
            time.Advance(5);
            ASSERT_EQ(modal->GetClock().GetTime(), 5u);
            // The sum is the modal's clock, 5, plus the timer, pushedAt + 5. The pushes at 2000
            // and 7000 therefore give 2010 and 7010, although both clocks read the same.
            EXPECT_EQ(RandomSeed::Get(), 5 + pushedAt + 5);
            seeds.insert(RandomSeed::Get());
            // Popping leaves no modal behind, so the next pass again has just its own on top.
            wm->_PopModal();
        }
        EXPECT_EQ(seeds.size(), 2u);
    });
}

TEST(RandomSeed, AReplacedSourceFixesEveryDraw) {
    RunProgress([] {
        uint32_t first = 0;
        {
            RandomSeed::Scope fixed(4242u);
            EXPECT_EQ(RandomSeed::Get(), 4242u);
            first = RandomSeed::Fresh().Rand32();
            // Each Fresh() generator starts from the current seed, so under a fixed seed the first
            // number repeats.
            EXPECT_EQ(RandomSeed::Fresh().Rand32(), first);
            {
                int calls = 0;
                // A scope can also take a function, which is called for each Get() and may return
                // a new value every time: here 1, then 2.
                RandomSeed::Scope counting([&calls] { return uint32_t(++calls); });
                EXPECT_EQ(RandomSeed::Get(), 1u);
                EXPECT_EQ(RandomSeed::Get(), 2u);
            }
            // The enclosing replacement is back.
            EXPECT_EQ(RandomSeed::Fresh().Rand32(), first);
        }
        DrivenTime time(31337);
        ASSERT_FALSE(TWindowManager::GetInstance()->GetTopModalWindow());
        EXPECT_EQ(RandomSeed::Get(), 31337u);
        // With no replacement in force, Get() is the value from the clocks, and with no modal open
        // that is the timer alone.
        EXPECT_EQ(RandomSeed::Get(), RandomSeed::FromClocks());
    });
}
