// The dialog base: its identity and script type, the setters of named children, and the black curtain's wipe.
#include "DialogTestSupport.h"
#include "ImageFixtures.h"

#include "screens/RWindow.h"
#include "screens/RWipeToBlack.h"
#include "text/TTextGraphic.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace dialogtest;

namespace {

// A dialog class of the game's kind: derived from RWindow, identified apart.
class TDerivedDialog : public RWindow {
public:
    ZV_DECLARE_CLASS()
};

}  // namespace

// TWindow is named as the parent although the C++ base is RWindow. The class ids follow this
// argument, which is why a derived dialog does not answer to the id of RWindow.
ZV_DECLARE_FACTORY(TDerivedDialog, TWindow)
ZV_IMPLEMENT_WINDOW(TDerivedDialog, TWindow)

namespace {

// Type checks follow the declared class ids and not C++ inheritance. A plain RWindow answers for
// itself and TWindow; the derived one answers for its own id and TWindow, but not for the RWindow
// it is built on.
TEST(DialogBase, ADerivedDialogAnswersForItsOwnIdAndTWindowsOnly) {
    RWindow plain;
    TDerivedDialog derived;
    EXPECT_STREQ(plain.GetTypeName(), "RWindow");
    EXPECT_TRUE(plain.IsKindOf(RWindow::ClassId()));
    EXPECT_TRUE(plain.IsKindOf(TWindow::ClassId()));
    EXPECT_FALSE(plain.IsKindOf(TImage::ClassId()));
    EXPECT_TRUE(derived.IsKindOf(TDerivedDialog::ClassId()));
    EXPECT_TRUE(derived.IsKindOf(TWindow::ClassId()));
    EXPECT_FALSE(derived.IsKindOf(RWindow::ClassId()));
    // Passed as a TWindow pointer so that the cast has to decide from the object's id. It gives
    // null even though the object is an RWindow in C++, so code that needs the base from a derived
    // dialog cannot get it this way.
    EXPECT_EQ(ZvCast<RWindow>(static_cast<TWindow*>(&derived)), nullptr);
    EXPECT_NE(RWindow::ClassId(), TDerivedDialog::ClassId());
}

// The script's type name "RWindow" must make a real RWindow with the given position and size.
TEST(DialogBase, AScriptBuildsAPlainDialogByItsTypeName) {
    InEngine([](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(Lua("MakeDialog{ name = 'typed', RWindow{ name = 'dialog', x = 20, y = 30, w = 300, h = 200 } }"));
        RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetRect().left, 20);
        EXPECT_EQ(dialog->GetWindowWidth(), 300u);
        // Neither entrance asked for: all there at once, no curtain.
        EXPECT_FALSE(dialog->IsWipeRunning());
        // Even a plain dialog without an entrance brings the FadeDown global with it.
        EXPECT_NE(Global("FadeDown"), "nil");
    });
}

// The picture starts at 50 by 50 with no image, so a change of texture or size shows. The text
// sits inside a group, so reaching it takes a search deeper than the direct children.
const char* const kSetterDialog =
    "MakeDialog{ name = 'setters', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, h = 600, "
    "Bitmap{ name = 'picture', x = 10, y = 10, w = 50, h = 50 }, "
    "Window{ name = 'group', x = 100, y = 100, w = 300, h = 200, "
    "  Text{ name = 'deep_text', x = 0, y = 0, w = 200, h = 40, label = '#before' } }, "
    "} }";

// The setters' dialog, a 24 by 16 picture "test/swatch", and the script's
// SetBitmap replaced by one that logs what it is handed.
bool OpenSetterDialog() {
    imgfix::TPngSpec spec;
    // 24 by 16 differs from the child's 50 by 50 in both directions, so resizing to the picture
    // can be seen.
    spec.width = 24;
    spec.height = 16;
    spec.pixel = [](int, int, uint16_t* c) { c[0] = 200, c[1] = 100, c[2] = 50, c[3] = 255; };
    imgfix::AddMemoryImage("test/swatch.png", imgfix::EncodePng(spec));
    return Lua(kSetterDialog) &&
           Lua("function SetBitmap(name, image, scale) "
               "Log('SetBitmap ' .. name .. ' ' .. image .. ' ' .. type(scale) .. ' ' .. scale) end");
}

// Each row calls a setter with a child that is missing or of the wrong type and expects false. The
// checks after the loop then show that the real children kept their text, padding, texture, size
// and visibility.
TEST(DialogBase, TheChildSettersRefuseAMissingOrMistypedChildAndChangeNothing) {
    InEngine([](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(OpenSetterDialog());
        RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
        ASSERT_TRUE(dialog);
        TImage* picture = ZvCast<TImage>(Find("picture"));
        TText* text = ZvCast<TText>(Find("deep_text"));
        TWindow* group = Find("group");
        ASSERT_TRUE(picture && text && group);
        // Copied into a string of its own before the calls, so that a later change of the text
        // could not alter the value compared with.
        const std::string label = text->GetText().c_str();

        const struct {
            const char* what;
            // Captures by reference and runs in the loop below, while the dialog is still alive.
            std::function<bool()> call;
            bool result;
        } cases[] = {
            {"text of a missing child", [&] { return dialog->SetChildText(str("nobody"), str("x")); }, false},
            {"text of an image", [&] { return dialog->SetChildText(str("picture"), str("x")); }, false},
            {"image of a text at scale 1", [&] { return dialog->SetChildTexture(str("deep_text"), str("test/swatch"), 1.0f); }, false},
            {"image of a text at scale 2", [&] { return dialog->SetChildTexture(str("deep_text"), str("test/swatch"), 2.0f); }, false},
            {"image of a missing child", [&] { return dialog->SetChildTexture(str("nobody"), str("test/swatch"), 1.0f); }, false},
            {"line padding of a group", [&] { return dialog->SetChildLinePadding(str("group"), -5); }, false},
            {"line padding of a missing child", [&] { return dialog->SetChildLinePadding(str("nobody"), -5); }, false},
            {"rotation of an image", [&] { return dialog->SetChildRotation(str("picture"), 8.0f, 0, 0); }, false},
            {"flags of a missing child", [&] { return dialog->SetFlagsChildWindow(str("nobody"), 0); }, false},
            {"shown, a missing child", [&] { return dialog->EnableChildWindow(str("nobody")); }, false},
            {"hidden, a missing child", [&] { return dialog->DisableChildWindow(str("nobody")); }, false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.call(), c.result) << c.what;
        }
        EXPECT_EQ(text->GetText().c_str(), label);
        EXPECT_EQ(text->GetLinePadding(), 0);
        EXPECT_FALSE(picture->GetTexture());
        EXPECT_EQ(picture->GetWindowWidth(), 50u);
        EXPECT_TRUE(group->IsVisible());
        // The row at scale 2 was also refused before it got as far as the script's SetBitmap.
        EXPECT_TRUE(Logged().empty());
    });
}

// Calls each setter on a child it suits and checks that child directly. It covers the nested text,
// both ways of setting an image, the rotation, and showing and hiding.
TEST(DialogBase, TheChildSettersReachTheFirstChildOfTheNameAtAnyDepth) {
    InEngine([](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(OpenSetterDialog());
        RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
        TImage* picture = ZvCast<TImage>(Find("picture"));
        TText* text = ZvCast<TText>(Find("deep_text"));
        TWindow* group = Find("group");
        ASSERT_TRUE(dialog && picture && text && group);

        EXPECT_TRUE(dialog->SetChildText(str("deep_text"), str("after")));
        EXPECT_STREQ(text->GetText().c_str(), "after");
        EXPECT_TRUE(dialog->SetChildLinePadding(str("deep_text"), -5));
        EXPECT_EQ(text->GetLinePadding(), -5);

        // Scale 1: loaded and set here, the child sized to the picture.
        EXPECT_TRUE(dialog->SetChildTexture(str("picture"), str("test/swatch"), 1.0f));
        // The texture is there as soon as the call returns, and the child has shrunk from 50 by 50
        // to the picture's 24 by 16.
        ASSERT_TRUE(picture->GetTexture());
        EXPECT_EQ(picture->GetWindowWidth(), 24u);
        EXPECT_EQ(picture->GetWindowHeight(), 16u);
        EXPECT_TRUE(Logged().empty());
        // Any other scale: the script's SetBitmap, given values.
        EXPECT_TRUE(dialog->SetChildTexture(str("picture"), str("gfx/it's \"quoted\""), 2.0f));
        // The image name holds both kinds of quote and arrives unchanged. Pasted into a line of
        // script text, it would have broken the call.
        EXPECT_EQ(Logged(), (std::vector<std::string>{"SetBitmap picture gfx/it's \"quoted\" number 2"}));
        // At this scale the work is left to the script. The replacement only logs, so the width
        // stays as the first call left it.
        EXPECT_EQ(picture->GetWindowWidth(), 24u);

        TTextGraphic* graphic = text->GetTextGraphic();
        ASSERT_TRUE(graphic);
        EXPECT_TRUE(dialog->SetChildRotation(str("deep_text"), 90.0f, 125, 100));
        // An angle of 90 gives a sine of 1, so the setter takes degrees. The origin is kept
        // exactly as passed.
        EXPECT_NEAR(graphic->mSin, 1.0f, 1e-5);
        EXPECT_EQ(graphic->mRotationOrigin[0], 125);
        EXPECT_EQ(graphic->mRotationOrigin[1], 100);

        // The rows run in order and alternate between hidden and shown, so each call has to change
        // the state that the one before left. Flags of 0 hide the group and 256 shows it.
        const struct {
            const char* what;
            std::function<bool()> call;
            bool visible;
        } flags[] = {
            {"hidden", [&] { return dialog->DisableChildWindow(str("group")); }, false},
            {"shown", [&] { return dialog->EnableChildWindow(str("group")); }, true},
            {"flags 0", [&] { return dialog->SetFlagsChildWindow(str("group"), 0); }, false},
            {"flags 256", [&] { return dialog->SetFlagsChildWindow(str("group"), 256); }, true},
        };
        for (const auto& c : flags) {
            EXPECT_TRUE(c.call()) << c.what;
            EXPECT_EQ(group->IsVisible(), c.visible) << c.what;
        }
        // The window itself answers to its own name.
        EXPECT_TRUE(dialog->DisableChildWindow(str("dialog")));
        // The search by name starts with the dialog itself, so a child that shares its name would
        // not be the one found.
        EXPECT_FALSE(dialog->IsVisible());
    });
}

// A later test cuts "rwipeblackup = true, " out of this text by its exact wording and length, so a
// change to that part has to be made there too.
const char* const kWipeDialog =
    "MakeDialog{ name = 'wipe', RWindow{ name = 'dialog', x = 0, y = 0, w = 800, h = 600, rwipeblackup = true, "
    "Bitmap{ name = 'panel', x = 100, y = 100, w = 300, h = 200, "
    "  Text{ name = 'panel_text', x = 10, y = 10, w = 200, h = 30, label = '#on the panel' } }, "
    "Text{ name = 'title', x = 100, y = 40, w = 300, h = 30, label = '#Title' }, "
    "} }";

// Follows the curtain frame by frame. Its right edge moves 20 pixels a frame, so it takes 40
// frames to cover 800 and 40 more to withdraw. The children stay at opacity 0 until the frame of
// full cover, so the change happens behind the black.
TEST(DialogWipe, TheChildrenAppearWhenTheCurtainCoversAll800PixelsAndItWithdrawsTwoStepsAFrame) {
    InEngine([](TPlatform*, TWindowManager* wm) {
        ASSERT_TRUE(Lua(kWipeDialog));
        RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->IsWipeRunning());
        RWipeToBlack* curtain = dialog->GetCurtain();
        ASSERT_TRUE(curtain);
        // The curtain starts with no width but already at the full height of 600, so only its
        // right edge moves.
        EXPECT_EQ(curtain->GetCurtain().x2, 0u);
        EXPECT_EQ(curtain->GetCurtain().y2, 600u);
        // Looks the three children up again on each call, the nested text included.
        auto alphas = [] {
            return std::vector<float>{ZvCast<TImage>(Find("panel"))->GetAlpha(),
                                      ZvCast<TText>(Find("panel_text"))->GetAlpha(),
                                      ZvCast<TText>(Find("title"))->GetAlpha()};
        };
        const std::vector<float> hidden(3, 0.0f), shown(3, 1.0f);
        EXPECT_EQ(alphas(), hidden);
        // Stops at 780 pixels, one frame before the turn, which is checked separately below.
        for (int frame = 1; frame <= 39; ++frame) {
            Frame(wm);
            ASSERT_EQ(curtain->GetCurtain().x2, uint32_t(20 * frame)) << frame;
            ASSERT_TRUE(curtain->IsGrowing()) << frame;
            ASSERT_EQ(alphas(), hidden) << frame;
        }
        // The 40th frame does three things at once: the curtain reaches 800, stops growing and the
        // children become fully visible.
        Frame(wm);
        EXPECT_EQ(curtain->GetCurtain().x2, 800u);
        EXPECT_FALSE(curtain->IsGrowing());
        EXPECT_EQ(alphas(), shown);
        // On the way back the edge is at 800 - 20 * 39 = 20 after these frames, so the wipe still
        // counts as running.
        for (int frame = 1; frame <= 39; ++frame) {
            Frame(wm);
            ASSERT_EQ(curtain->GetCurtain().x2, uint32_t(800 - 20 * frame)) << frame;
            ASSERT_TRUE(dialog->IsWipeRunning()) << frame;
        }
        Frame(wm);
        EXPECT_FALSE(dialog->IsWipeRunning());
        // The dialog lets go of its curtain when the wipe ends. The pointer taken at the start is
        // not used after this frame.
        EXPECT_EQ(dialog->GetCurtain(), nullptr);
        EXPECT_EQ(alphas(), shown);
    });
}

// Starts a curtain by hand to give it a command, once a counting one and once an empty one. The
// command must wait for the whole way there and back, and an empty one runs nothing.
TEST(DialogWipe, TheCurtainsCommandRunsOnceWhenItIsBackAtTheLeftEdge) {
    for (const char* command : {"gRuns = (gRuns or 0) + 1", ""}) {
        SCOPED_TRACE(command);
        InEngine([&](TPlatform*, TWindowManager* wm) {
            // Removes the attribute, all 21 characters of it, so the dialog does not start a
            // curtain of its own beside the one made below. If the text were not found, replace
            // would throw.
            ASSERT_TRUE(Lua(std::string(kWipeDialog).replace(std::string(kWipeDialog).find("rwipeblackup = true, "),
                                                              21, "")));
            RWindow* dialog = ZvCast<RWindow>(Find("dialog"));
            ASSERT_TRUE(dialog);
            RWipeToBlack* curtain = new RWipeToBlack(dialog, kWipeReveal, str(command));
            // The modal window takes the task over and runs it each frame, so the test does not
            // delete it.
            wm->GetTopModalWindow()->AdoptTask(curtain);
            EXPECT_EQ(dialog->GetCurtain(), curtain);
            EXPECT_TRUE(dialog->IsWipeRunning());
            // 79 frames, one short of 40 out and 40 back, without the command having run.
            for (int frame = 1; frame < 80; ++frame) {
                Frame(wm);
                ASSERT_EQ(Global("gRuns"), "nil") << frame;
            }
            Frame(wm);
            EXPECT_FALSE(dialog->IsWipeRunning());
            EXPECT_EQ(Global("gRuns"), *command ? "1" : "nil");
            // A few frames past the end, to show that the command is not run again.
            for (int frame = 0; frame < 5; ++frame)
                Frame(wm);
            EXPECT_EQ(Global("gRuns"), *command ? "1" : "nil");
        });
    }
}

}  // namespace
