// Location music: the seed chooses one of seven looping tracks, each loaded when first chosen; killing stops them all; missing tracks play nothing.
#include "ProgressTestSupport.h"

#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"
#include "sound/TSound.h"
#include "sound/TSoundData.h"
#include "sound/TSoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// The tracks that have a playback now.
std::vector<int> Playing(const GameState& g) {
    std::vector<int> playing;
    for (int i = 0; i < GameState::kNumLocationTracks; ++i) {
        if (g.mLocationMusic[i] && g.mLocationMusic[i]->GetData()->GetPlaybackCount() > 0)
            playing.push_back(i);
    }
    return playing;
}

}  // namespace

TEST(LocationMusic, MissingTracksPlayNothing) {
    zvtest::SavedEnvironment saved{"SDL_AUDIODRIVER"};
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RunProgress([] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        for (const auto& track : g.mLocationMusic)
            EXPECT_FALSE(track);
        for (uint32_t seed = 0; seed < 7; ++seed) {
            RandomSeed::Scope fixed(seed);
            g.PlayMusicForCurrentLocation();
        }
        g.KillMusicForCurrentLocation();
        EXPECT_EQ(TPlatform::GetInstance()->GetSoundManager()->GetStreamCount(), 0u);
    });
}

TEST(LocationMusic, TheSeedChoosesATrackAndKillingStopsAllSeven) {
    zvtest::SavedEnvironment saved{"SDL_AUDIODRIVER"};
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    zvtest::RunOverBuiltAssets([](TPlatform*) {
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str("ProgressT3st"));
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        // Nothing is decoded before a track is chosen.
        for (const auto& track : g.mLocationMusic)
            EXPECT_FALSE(track);

        std::set<int> chosen;
        for (uint32_t seed = 0; seed < 16; ++seed) {
            RandomSeed::Scope fixed(seed);
            g.PlayMusicForCurrentLocation();
            std::vector<int> playing = Playing(g);
            ASSERT_EQ(playing.size(), 1u) << "seed " << seed;
            chosen.insert(playing[0]);
            g.KillMusicForCurrentLocation();
            // The same seed, the same track.
            g.PlayMusicForCurrentLocation();
            EXPECT_EQ(Playing(g), playing) << "seed " << seed;
            g.KillMusicForCurrentLocation();
            EXPECT_TRUE(Playing(g).empty());
        }
        EXPECT_GE(chosen.size(), 2u);

        // Several at once (no kill between): one kill stops every one.
        for (uint32_t seed = 0; seed < 16; ++seed) {
            RandomSeed::Scope fixed(seed);
            g.PlayMusicForCurrentLocation();
        }
        EXPECT_EQ(Playing(g).size(), chosen.size());
        g.KillMusicForCurrentLocation();
        EXPECT_TRUE(Playing(g).empty());

        // Enough seeds choose each of the seven, and every one is built.
        for (uint32_t seed = 16; seed < 200; ++seed) {
            RandomSeed::Scope fixed(seed);
            g.PlayMusicForCurrentLocation();
            g.KillMusicForCurrentLocation();
        }
        for (int i = 0; i < GameState::kNumLocationTracks; ++i)
            EXPECT_TRUE(g.mLocationMusic[i]) << "track " << i << " is not in the built assets";
        EXPECT_FALSE(g.mLocationMusic[GameState::kNumLocationTracks]);
    });
}
