// The options dialog: switches and sliders set from the stored settings with the volumes they apply, slider drags, the stored levels and the SaveVolumes global.
#include "DialogTestSupport.h"
#include "ImageFixtures.h"
#include "WindowsTestSupport.h"

#include "app/TSettings.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "screens/TOptions.h"
#include "sound/TSoundManager.h"
#include "text/TTextGraphic.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TSlider.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace dialogtest;

namespace {

// Every child the dialog sets, the sliders 200 long at (100, 100) and
// (100, 200) with 20 by 20 thumbs.
const char* const kOptionsDialog =
    "MakeDialog{ name = 'options', OptionsWindow{ name = 'options_window', x = 0, y = 0, w = 800, h = 600, "
    "Button{ name = 'options_fullscreen_button', x = 10, y = 10, w = 20, h = 20, type = kToggle }, "
    "Button{ name = 'options_mute_button', x = 10, y = 40, w = 20, h = 20, type = kToggle }, "
    "Slider{ name = 'options_sfx_slider', x = 100, y = 100, w = 200, h = 20, sliderimage = 'test/thumb' }, "
    "Slider{ name = 'options_music_slider', x = 100, y = 200, w = 200, h = 20, sliderimage = 'test/thumb' }, "
    "Button{ name = 'options_sfx_mute_button', x = 10, y = 70, w = 20, h = 20, type = kToggle }, "
    "Button{ name = 'options_music_mute_button', x = 10, y = 100, w = 20, h = 20, type = kToggle }, "
    "Button{ name = 'options_tutorialson_button', x = 10, y = 130, w = 20, h = 20, type = kToggle }, "
    "Text{ name = 'options_button_text', x = 400, y = 10, w = 100, h = 100, label = '#Options' }, "
    "} }";

// Registers a 20 by 20 image in memory as "test/thumb.png", the thumb that both sliders name
// without its extension. It has to run before the dialog is built. The size matters to the drag
// tests, whose press points are chosen to fall inside a thumb of that width.
void AddThumb() {
    imgfix::TPngSpec spec;
    spec.width = 20;
    spec.height = 20;
    spec.pixel = [](int, int, uint16_t* c) { c[0] = 200, c[1] = 160, c[2] = 60, c[3] = 255; };
    imgfix::AddMemoryImage("test/thumb.png", imgfix::EncodePng(spec));
}

TSettings* Settings() {
    return TSettings::GetInstance();
}

// Reads the sound manager, not the settings, so a test sees the volume that was really applied,
// with the master volume and the mutes already in it.
float Volume(int type) {
    return TPlatform::GetInstance()->GetSoundManager()->GetVolume(type);
}

// Gives null when the script fails or when the window it made is not a TOptions, so callers assert
// the result before going on. They also destroy the dialog themselves at the end of the body.
TOptions* OpenOptions() {
    if (!Lua(kOptionsDialog))
        return nullptr;
    return ZvCast<TOptions>(Find("options_window"));
}

// A child that is missing or is no button reads as off.
bool IsOn(const char* name) {
    TButton* button = ZvCast<TButton>(Find(name));
    return button && button->IsOn();
}

// The -1 for a missing slider lies outside the 0 to 1 range of the expected values, so it cannot
// match one by chance.
float SliderValue(const char* name) {
    TSlider* slider = ZvCast<TSlider>(Find(name));
    return slider ? slider->GetValue() : -1.0f;
}

// The default of -1 tells a level that was never stored from a stored 0, which is a valid level
// meaning silence.
int Stored(const char* key, int player) {
    return Settings()->mPrefs->GetInt(str(key), -1, player);
}

// Hands the event straight to the window manager, so its effects can be checked on the next line
// without running a frame.
void Mouse(TWindowManager* wm, int32_t type, int x, int y) {
    TEvent e = wintest::MakeEvent(type, x, y);
    wm->HandleEvent(&e);
}

// Settings made around a body, with the player of that index current.
void WithPlayer(int player, const std::function<void()>& body) {
    // The settings are a singleton, made anew for each body and deleted after it. A failed ASSERT
    // inside the body returns from the body only, so the deletion still runs.
    TSettings::CreateSettings();
    // The current player's number is stored with -1 where the sound levels pass a player's index.
    // It is set before the body, so that a dialog opened there finds the right player.
    Settings()->mPrefs->SetInt(str("curuser"), player, -1, false);
    body();
    TSettings::DeleteSettings();
}

// Runs each row as a player of its own: store the row's levels, set the mutes, apply the sound,
// open the dialog, then compare the widgets and volumes. Levels are stored in thousandths, so 300
// puts a slider at 0.3. With none stored, the effects slider stands at 0.6 and the music slider at
// 0.75.
TEST(OptionsDialog, OpensWithTheStoredSettingsAndAppliesTheLevelsItShows) {
    // A level of -1 is never stored: the player has none.
    const struct {
        const char* what;
        // For all three, -1 leaves the key unwritten, so the row exercises the default. For
        // soundOff, 1 silences everything and 0 stores an explicit "on".
        int soundLevel, musicLevel, soundOff;
        bool sfxMuted, musicMuted, tutorials;
        // What the sliders show, which a mute does not change: the "effects muted" row still
        // expects 0.45 from its level of 450.
        float sfxSlider, musicSlider;
        float master;  // the master volume the settings set for the player
    } cases[] = {
        {"nothing stored", -1, -1, -1, false, false, true, 0.6f, 0.75f, 1},
        {"both levels stored", 300, 900, 0, false, false, true, 0.3f, 0.9f, 1},
        {"levels at the ends", 0, 1000, 0, false, false, false, 0.0f, 1.0f, 1},
        {"all sound off", 450, 550, 1, false, false, true, 0.45f, 0.55f, 0},
        {"effects muted", 450, -1, 0, true, false, true, 0.45f, 0.75f, 1},
        {"music muted", -1, 800, 0, false, true, true, 0.6f, 0.8f, 1},
        {"both muted, tutorials off", 250, 250, 0, true, true, false, 0.25f, 0.25f, 1},
    };
    InEngine(SettingsFiles(), [&](TPlatform*, TWindowManager*) {
        AddThumb();
        // Counts up with every row, so a row marked -1 cannot find a level that an earlier row
        // stored for the same player.
        int player = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            WithPlayer(player, [&] {
                TPrefs* prefs = Settings()->mPrefs;
                if (c.soundLevel >= 0)
                    prefs->SetInt(str("soundlevel"), c.soundLevel, player, false);
                if (c.musicLevel >= 0)
                    prefs->SetInt(str("musiclevel"), c.musicLevel, player, false);
                if (c.soundOff >= 0)
                    prefs->SetInt(str("soundoff"), c.soundOff, player, false);
                // The mutes are set before the sound is applied below, so the music volume
                // recorded there already takes them into account.
                Settings()->mSfxMuted = c.sfxMuted;
                Settings()->mMusicMuted = c.musicMuted;
                Settings()->mTutorialsOn = c.tutorials;
                // What the game plays before the dialog opens.
                Settings()->SetSoundForCurrentUser();
                // Taken after the settings are applied and before the dialog exists. Comparing it
                // again once the dialog is open shows whether opening made the music jump.
                const float musicBefore = Volume(TSettings::kMusicSoundType);

                TOptions* options = OpenOptions();
                ASSERT_TRUE(options);
                EXPECT_FLOAT_EQ(SliderValue("options_sfx_slider"), c.sfxSlider);
                EXPECT_FLOAT_EQ(SliderValue("options_music_slider"), c.musicSlider);
                EXPECT_FALSE(IsOn("options_fullscreen_button"));  // the headless display is a window
                // This toggle is on when the sound is off.
                EXPECT_EQ(IsOn("options_mute_button"), c.soundOff == 1);
                // These two work the other way round from options_mute_button: on means the sound
                // is heard, so a muted row expects them off.
                EXPECT_EQ(IsOn("options_sfx_mute_button"), !c.sfxMuted);
                EXPECT_EQ(IsOn("options_music_mute_button"), !c.musicMuted);
                EXPECT_EQ(IsOn("options_tutorialson_button"), c.tutorials);

                // Master times slider, or zero when muted. With all sound off the effects give 0 *
                // 0.45 = 0, and with only the effects muted 1 * 0 = 0, while the slider goes on
                // showing its level in both.
                const float effects = c.master * (c.sfxMuted ? 0.0f : c.sfxSlider);
                const float music = c.master * (c.musicMuted ? 0.0f : c.musicSlider);
                EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), effects);
                // Effects play under two sound types, and the one slider has to set both.
                EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundTypeAlso), effects);
                EXPECT_FLOAT_EQ(Volume(TSettings::kMusicSoundType), music);
                // Opening the dialog never changes the music that plays.
                EXPECT_FLOAT_EQ(Volume(TSettings::kMusicSoundType), musicBefore);
                // Nothing is stored by opening it.
                EXPECT_EQ(Stored("soundlevel", player), c.soundLevel);
                // Rows with -1 must still read -1 here: showing the default of 0.75 may not turn
                // it into a stored level.
                EXPECT_EQ(Stored("musiclevel", player), c.musicLevel);
                Destroy(options);
            });
            ++player;
        }
    });
}

// Presses on a thumb, moves twice and lets go, reading the volume after each move and the stored
// level only after the release. While dragging, the value follows the mouse along the whole rail,
// (x - 100) / 200. Player 2 has no stored levels, so the sliders start at 0.6 and 0.75.
TEST(OptionsDialog, DraggingASliderAppliesItsVolumeAtOnceAndLettingGoStoresBothLevels) {
    InEngine(SettingsFiles(), [](TPlatform*, TWindowManager* wm) {
        AddThumb();
        WithPlayer(2, [&] {
            TOptions* options = OpenOptions();
            ASSERT_TRUE(options);
            // The effects thumb at 0.6 spans x 208..228 of the 200-long rail at 100.
            Mouse(wm, TEvent::kMouseMove, 218, 110);
            // x 218 is the middle of the effects thumb, and y 110 the middle of the slider's
            // height.
            Mouse(wm, TEvent::kMouseDown, 218, 110);
            Mouse(wm, TEvent::kMouseMove, 150, 110);
            // (150 - 100) / 200 = 0.25, applied by the move itself while the button is still down.
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), 0.25f);
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundTypeAlso), 0.25f);
            EXPECT_EQ(Stored("soundlevel", 2), -1);  // nothing stored while dragging
            Mouse(wm, TEvent::kMouseMove, 250, 110);
            // (250 - 100) / 200 = 0.75. A second move shows that the volume keeps following the
            // mouse, not only on the first change.
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), 0.75f);
            EXPECT_FLOAT_EQ(Volume(TSettings::kMusicSoundType), 0.75f);  // the music's default, untouched
            Mouse(wm, TEvent::kMouseUp, 250, 110);
            EXPECT_EQ(Stored("soundlevel", 2), 750);
            // The music slider was not touched, yet its level is stored too: one release writes
            // both, here the default 0.75 as 750.
            EXPECT_EQ(Stored("musiclevel", 2), 750);

            // The music slider, likewise, into its own sound type only.
            TSlider* music = ZvCast<TSlider>(Find("options_music_slider"));
            ASSERT_TRUE(music);
            // The thumb's place is asked for instead of worked out by hand. Five pixels in from
            // its left edge is well inside its width of 20.
            TRect thumb;
            music->GetThumb()->GetWindowRect(&thumb);
            const int y = (thumb.top + thumb.bottom) / 2;
            Mouse(wm, TEvent::kMouseMove, thumb.left + 5, y);
            Mouse(wm, TEvent::kMouseDown, thumb.left + 5, y);
            Mouse(wm, TEvent::kMouseMove, 120, y);
            // (120 - 100) / 200 = 0.1, while the effects volume must keep the 0.75 from the first
            // drag.
            EXPECT_FLOAT_EQ(Volume(TSettings::kMusicSoundType), 0.1f);
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), 0.75f);
            Mouse(wm, TEvent::kMouseUp, 120, y);
            EXPECT_EQ(Stored("musiclevel", 2), 100);
            Destroy(options);
        });
    });
}

// A drag applies the slider's value without looking at the mute, and leaves the mute flag as it
// was. The effects go from 0 to (200 - 100) / 200 = 0.5 with mSfxMuted still true.
TEST(OptionsDialog, DraggingWhileMutedStillAppliesTheSlidersVolume) {
    InEngine(SettingsFiles(), [](TPlatform*, TWindowManager* wm) {
        AddThumb();
        WithPlayer(0, [&] {
            // Set before the dialog opens, because opening is what applies the muted volume of 0
            // checked below.
            Settings()->mSfxMuted = true;
            TOptions* options = OpenOptions();
            ASSERT_TRUE(options);
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), 0.0f);
            Mouse(wm, TEvent::kMouseMove, 218, 110);
            Mouse(wm, TEvent::kMouseDown, 218, 110);
            Mouse(wm, TEvent::kMouseMove, 200, 110);
            Mouse(wm, TEvent::kMouseUp, 200, 110);
            EXPECT_FLOAT_EQ(Volume(TSettings::kEffectSoundType), 0.5f);
            EXPECT_TRUE(Settings()->mSfxMuted);
            Destroy(options);
        });
    });
}

// Calls the script's SaveVolumes directly, without a release, and checks that each level is value
// * 1000 with the fraction cut off, not rounded: 0.9999 gives 999 and 0.0004 gives 0. The 0.7 row
// depends on float arithmetic: 0.7f lies just below 0.7, but the float product rounds to exactly
// 700, where a product in double would be cut to 699.
TEST(OptionsDialog, SaveVolumesStoresEachLevelTruncatedToThousandths) {
    const struct {
        float value;
        int stored;
    } cases[] = {{0.6005f, 600}, {0.0f, 0}, {0.0004f, 0}, {0.25f, 250}, {0.7f, 700}, {0.9999f, 999}, {1.0f, 1000}};
    InEngine(SettingsFiles(), [&](TPlatform*, TWindowManager*) {
        AddThumb();
        WithPlayer(1, [&] {
            TOptions* options = OpenOptions();
            ASSERT_TRUE(options);
            TSlider* sfx = ZvCast<TSlider>(Find("options_sfx_slider"));
            TSlider* music = ZvCast<TSlider>(Find("options_music_slider"));
            ASSERT_TRUE(sfx && music);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.value);
                sfx->SetValue(c.value, true);
                // The music slider gets the complement, so the two levels differ in each row and
                // storing them under swapped keys would show.
                music->SetValue(1.0f - c.value, true);
                ASSERT_TRUE(Lua("SaveVolumes()"));
                EXPECT_EQ(Stored("soundlevel", 1), c.stored);
                // Worked out instead of listed, since 1.0f - value is itself rounded. The
                // multiplication stays in float to match the one being tested: for 0.0004 it gives
                // 999.6, stored as 999.
                EXPECT_EQ(Stored("musiclevel", 1), int((1.0f - c.value) * 1000.0f));
            }
            Destroy(options);
        });
    });
}

// Feeds messages straight to OnMessage, where true means the dialog has dealt with the message and
// false lets it go on. Only a change from one of its own two sliders is kept. A release is acted
// on and still answered with false.
TEST(OptionsDialog, OnlyItsOwnSlidersChangesAreHandledAndALetGoTravelsOn) {
    InEngine(SettingsFiles(), [](TPlatform*, TWindowManager*) {
        AddThumb();
        WithPlayer(0, [&] {
            TOptions* options = OpenOptions();
            ASSERT_TRUE(options);
            const struct {
                int32_t type;
                // The sender is known by its name alone, so "some_other_slider" needs no window
                // behind it.
                const char* name;
                bool handled;
            } cases[] = {
                {TMessage::kSliderChanged, "options_sfx_slider", true},
                {TMessage::kSliderChanged, "options_music_slider", true},
                {TMessage::kSliderChanged, "some_other_slider", false},
                {TMessage::kSliderChanged, "options_button_text", false},
                {TMessage::kSliderReleased, "options_sfx_slider", false},
                {TMessage::kSliderClickBefore, "options_sfx_slider", false},
                {TMessage::kButtonPress, "options_mute_button", false},
            };
            for (const auto& c : cases) {
                TMessage message(c.type, str(c.name));
                EXPECT_EQ(options->OnMessage(&message), c.handled) << c.type << " " << c.name;
            }
            // The let-go stored the levels on its way.
            EXPECT_EQ(Stored("soundlevel", 0), 600);
            // The sliders were not moved, so these are the defaults 0.6 and 0.75 in thousandths.
            EXPECT_EQ(Stored("musiclevel", 0), 750);
            Destroy(options);
        });
    });
}

// Children are looked up by name and type, and the dialog must cope when they are absent. Here a
// Bitmap bears the effects slider's name and there is no music slider at all, so SaveVolumes runs
// without an error but writes neither level.
TEST(OptionsDialog, ADialogWithoutItsChildrenOpensAndStoresNothingAndItsGlobalGoesWithIt) {
    InEngine(SettingsFiles(), [](TPlatform*, TWindowManager*) {
        WithPlayer(0, [&] {
            ASSERT_TRUE(Lua("MakeDialog{ name = 'bare', OptionsWindow{ name = 'bare_options', w = 400, h = 300, "
                            "Bitmap{ name = 'options_sfx_slider', x = 0, y = 0, w = 10, h = 10 } } }"));
            TOptions* options = ZvCast<TOptions>(Find("bare_options"));
            ASSERT_TRUE(options);
            // The global exists as long as the dialog does, even one without sliders. Once the
            // dialog is destroyed the name is nil again.
            EXPECT_NE(Global("SaveVolumes"), "nil");
            ASSERT_TRUE(Lua("SaveVolumes()"));
            EXPECT_EQ(Stored("soundlevel", 0), -1);
            EXPECT_EQ(Stored("musiclevel", 0), -1);
            TMessage message(TMessage::kSliderChanged, str("options_sfx_slider"));
            EXPECT_FALSE(options->OnMessage(&message));  // not a slider
            Destroy(options);
            EXPECT_EQ(Global("SaveVolumes"), "nil");
        });
    });
}

// A sine of 1 and a cosine of 0 are a quarter turn. The origin (50, 50) is the middle of the 100
// by 100 text, so the label turns in place.
TEST(OptionsDialog, TheDialogsLabelIsTurnedUpright) {
    InEngine(SettingsFiles(), [](TPlatform*, TWindowManager*) {
        AddThumb();
        WithPlayer(0, [&] {
            TOptions* options = OpenOptions();
            ASSERT_TRUE(options);
            EXPECT_TRUE(options->IsKindOf(TOptions::ClassId()));
            // The class does not answer to the id of RWindow, so an id check for RWindow does not
            // find this dialog.
            EXPECT_FALSE(options->IsKindOf(RWindow::ClassId()));
            EXPECT_STREQ(options->GetTypeName(), "TOptions");
            TText* label = ZvCast<TText>(Find("options_button_text"));
            ASSERT_TRUE(label && label->GetTextGraphic());
            EXPECT_NEAR(label->GetTextGraphic()->mSin, 1.0f, 1e-6);
            // The cosine of a quarter turn in floating point is a tiny number, not exactly 0,
            // hence the tolerance.
            EXPECT_NEAR(label->GetTextGraphic()->mCos, 0.0f, 1e-6);
            EXPECT_EQ(label->GetTextGraphic()->mRotationOrigin[0], 50);
            EXPECT_EQ(label->GetTextGraphic()->mRotationOrigin[1], 50);
            Destroy(options);
        });
    });
}

}  // namespace
