// The uncle's ordinary gift: a random face of any ordinary or speed-auction suit that is not among his ten recent gifts.
#include "HeadlessEngine.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(UncleGift, EverySuitButTheGiftTileAndTheAntiquesComesAndRecentGiftsNever) {
    zvtest::RunHeadlessEngine({{"strings.xml", zvtest::StringSheet({})}}, [](TPlatform*) {
        GameState g(nullptr);
        // Ten one-face suits as the recent gifts: those suits can no longer come.
        std::set<int> recentSuits;
        for (int suit = 1; suit <= 77 && recentSuits.size() < 10; ++suit) {
            if (Suit::mSuitSizes[suit] == 1) {
                g.PushJarvoTile(suit, 0);
                recentSuits.insert(suit);
            }
        }
        ASSERT_EQ(recentSuits.size(), 10u);
        std::set<int> eligible;
        for (int suit = 1; suit < Suit::kNumSuits; ++suit) {
            if (!Suit::IsAntiqueTile(suit) && !recentSuits.count(suit))
                eligible.insert(suit);
        }
        std::set<int> withState, withoutState;
        for (uint32_t seed = 0; seed < 4000; ++seed) {
            RandomSeed::Scope fixed(seed);
            Tile gift = TTile::GetRandomTile(&g);
            ASSERT_TRUE(gift.index >= 0 && gift.index < Suit::mSuitSizes[gift.suit]) << gift.suit << "," << gift.index;
            EXPECT_FALSE(g.IsRecentJarvoTile(gift.suit, gift.index)) << "seed " << seed;
            withState.insert(gift.suit);
            withoutState.insert(TTile::GetRandomTile(nullptr).suit);
        }
        EXPECT_EQ(withState, eligible);
        for (int suit : recentSuits)
            eligible.insert(suit);
        EXPECT_EQ(withoutState, eligible);
        EXPECT_TRUE(withState.count(127) && withState.count(128) && withState.count(129));
    });
}
