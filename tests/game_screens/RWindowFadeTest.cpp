// The dialog base's fades: opacities step by step, the "shadow" image, sliders, plain groups, the closing command, FadeDown's buttons and its binding.
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "screens/RWindow.h"
#include "screens/RWindowFader.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogtest;

namespace {

// A dialog with every kind of child a fade treats apart. Its buttons log
// their presses.
std::string FadeDialog(bool fadeUp) {
    // Without rfadeup the dialog opens with everything fully shown, as the FadeDown cases need.
    // The children cover each treatment: images and texts that step, the "shadow" with its own end
    // value, a text in a plain group that is left alone, a button's label that does step, and a
    // slider that is only shown or hidden.
    return std::string("MakeDialog{ name = 'fadetest', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, h = 600, ") +
           (fadeUp ? "rfadeup = true, " : "") +
           "Bitmap{ name = 'shadow', x = 0, y = 0, w = 800, h = 600 }, "
           "Bitmap{ name = 'panel', x = 100, y = 100, w = 300, h = 200, "
           "  Text{ name = 'panel_text', x = 10, y = 10, w = 200, h = 30, label = '#on the panel' } }, "
           "Text{ name = 'title', x = 100, y = 40, w = 300, h = 30, label = '#Title' }, "
           "Window{ name = 'group', x = 100, y = 320, w = 300, h = 100, "
           "  Text{ name = 'group_text', x = 0, y = 0, w = 300, h = 30, label = '#in a group' } }, "
           "Button{ name = 'button', x = 500, y = 500, w = 100, h = 40, command = function() Log('pressed') end, "
           "  Text{ name = 'button_label', x = 0, y = 0, w = 100, h = 40, label = '#Go' } }, "
           "Slider{ name = 'slider', x = 100, y = 550, w = 200, h = 20 }, "
           "} }";
}

// The -1 for a missing image is no valid opacity, so it cannot pass for a faded-out 0.
float ImageAlpha(const char* name) {
    TImage* image = ZvCast<TImage>(Find(name));
    return image ? image->GetAlpha() : -1.0f;
}

// Also gives -1 when the text is outside the top modal window, which a test below uses to show
// that its dialog is covered.
float TextAlpha(const char* name) {
    TText* text = ZvCast<TText>(Find(name));
    return text ? text->GetAlpha() : -1.0f;
}

// Sliders are checked by visibility, since the fade switches them instead of stepping their
// opacity.
bool Shown(const char* name) {
    TWindow* window = Find(name);
    return window && window->IsVisible();
}

// The three ways a fade begins here: the dialog's own rfadeup attribute, RWindowFader::Start
// called directly, and the script's FadeDown.
enum EStart { kEntrance, kFaderIn, kFadeDown };

// The opacity after each step, and what "shadow" shows at the last.
const float kInSteps[] = {0.17f, 0.34f, 0.51f, 0.68f, 0.85f, 1.0f};
// Each step moves by 0.17 and the sixth is held to the range: 1 - 5 * 0.17 = 0.15, and the next
// would be -0.02, so it stops at 0. Fading in, 6 * 0.17 = 1.02 stops at 1.
const float kOutSteps[] = {0.83f, 0.66f, 0.49f, 0.32f, 0.15f, 0.0f};

// Starts a fade in one of three ways, then advances it a step at a time and compares every kind of
// child with the step tables. The command counts its runs in gRuns, which must stay nil up to the
// last step and read 1 from then on.
TEST(DialogFade, ChildrenStepThroughSixOpacitiesAndTheCommandRunsOnceAfterTheLast) {
    const struct {
        const char* what;
        EStart start;
        const char* command;  // null: none given
    } cases[] = {
        {"the rfadeup entrance", kEntrance, nullptr},
        {"a fade-in that starts the dialog's next stage", kFaderIn, "gRuns = (gRuns or 0) + 1"},
        {"FadeDown with a command", kFadeDown, "gRuns = (gRuns or 0) + 1"},
        {"FadeDown with an empty command", kFadeDown, ""},
        {"FadeDown without a command", kFadeDown, nullptr},
    };
    // Each case gets an engine of its own, so gRuns starts as nil every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InEngine([&](TPlatform*, TWindowManager* wm) {
            ASSERT_TRUE(Lua(FadeDialog(c.start == kEntrance)));
            ASSERT_TRUE(Find("dialog"));
            if (c.start == kFaderIn) {
                // Needs a command that is not null, which the one kFaderIn row has.
                ASSERT_TRUE(RWindowFader::Start(Find("dialog"), kFadeIn, str(c.command)));
            } else if (c.start == kFadeDown) {
                // The command is placed between single quotes in the script text, so the commands
                // in the table must not contain any.
                ASSERT_TRUE(Lua(c.command ? std::string("FadeDown('") + c.command + "')" : "FadeDown()"));
            }
            bool in = c.start != kFadeDown;
            const float* steps = in ? kInSteps : kOutSteps;

            // Before the first step: hidden before it is drawn, or all there.
            float before = in ? 0.0f : 1.0f;
            for (const char* image : {"shadow", "panel"})
                EXPECT_EQ(ImageAlpha(image), before) << image;
            for (const char* text : {"panel_text", "title", "button_label"})
                EXPECT_EQ(TextAlpha(text), before) << text;
            // The slider takes its final state as soon as the fade starts: visible for a fade-in,
            // hidden for a fade-out. It must not change again during the steps.
            EXPECT_EQ(Shown("slider"), in);

            for (int step = 0; step < 6; ++step) {
                SCOPED_TRACE("step " + std::to_string(step + 1));
                // Checked before each step, so the last check falls after five steps and the
                // command can only come with the sixth.
                EXPECT_EQ(Global("gRuns"), "nil");
                Frame(wm, RWindowFader::kStepMs);
                // The last step is singled out for the shadow, which ends at kShadowOpacity in
                // both directions. After a fade-out the panel is at 0 while the shadow goes from
                // 0.15 to 0.99.
                bool last = step == 5;
                EXPECT_NEAR(ImageAlpha("panel"), steps[step], 1e-6);
                for (const char* text : {"panel_text", "title", "button_label"})
                    EXPECT_NEAR(TextAlpha(text), steps[step], 1e-6) << text;
                // Never held at full by the fade: straight to 0.99 at the end.
                EXPECT_NEAR(ImageAlpha("shadow"), last ? RWindowFader::kShadowOpacity : steps[step], 1e-6);
                // The text in the plain Window keeps its full opacity throughout, because the fade
                // does not go down into such a group.
                EXPECT_EQ(TextAlpha("group_text"), 1.0f);
                EXPECT_EQ(Shown("slider"), in);
            }
            // An empty command counts as none, just like one that was not given.
            bool runs = c.command && *c.command;
            EXPECT_EQ(Global("gRuns"), runs ? "1" : "nil");
            for (int i = 0; i < 3; ++i)
                Frame(wm, RWindowFader::kStepMs);
            // Three more steps' worth of time must change nothing. A second run would make the
            // count 2.
            EXPECT_EQ(Global("gRuns"), runs ? "1" : "nil");
            EXPECT_NEAR(ImageAlpha("panel"), steps[5], 1e-6);
            // FadeDown closes nothing itself.
            EXPECT_TRUE(Find("dialog"));
            EXPECT_EQ(TopName(), "fadetest");
        });
    }
}

// Fades in completely, then starts a fade-out. The shadow must stay at 0.99 until the first step
// and not be set to 1 beforehand, which would show as a flicker.
TEST(DialogFade, TheShadowIsNeverShownFullAFadeOutAfterTheEntranceStartsItFrom099) {
    InEngine([](TPlatform*, TWindowManager* wm) {
        ASSERT_TRUE(Lua(FadeDialog(true)));
        for (int step = 0; step < 6; ++step)
            Frame(wm, RWindowFader::kStepMs);
        ASSERT_NEAR(ImageAlpha("shadow"), RWindowFader::kShadowOpacity, 1e-6);
        ASSERT_TRUE(Lua("FadeDown('')"));
        EXPECT_NEAR(ImageAlpha("shadow"), RWindowFader::kShadowOpacity, 1e-6);
        EXPECT_EQ(ImageAlpha("panel"), 1.0f);
        Frame(wm, RWindowFader::kStepMs);
        // The first step sets the same 0.83 as for the other children. Counting down from 0.99
        // would have given 0.82.
        EXPECT_NEAR(ImageAlpha("shadow"), 0.83f, 1e-6);
    });
}

// Checks both sides of the limit: nothing after 29 ms, a step once 30 ms are reached. Then 120 ms
// in one frame give 0.34, where catching up on all four steps would have given 0.85.
TEST(DialogFade, AStepComesEvery30MillisecondsAndNeverTwiceInOnePass) {
    InEngine([](TPlatform*, TWindowManager* wm) {
        ASSERT_TRUE(Lua(FadeDialog(true)));
        Frame(wm, 29);
        EXPECT_EQ(TextAlpha("title"), 0.0f);
        Frame(wm, 1);
        EXPECT_NEAR(TextAlpha("title"), 0.17f, 1e-6);
        // A stall of four steps' time gives one step.
        Frame(wm, 4 * RWindowFader::kStepMs);
        EXPECT_NEAR(TextAlpha("title"), 0.34f, 1e-6);
    });
}

// FadeDown removes the commands of the dialog's direct child buttons during the call itself,
// before any frame runs, so they cannot be pressed again while fading. A button inside a group
// keeps its command and still works.
TEST(DialogFade, FadeDownTakesTheCommandsOfDirectChildButtonsAtOnceAndLeavesNestedOnes) {
    InEngine([](TPlatform* p, TWindowManager* wm) {
        ASSERT_TRUE(Lua("MakeDialog{ name = 'buttons', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, h = 600, "
                        "Button{ name = 'direct', x = 0, y = 0, w = 100, h = 40, command = function() Log('direct') end }, "
                        "Window{ name = 'group', x = 0, y = 100, w = 300, h = 100, "
                        "  Button{ name = 'nested', x = 0, y = 0, w = 100, h = 40, "
                        "    command = function() Log('nested') end } }, "
                        "} }"));
        // Keeps a script coroutine waiting for messages while the buttons are clicked.
        ASSERT_TRUE(uitest::StartCoroutine(wm->GetScript(), "function() while true do WaitForMessage() end end"));
        TButton* direct = ZvCast<TButton>(Find("direct"));
        TButton* nested = ZvCast<TButton>(Find("nested"));
        ASSERT_TRUE(direct && nested);
        // Both must have a command at the start, or finding none afterwards would prove nothing.
        ASSERT_TRUE(direct->GetCommand() && nested->GetCommand());

        ASSERT_TRUE(Lua("FadeDown('')"));
        EXPECT_EQ(direct->GetCommand(), nullptr);
        EXPECT_NE(nested->GetCommand(), nullptr);
        // As the player finds them, while the dialog fades.
        uitest::Click(wm, 50, 20);
        // The nested button is at the top of a group placed at y 100, so it covers y 100 to 140 on
        // the screen.
        uitest::Click(wm, 50, 120);
        uitest::Pass(p, wm);
        // Both buttons were clicked, but only the one that kept its command may have logged.
        EXPECT_EQ(uitest::Log(wm->GetScript()), (std::vector<std::string>{"nested"}));
    });
}

// Follows the whole path: a script opens the dialog and waits, a button starts the fade with
// CloseWindow as its command, the sixth step runs that command, and the waiting script receives
// the value.
TEST(DialogFade, AButtonThatCallsFadeDownClosesTheDialogWhenTheFadeEnds) {
    InEngine([](TPlatform* p, TWindowManager* wm) {
        // DoModal holds the coroutine until the dialog closes and then returns what CloseWindow
        // was given. The endless wait after it keeps the coroutine from ending.
        ASSERT_TRUE(Lua("function gOpen() "
                        "  Log('closed with ' .. tostring(DoModal('faded.lua'))) "
                        "  while true do WaitForMessage() end "
                        "end"));
        uitest::AddScreen("assets/faded.lua",
                          "MakeDialog{ name = 'faded', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, h = 600, "
                          "Button{ name = 'close', x = 0, y = 0, w = 100, h = 40, "
                          "  command = function() Log('pressed') FadeDown(\"CloseWindow('faded away')\") end }, "
                          "} }");
        ASSERT_TRUE(uitest::StartCoroutine(wm->GetScript(), "gOpen"));
        ASSERT_EQ(TopName(), "faded");
        uitest::Click(wm, 50, 20);
        // Pressed again while fading: inert.
        uitest::Click(wm, 50, 20);
        // Five steps are one short of the end, so the dialog must still be open.
        for (int i = 0; i < 5; ++i)
            Frame(wm, RWindowFader::kStepMs);
        EXPECT_EQ(TopName(), "faded");
        Frame(wm, RWindowFader::kStepMs);
        // The command has run by now. These frames and passes give the dialog time to close and
        // the waiting script time to resume.
        for (int i = 0; i < 3; ++i) {
            Frame(wm);
            uitest::Pass(p, wm);
        }
        EXPECT_NE(TopName(), "faded");
        // A single "pressed" shows that the second click did nothing.
        EXPECT_EQ(uitest::Log(wm->GetScript()), (std::vector<std::string>{"pressed", "closed with faded away"}));
    });
}

// Two dialogs in one modal window share the FadeDown global. The newer, "b", is served as long as
// it lives; once it is destroyed the global goes back to "a" instead of vanishing.
TEST(DialogFade, FadeDownServesTheNewestLiveDialogAndFallsBackToTheNewestStillAlive) {
    const struct {
        const char* what;
        const char* destroyed;  // null: none
        // The dialog that FadeDown is expected to reach.
        const char* addressed;
    } cases[] = {
        {"both alive", nullptr, "b"},
        {"the older destroyed", "a", "b"},
        {"the newer destroyed", "b", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InEngine([&](TPlatform*, TWindowManager*) {
            ASSERT_TRUE(Lua("MakeDialog{ name = 'two', "
                            "RWindow{ name = 'a', x = 0, y = 0, w = 400, h = 600, "
                            "  Button{ name = 'a_button', x = 0, y = 0, w = 100, h = 40, command = function() end } }, "
                            "RWindow{ name = 'b', x = 400, y = 0, w = 400, h = 600, "
                            "  Button{ name = 'b_button', x = 0, y = 0, w = 100, h = 40, command = function() end } }, "
                            "}"));
            if (c.destroyed)
                Destroy(Find(c.destroyed));
            ASSERT_TRUE(Lua("FadeDown('')"));
            for (const char* name : {"a", "b"}) {
                // A destroyed dialog took its button with it, so there is nothing to look up.
                if (c.destroyed && std::string(c.destroyed) == name)
                    continue;
                TButton* button = ZvCast<TButton>(Find((std::string(name) + "_button").c_str()));
                ASSERT_TRUE(button);
                // Since FadeDown strips the direct buttons of the dialog it serves, a missing
                // command shows which one was reached.
                EXPECT_EQ(button->GetCommand() == nullptr, std::string(c.addressed) == name) << name;
            }
            EXPECT_EQ(RWindow::GetFadeDownWindow(), Find(c.addressed));
            for (const char* name : {"a", "b"})
                if (TWindow* window = Find(name))
                    Destroy(window);
            // The global goes with the last dialog, and no window is left for it to serve.
            EXPECT_EQ(Global("FadeDown"), "nil");
            EXPECT_EQ(RWindow::GetFadeDownWindow(), nullptr);
        });
    }
}

// Starts a fade while another modal window covers the dialog. The fade has to run in the modal
// window that holds the dialog, so it stands still until the cover is popped and then takes its
// full six steps.
TEST(DialogFade, AFadeBelongsToItsWindowsOwnModalWindowNotToTheOneOnTop) {
    InEngine([](TPlatform*, TWindowManager* wm) {
        ASSERT_TRUE(Lua(FadeDialog(false)));
        TModalWindow* own = wm->GetTopModalWindow();
        TModalWindow* above = new TModalWindow;
        above->SetName(str("above"));
        // The new window is handed to the manager here and later taken off by its name; the test
        // does not delete it.
        wm->PushModal(above);
        ASSERT_TRUE(Lua("FadeDown('gRuns = (gRuns or 0) + 1')"));
        // Tasks run for the top modal window only: the fade waits.
        for (int i = 0; i < 8; ++i)
            Frame(wm, RWindowFader::kStepMs);
        EXPECT_EQ(TextAlpha("title"), -1.0f);  // not in the top modal window
        wm->PopModal(str("above"));
        ASSERT_EQ(wm->GetTopModalWindow(), own);
        // Eight frames, more than a whole fade, went by under the cover without a single step.
        EXPECT_EQ(TextAlpha("title"), 1.0f);
        for (int i = 0; i < 6; ++i)
            Frame(wm, RWindowFader::kStepMs);
        EXPECT_EQ(TextAlpha("title"), 0.0f);
        EXPECT_EQ(Global("gRuns"), "1");
    });
}

// Destroys the dialog two frames into a fade or a wipe and lets time run on. The running task must
// notice that its window is gone and end, neither touching it nor running the command.
TEST(DialogFade, AFaderOrCurtainWhoseWindowGoesMidwayEndsWithoutItsCommand) {
    for (bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "curtain" : "fader");
        InEngine([&](TPlatform*, TWindowManager* wm) {
            ASSERT_TRUE(Lua(wipe ? "MakeDialog{ name = 'gone', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, "
                                   "h = 600, rwipeblackup = true, Text{ name = 'title', x = 0, y = 0, w = 100, h = 20 } } }"
                                 : FadeDialog(false)));
            RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
            ASSERT_TRUE(dialog);
            // The curtain starts by itself through rwipeblackup and is given no command, while the
            // fade has to be started here.
            if (!wipe) {
                ASSERT_TRUE(Lua("FadeDown('gRuns = 1')"));
            }
            for (int i = 0; i < 2; ++i)
                Frame(wm, RWindowFader::kStepMs);
            Destroy(dialog);
            // Longer than either would have lasted: a fade takes 6 steps and a full wipe 80
            // frames.
            for (int i = 0; i < 100; ++i)
                Frame(wm, RWindowFader::kStepMs);
            EXPECT_EQ(Global("gRuns"), "nil");
            // Only the dialog inside was destroyed; the modal window around it stays open.
            EXPECT_EQ(TopName(), wipe ? "gone" : "fadetest");
        });
    }
}

}  // namespace
