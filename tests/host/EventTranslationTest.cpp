// Host events through the headless host into TEvent records: keys, buttons, wheel, focus.
#include "HostTestSupport.h"

#include "platform/TPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hosttest;

namespace {

// The part of a TEvent that differs from record to record. Modifiers are left out because one
// value holds for a whole case.
struct Rec {
    int32_t type;
    int32_t code;
    int32_t x;
    int32_t y;
};

// One row of the table: the host events pushed together, and the complete list of records they
// must give, in order. The name also becomes part of the test's name.
struct Case {
    const char* name;
    uint32_t modifiers;
    std::vector<THostEvent> events;
    std::vector<Rec> expected;
};

// Writes all records as {type,code,x,y}, the same order as in the table, so a failure message can
// be compared with the row directly.
std::string Show(const std::vector<TEvent>& records) {
    std::string s;
    for (const TEvent& e : records)
        s += "{" + std::to_string(e.type) + "," + std::to_string(e.code) + "," + std::to_string(e.x) + "," +
             std::to_string(e.y) + "} ";
    return s;
}

const int32_t kB = THostEvent::kButtonLeft;
const int32_t kR = THostEvent::kButtonRight;
const int32_t kM = THostEvent::kButtonMiddle;
// These two are host event kinds, used on the input side of a row; the numbers on the expected
// side are TEvent types, which are numbered differently.
const int32_t kDown = THostEvent::kMouseDown;
const int32_t kUp = THostEvent::kMouseUp;

// The pointer rests at (5, 7) for the keyboard cases.
std::vector<Case> Cases() {
    // In the expected records 1 is a frame, 11 a key down, 12 a key up, 13 a character, 8 a move
    // and 17 an activation. Typed text decides the key code: '1' with the text "!" gives 33, and
    // the key up gives 33 again although it names '1', so the typed code must be remembered until
    // release. A character is one signed byte: U+00E9 is 233 and arrives as 233 - 256 = -23, while
    // the euro sign doesn't fit and is dropped. A button release is followed by a move record at
    // the same place.
    return {
        {"LetterWithTextGivesKeyDownCharThenKeyUp", 0,
         {KeyDown('a', 4), Text("a"), KeyUp('a', 4)},
         {{11, 65, 5, 7}, {13, 97, 5, 7}, {12, 65, 5, 7}}},
        {"ShiftedKeyIsReleasedAsTyped", TEvent::kShift,
         {KeyDown('1', 30), Text("!"), KeyUp('1', 30)},
         {{11, 33, 5, 7}, {13, 33, 5, 7}, {12, 33, 5, 7}}},
        {"ReturnWithoutText", 0, {KeyDown(13), KeyUp(13)}, {{11, 13, 5, 7}, {13, 13, 5, 7}, {12, 13, 5, 7}}},
        {"KeypadEnterIsReturn", 0, {KeyDown(kHostKeyKeypadEnter)}, {{11, 13, 5, 7}, {13, 13, 5, 7}}},
        {"Backspace", 0, {KeyDown(8)}, {{11, 8, 5, 7}, {13, 8, 5, 7}}},
        {"Tab", 0, {KeyDown(9)}, {{11, 9, 5, 7}, {13, 9, 5, 7}}},
        {"Escape", 0, {KeyDown(27)}, {{11, 27, 5, 7}, {13, 27, 5, 7}}},
        {"Delete", 0, {KeyDown(127)}, {{11, TEvent::kDelete, 5, 7}, {13, 127, 5, 7}}},
        {"LeftArrow", 0, {KeyDown(kHostKeyLeft)}, {{11, TEvent::kLeft, 5, 7}, {13, 28, 5, 7}}},
        {"RightArrow", 0, {KeyDown(kHostKeyRight)}, {{11, TEvent::kRight, 5, 7}, {13, 29, 5, 7}}},
        {"UpArrow", 0, {KeyDown(kHostKeyUp)}, {{11, 30, 5, 7}, {13, 30, 5, 7}}},
        {"DownArrow", 0, {KeyDown(kHostKeyDown)}, {{11, 31, 5, 7}, {13, 31, 5, 7}}},
        {"FunctionKey", 0, {KeyDown(kHostKeyFunction)}, {{11, 16, 5, 7}, {13, 16, 5, 7}}},
        {"ControlLetterArrivesAsTheLetter", TEvent::kControl, {KeyDown('c')}, {{11, 67, 5, 7}, {13, 99, 5, 7}}},
        {"ControlShiftLetter", TEvent::kControl | TEvent::kShift, {KeyDown('c')}, {{11, 67, 5, 7}, {13, 67, 5, 7}}},
        {"ShiftAloneGivesFrames", TEvent::kShift, {KeyDown(kHostKeyShift), KeyUp(kHostKeyShift)}, {{1, 0, 5, 7}, {1, 0, 5, 7}}},
        {"ControlAloneGivesFrame", TEvent::kControl, {KeyDown(kHostKeyControl)}, {{1, 0, 5, 7}}},
        {"KeyWithoutCodeGivesFrame", 0, {KeyDown(kHostKeyOther), KeyUp(kHostKeyOther)}, {{1, 0, 5, 7}, {1, 0, 5, 7}}},
        {"Latin1TextWidenedWithSign", 0,
         {KeyDown(kHostKeyOther, 47), Text("\xC3\xA9"), KeyUp(kHostKeyOther, 47)},
         {{11, -23, 5, 7}, {13, -23, 5, 7}, {12, -23, 5, 7}}},
        {"TextThatDoesNotFitIsDropped", 0, {KeyDown(kHostKeyOther, 8), Text("\xE2\x82\xAC")}, {{1, 0, 5, 7}}},
        {"ComposedTextAloneGivesCharacters", 0, {Text("\xC3\xBC")}, {{13, -4, 5, 7}}},
        {"KeyRepeatRepeatsBoth", 0, {KeyDown('x', 27), Text("x"), KeyDown('x', 27), Text("x")},
         {{11, 88, 5, 7}, {13, 120, 5, 7}, {11, 88, 5, 7}, {13, 120, 5, 7}}},

        {"PlainClick", 0, {Mouse(kDown, kB, 100, 200), Mouse(kUp, kB, 100, 200)},
         {{5, 0, 100, 200}, {7, 0, 100, 200}, {8, 0, 100, 200}}},
        {"SecondaryClickIsTheRightButton", 0, {Mouse(kDown, kR, 3, 4), Mouse(kUp, kR, 3, 4)},
         {{6, 1, 3, 4}, {6, 0, 3, 4}, {8, 0, 3, 4}}},
        {"TertiaryClickIsTheMiddleButton", 0, {Mouse(kDown, kM, 3, 4), Mouse(kUp, kM, 3, 4)},
         {{6, 3, 3, 4}, {6, 2, 3, 4}, {8, 0, 3, 4}}},
        {"ControlClickIsSecondary", TEvent::kControl, {Mouse(kDown, kB, 9, 9), Mouse(kUp, kB, 9, 9)},
         {{6, 1, 9, 9}, {6, 0, 9, 9}, {8, 0, 9, 9}}},
        {"OptionClickIsTertiary", TEvent::kOption, {Mouse(kDown, kB, 9, 9), Mouse(kUp, kB, 9, 9)},
         {{6, 3, 9, 9}, {6, 2, 9, 9}, {8, 0, 9, 9}}},
        {"OtherButtonGivesFrameAndMove", 0, {Mouse(kDown, 4, 9, 9), Mouse(kUp, 4, 9, 9)},
         {{1, 0, 0, 0}, {1, 0, 0, 0}, {8, 0, 9, 9}}},
        {"WheelAxesAndSigns", 0, {Wheel(0, 1, 1, 2), Wheel(0, -3, 1, 2), Wheel(2, 0, 1, 2), Wheel(-1, 0, 1, 2)},
         {{6, 6, 1, 2}, {6, 7, 1, 2}, {6, 4, 1, 2}, {6, 5, 1, 2}}},
        {"MoveAndDrag", 0, {Move(10, 20), Move(30, 40, 1)}, {{8, 0, 10, 20}, {8, 0, 30, 40}}},
        {"LeaveGivesPosition", 0, {Plain(THostEvent::kMouseLeave)}, {{9, 0, 5, 7}}},
        {"EnterGivesFrame", 0, {Plain(THostEvent::kMouseEnter)}, {{1, 0, 0, 0}}},

        {"FocusAndMinimisePairsGiveOneActivationEach", 0,
         {Plain(THostEvent::kFocusLost), Plain(THostEvent::kMinimized), Plain(THostEvent::kRestored),
          Plain(THostEvent::kFocusGained)},
         {{17, 0, 0, 0}, {1, 0, 0, 0}, {17, 1, 0, 0}, {1, 0, 0, 0}}},
        {"FocusGainedWhileForegroundIsFrame", 0, {Plain(THostEvent::kFocusGained)}, {{1, 0, 0, 0}}},
        {"ResizeCommandAndOtherGiveFrames", 0,
         {Plain(THostEvent::kResized), Plain(THostEvent::kCommand), Plain(THostEvent::kOther)},
         {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}},
    };
}

// Adds no state of its own; it ties the name used by TEST_P to the Case parameter.
class EventTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(EventTranslation, GivesTheRecordsInOrder) {
    const Case& c = GetParam();
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    // Set once and left alone while the events are read, so each record of the case must carry
    // this same value.
    host->mModifiers = c.modifiers;
    host->mMouseOver = true;
    // Key and leave records report where the pointer rests, while button, wheel and move records
    // use the position in their own event. A place of (5, 7) tells the two apart, and both from
    // the (0, 0) of plain frames.
    host->mMouseX = 5;
    host->mMouseY = 7;
    for (const THostEvent& e : c.events)
        host->Push(e);
    // All the events are waiting before the first is read, so a key down and the text it typed are
    // pending together. Drain adds no idle frame at the end: a row with one mouse-enter event
    // expects exactly one record.
    std::vector<TEvent> got = Drain(data.get());
    // A fatal check, because the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.expected.size()) << Show(got);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, c.expected[i].type) << i << ": " << Show(got);
        EXPECT_EQ(got[i].code, c.expected[i].code) << i << ": " << Show(got);
        EXPECT_EQ(got[i].x, c.expected[i].x) << i << ": " << Show(got);
        EXPECT_EQ(got[i].y, c.expected[i].y) << i << ": " << Show(got);
        EXPECT_EQ(got[i].modifiers, c.modifiers) << i;
    }
}

// The test framework requires these names to be unique and made of letters, digits and
// underscores, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Table, EventTranslation, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(EventTranslationRules, NoKeyRecordEverCarriesCodeZero) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    // No text is pushed in this test, so each code has to be worked out from the key and these
    // modifiers alone.
    const uint32_t mods[] = {0, TEvent::kShift, TEvent::kControl, TEvent::kOption,
                             TEvent::kControl | TEvent::kShift};
    for (uint32_t m : mods) {
        host->mModifiers = m;
        for (int32_t key = 0; key <= kHostKeyOther; ++key) {
            if (key == 13 || key == kHostKeyKeypadEnter)
                continue;  // Option-Return switches the display instead
            // The second value differs for each key and is never zero, so a release can be matched
            // to its own press, even for key 0.
            host->Push(KeyDown(key, key + 1));
            host->Push(KeyUp(key, key + 1));
        }
        // The queue is emptied before the next modifier value is set; otherwise records would be
        // made under the wrong one and the message would name the wrong value.
        for (const TEvent& e : Drain(data.get())) {
            // Frames are passed over, since code zero is normal for them.
            if (e.type == TEvent::kKeyDown || e.type == TEvent::kKeyUp || e.type == TEvent::kChar) {
                EXPECT_NE(e.code, 0) << "modifiers " << m;
            }
        }
    }
}

// The key press itself is used up: it gives a frame and neither a key down nor a character. The
// switch queues its record while the key is being translated, so the change comes out second.
TEST(EventTranslationRules, OptionReturnSwitchesFullScreenAndGivesFrameThenChange) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->mModifiers = TEvent::kOption;
    host->Push(KeyDown(13));
    std::vector<TEvent> got = Drain(data.get());
    ASSERT_EQ(got.size(), 2u) << Show(got);
    EXPECT_EQ(got[0].type, TEvent::kFrame);
    EXPECT_EQ(got[1].type, TEvent::kFullscreenChanged);
    EXPECT_TRUE(data->IsFullscreen());
    // The setting and the host's real window are separate values, and both must have followed.
    EXPECT_TRUE(host->mFullscreen);
}

// The key is still used up while the flag is set: one frame comes out, with no key record and no
// switch.
TEST(EventTranslationRules, OptionReturnWhileMoviePlaysChangesNothing) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->mModifiers = TEvent::kOption;
    gbFlashPlaying = true;
    host->Push(KeyDown(13));
    std::vector<TEvent> got = Drain(data.get());
    // The flag is global. It is reset before the first ASSERT, which would leave the test on
    // failure and let the flag reach later tests.
    gbFlashPlaying = false;
    ASSERT_EQ(got.size(), 1u) << Show(got);
    EXPECT_EQ(got[0].type, TEvent::kFrame);
    EXPECT_FALSE(data->IsFullscreen());
}

TEST(EventTranslationRules, MoveAndDragBothInvalidateTheScreen) {
    auto data = MakeHost();
    data->Headless()->Push(Move(1, 1));
    // The third argument makes this move a drag. Each of the two moves must count once, giving 2
    // in all.
    data->Headless()->Push(Move(2, 2, 1));
    Drain(data.get());
    EXPECT_EQ(data->mScreenInvalidations, 2u);
}

// The close request is translated into a frame and only marks the program as ending; the next call
// reports the quit. The third call must be a plain frame again, which shows that the quit isn't
// repeated.
TEST(EventTranslationRules, CloseRequestEndsWithOneQuitEvent) {
    auto data = MakeHost();
    data->Headless()->Push(Plain(THostEvent::kWindowClose));
    TEvent e;
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kFrame);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kQuit);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kFrame);
}

TEST(EventTranslationRules, FullScreenMousePositionsAreMappedThroughTheLetterbox) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->mDesktopWidth = 1280;
    host->mDesktopHeight = 1024;
    data->SetFullscreen(true);
    // Removes the record left by the switch, so that the three presses below give exactly three
    // records.
    data->mEventQueue.clear();
    // 1280 by 1024 shows 800 by 600 at 1280 by 960, with bars of 32 above and below.
    host->Push(Mouse(kDown, kB, 640, 32));
    // The last pixel of the picture: 1279 / 1.6 = 799.4 and (991 - 32) / 1.6 = 599.4, both rounded
    // down.
    host->Push(Mouse(kDown, kB, 1279, 991));
    host->Push(Mouse(kDown, kB, 0, 10));
    std::vector<TEvent> got = Drain(data.get());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].x, 400);
    EXPECT_EQ(got[0].y, 0);
    EXPECT_EQ(got[1].x, 799);
    EXPECT_EQ(got[1].y, 599);
    // (10 - 32) / 1.6 = -13.75, rounded down to -14. The press is still delivered, with a position
    // outside the screen and not moved to its edge.
    EXPECT_EQ(got[2].y, -14);  // on the bar: outside the logical screen
}

// Each event is drained before the next is pushed, because the checks look at the state between
// the steps.
TEST(EventTranslationRules, MinimisedFullScreenLeavesAndReturnsToFullScreen) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    data->SetFullscreen(true);
    data->mEventQueue.clear();
    // Losing focus in full screen makes the program ask the host to minimise it; the test then
    // pushes the host's answer itself.
    host->Push(Plain(THostEvent::kFocusLost));
    Drain(data.get());
    EXPECT_EQ(host->mMinimizes, 1);  // a full-screen program hides itself
    host->Push(Plain(THostEvent::kMinimized));
    Drain(data.get());
    EXPECT_FALSE(host->mFullscreen);
    // The window has left full screen but the wish for it is kept, and the restore below relies on
    // that to switch back.
    EXPECT_TRUE(data->IsFullscreen());  // the setting stays
    // Taken after the minimise, so the later check counts just the raise that belongs to the
    // return.
    int raises = host->mRaises;
    host->Push(Plain(THostEvent::kRestored));
    Drain(data.get());
    EXPECT_TRUE(host->mFullscreen);
    EXPECT_GT(host->mRaises, raises);
}

}  // namespace
