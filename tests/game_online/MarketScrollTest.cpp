// The market's scrolling: the grabber's place for each position, the drag with its clamps, the scroll buttons and the arrow keys.
#include "MarketScreenWorld.h"

#include "board/Layout.h"
#include "online/RMarketplace.h"
#include "online/RMarketplaceButton.h"
#include "sprite/TSprite.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>

using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

// Fills the window's list with count records, as a reply or the folder would.
void Fill(RMarketplace* market, int count) {
    market->ClearFileList(true);
    for (int i = 0; i < count; ++i) {
        Layout* layout = new Layout;
        Layout::CopyText(layout->mLevelTitle, sizeof layout->mLevelTitle, str(("Layout " + std::to_string(i)).c_str()));
        market->GetLayouts()[i] = layout;
    }
    market->SetNumLayouts(count);
    market->UpdateButtons();
    market->SetCurrentLayout(0);
    market->RefreshScrollPos();
}

int SpriteY(RMarketplace* market) {
    return int(market->GetGrabber()->mDrawSpec.mMatrix.m[2][1]);
}

TEST(MarketScroll, TheGrabberStandsAtTheTopTheBottomOrItsStepBetween) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        const struct {
            int count;
            int position;
            int y;
        } cases[] = {
            {1, 0, 150},  {2, 0, 150},  {2, 1, 428},   {3, 0, 150},  {3, 1, 289},
            {3, 2, 428},  {100, 0, 150}, {100, 50, 250}, {100, 98, 346}, {100, 99, 428},
        };
        for (const auto& c : cases) {
            Fill(market, c.count);
            for (int i = 0; i < c.position; ++i)
                market->ScrollDown();
            EXPECT_EQ(market->GetScrollPos(), c.position) << c.count << " " << c.position;
            EXPECT_EQ(SpriteY(market), c.y) << c.count << " " << c.position;
            EXPECT_EQ(market->GetGrabberY(), c.y) << c.count << " " << c.position;
        }
        // No further than the last layout, no higher than the first.
        Fill(market, 3);
        for (int i = 0; i < 5; ++i)
            market->ScrollDown();
        EXPECT_EQ(market->GetScrollPos(), 2);
        for (int i = 0; i < 5; ++i)
            market->ScrollUp();
        EXPECT_EQ(market->GetScrollPos(), 0);
        EXPECT_EQ(SpriteY(market), 150);
    });
}

TEST(MarketScroll, DraggingTheGrabberScrollsByItsStepsAndStopsAtBothEnds) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        const struct {
            int count;
            int start;    // the scroll position before the drag
            int to;       // the pointer's height
            int grabber;  // the grabber's height afterwards
            int position;
        } cases[] = {
            // Three layouts: a step of 139 pixels.
            {3, 0, 300, 300, 1},
            {3, 0, 424, 424, 2},
            {3, 0, 289, 289, 0},
            {3, 0, 290, 290, 1},
            {3, 2, 151, 151, 0},
            {3, 2, 150, 150, 0},
            {3, 1, 422, 422, 1},
            {3, 1, 423, 423, 2},
            // Past either end the grabber stops and the list is at that end.
            {3, 2, 40, 150, 0},
            {3, 0, 590, 428, 2},
            {100, 0, 700, 428, 99},
            {100, 60, 0, 150, 0},
            // One layout: the grabber moves, the list cannot.
            {1, 0, 300, 300, 0},
            {1, 0, 590, 428, 0},
        };
        for (const auto& c : cases) {
            Fill(market, c.count);
            for (int i = 0; i < c.start; ++i)
                market->ScrollDown();
            const int from = market->GetGrabberY();
            m.MouseDown(RMarketplace::kGrabberX, from);
            ASSERT_TRUE(market->IsGrabbing()) << c.count << " from " << from;
            // The pointer strays onto the rows: the drag keeps it.
            m.MouseMove(RMarketplace::kGrabberX + 3, (from + c.to) / 2);
            m.MouseMove(560, c.to);
            EXPECT_EQ(SpriteY(market), c.grabber) << c.count << " to " << c.to;
            EXPECT_EQ(market->GetScrollPos(), c.position) << c.count << " to " << c.to;
            m.MouseUp(RMarketplace::kGrabberX, c.to);
            EXPECT_FALSE(market->IsGrabbing());
            // Released, the pointer moves nothing.
            m.MouseMove(RMarketplace::kGrabberX, 200);
            EXPECT_EQ(SpriteY(market), c.grabber);
        }
    });
}

TEST(MarketScroll, APressOffTheGrabberDragsNothingAndTheScrollButtonsEndADrag) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        Fill(market, 20);
        // On the bar but below the grabber (its picture is 48 pixels tall).
        m.MouseDown(RMarketplace::kGrabberX, 300);
        EXPECT_FALSE(market->IsGrabbing());
        m.MouseMove(RMarketplace::kGrabberX, 320);
        EXPECT_EQ(SpriteY(market), 150);
        m.MouseUp(RMarketplace::kGrabberX, 320);

        m.MouseDown(RMarketplace::kGrabberX, 170);
        ASSERT_TRUE(market->IsGrabbing());
        // The release reaches a scroll button (as when the button holds the
        // pointer): it ends the drag as well.
        RMarketplaceButton* down = ZvCast<RMarketplaceButton>(m.Child("choose_scrolldown_button"));
        ASSERT_NE(down, nullptr);
        down->OnMouseUp(TPoint(10, 10));
        EXPECT_FALSE(market->IsGrabbing());
        // Either button scrolls by one.
        m.Press("choose_scrolldown_button");
        m.Press("choose_scrolldown_button");
        m.Press("choose_scrollup_button");
        EXPECT_EQ(market->GetScrollPos(), 1);
        EXPECT_EQ(m.Rows()[0], "Layout 1");
    });
}

TEST(MarketScroll, TheArrowKeysScrollAndOtherKeysAreNotTaken) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        Fill(market, 12);
        const struct {
            int key;
            bool taken;
            int position;
        } cases[] = {
            {31, true, 1}, {31, true, 2}, {30, true, 1}, {40, false, 1}, {38, false, 1}, {28, false, 1}, {30, true, 0},
            {30, true, 0},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(market->OnKeyDown(char(c.key), 0), c.taken) << c.key;
            EXPECT_EQ(market->GetScrollPos(), c.position) << c.key;
        }
        // The market holds the keys of its screen: a key event reaches it.
        m.Key(31);
        m.Key(31);
        EXPECT_EQ(market->GetScrollPos(), 2);
        EXPECT_EQ(m.Rows()[0], "Layout 2");
    });
}

}  // namespace
