// The options dialog, the help book and the credits end to end over the first screen: a slider dragged by the mouse and stored, pages turned by clicks, the credits rolling with the version.
#include "E2ETestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using e2etest::Brightness;
using e2etest::Differing;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

const uint32_t kTitleInk = 0x4A2C16;
const uint32_t kVelvet = 0x7C1C24;
const uint32_t kPaperLight = 0xFCF6E4;
const uint32_t kBrass = 0xC49844;

// The rest of the line the scenario printed after "<step>: ", or "".
std::string Step(const TRun& run, const std::string& step) {
    for (const std::string& line : run.lines)
        if (line.compare(0, step.size() + 2, step + ": ") == 0)
            return line.substr(step.size() + 2);
    return "";
}

void ExpectCleanRun(const TRun& run) {
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua Error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

TEST(E2EOptions, TheMusicSliderDraggedByTheMouseSetsTheMusicAndIsStoredWhenTheDialogCloses) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("options_slider");
    ExpectCleanRun(run);
    // Pat's stored effects level; no music level: the one the game plays.
    EXPECT_EQ(Step(run, "opened"), "effects 0.400 music 0.750, volumes 0.400 0.400 0.750") << run.output;
    // Windowed, all sound on, effects and music playing, tutorials on.
    EXPECT_EQ(Step(run, "switches"), "off off on on on") << run.output;

    float music = 0, volume = 0;
    int stored = 0;
    ASSERT_EQ(sscanf(Step(run, "dragged").c_str(), "music %f volume %f stored %d", &music, &volume, &stored), 3)
        << run.output;
    EXPECT_GT(music, 0.15f);
    EXPECT_LT(music, 0.40f);
    EXPECT_FLOAT_EQ(volume, music);
    // Stored at the let-go as thousandths, cut (the value is printed rounded).
    EXPECT_NEAR(stored, music * 1000.0f, 1.0f);
    int closedEffects = 0, closedMusic = 0;
    float closedVolume = 0;
    ASSERT_EQ(sscanf(Step(run, "closed").c_str(), "stored effects %d music %d, music volume %f", &closedEffects,
                     &closedMusic, &closedVolume),
              3)
        << run.output;
    EXPECT_EQ(closedEffects, 400);
    EXPECT_EQ(closedMusic, stored);
    EXPECT_FLOAT_EQ(closedVolume, volume);

    zvtest::TSavedFrame open, dragged;
    ASSERT_TRUE(run.Frame("options_open", &open)) << run.output;
    ASSERT_TRUE(run.Frame("options_dragged", &dragged)) << run.output;
    const TBox wall{40, 140, 130, 260}, paper{430, 300, 620, 330};
    EXPECT_GT(Brightness(open, paper), Brightness(open, wall) + 60);
    EXPECT_TRUE(HasColour(open, TBox{250, 96, 330, 130}, kInk, 24));  // "Sound"
    EXPECT_TRUE(HasColour(open, TBox{170, 80, 220, 330}, kVelvet, 30));  // the ribbon
    EXPECT_TRUE(HasColour(open, TBox{180, 140, 210, 260}, kPaperLight, 40));  // its turned label
    // The music thumb moved left; the effects slider stayed.
    const TBox musicRail{344, 236, 514, 266}, effectsRail{344, 190, 514, 220};
    EXPECT_GT(Differing(open, dragged, musicRail, 40), 200);
    EXPECT_LT(Differing(open, dragged, effectsRail, 40), 20);
}

TEST(E2EHelp, ClicksTurnTheFourPagesAndTheArrowsFollow) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("help_pages");
    ExpectCleanRun(run);
    for (const char* line : {"page 1: number 1, previous -, next shown, title Matching Pairs",
                             "page 2: number 2, previous shown, next shown, title Sets",
                             "page 3: number 3, previous shown, next shown, title Antiques",
                             "page 4: number 4, previous shown, next -, title Hints"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.output;
    // The previous arrow went back from the last page.
    int pageThree = 0;
    for (const std::string& line : run.lines)
        pageThree += line == "page 3: number 3, previous shown, next shown, title Antiques";
    EXPECT_EQ(pageThree, 2) << run.output;

    zvtest::TSavedFrame pages[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(run.Frame("help_page" + std::to_string(i + 1), &pages[i])) << i << run.output;
    const TBox content{80, 100, 720, 490};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(HasColour(pages[i], TBox{80, 100, 380, 160}, kTitleInk, 24));
        // The book's paper over the wall, the brass arrows as the page allows
        // (the pointer may rest where a hidden one was).
        EXPECT_GT(Brightness(pages[i], TBox{560, 60, 680, 92}), 180.0);
        const TBox left{90, 504, 120, 532}, right{678, 504, 700, 530};
        EXPECT_EQ(HasColour(pages[i], left, kBrass, 24), i > 0);
        EXPECT_EQ(HasColour(pages[i], right, kBrass, 24), i < 3);
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(Differing(pages[i], pages[j], content, 40), 3000) << j + 1;
    }
    // Pictures of tiles: the cream of a tile's face on pages 1 to 3, the
    // gold of the antiques on page 3, the green of the buttons on page 4.
    EXPECT_TRUE(HasColour(pages[0], TBox{110, 222, 350, 334}, 0xFAF5E4, 12));
    EXPECT_TRUE(HasColour(pages[2], TBox{110, 310, 350, 422}, 0xF4D696, 16));
    EXPECT_TRUE(HasColour(pages[3], TBox{265, 340, 535, 480}, 0x34563C, 30));
}

TEST(E2ECredits, TheCreditsRollOnTheirStageWithTheBuildsVersionAndLeadBackToTheMenu) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("credits_roll");
    ExpectCleanRun(run);
    // The version the program itself reports at start.
    const size_t at = run.output.find(", version ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const size_t end = run.output.find(".\n", at);
    const std::string version = run.output.substr(at + 10, end - at - 10);
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(run.Has("version " + version)) << version << "\n" << run.output;

    zvtest::TSavedFrame frame;
    ASSERT_TRUE(run.Frame("credits_rolling", &frame)) << run.output;
    // Names in light paper on the dark stage, curtains at both sides, the
    // version on the floor.
    EXPECT_TRUE(HasColour(frame, TBox{160, 100, 640, 515}, kPaperLight, 30));
    EXPECT_LT(Brightness(frame, TBox{160, 100, 640, 515}), 90.0);
    EXPECT_TRUE(HasColour(frame, TBox{0, 100, 100, 500}, kVelvet, 40));
    EXPECT_TRUE(HasColour(frame, TBox{700, 100, 800, 500}, kVelvet, 40));
    EXPECT_TRUE(HasColour(frame, TBox{686, 546, 786, 576}, kPaperLight, 40));
}

}  // namespace
