// TOptions: the options dialog: its switches and sliders set from the player's settings, slider moves applied to the volumes and the levels stored.
#pragma once
#include "screens/RWindow.h"

class TOptions;
ZV_DECLARE_FACTORY(TOptions, TWindow)

// Script type "OptionsWindow". The script's switches act through the
// settings' own globals (ToggleFullScreen, ToggleSoundMute, ToggleSFXMute,
// ToggleMusicMute, ToggleTutorials); this class only sets them when the
// dialog opens. The children it finds by name (a missing one, or one of
// another kind, is skipped):
//
//   "options_fullscreen_button"   TButton  on while the display is full screen
//   "options_mute_button"         TButton  on while the player's "soundoff" is 1
//                                          (all sound off)
//   "options_sfx_slider"          TSlider  "soundlevel" (default 600) / 1000
//   "options_music_slider"        TSlider  "musiclevel" (default 750) / 1000
//   "options_sfx_mute_button"     TButton  on while effects play (not muted)
//   "options_music_mute_button"   TButton  on while music plays (not muted)
//   "options_tutorialson_button"  TButton  on while tutorials are on
//   "options_button_text"         TText    turned by 90 degrees about (50, 50)
//
// The levels are the current player's ("curuser"). The sliders are set with
// their change messages, so opening the dialog applies both levels at once;
// the two mute buttons then apply the mutes again. A slider moved applies
// its level at once (effects to the sound types 1000 and 0, music to 1001),
// muted or not; a slider let go stores both levels, and the message goes on
// to the script. A slider needs its thumb ("sliderimage") to send anything.
//
// Lua global SaveVolumes(): stores both levels (trunc(value x 1000)); the
// script's close button runs it before its FadeDown. Main thread only.
class TOptions : public RWindow {
public:
    // The levels a player without stored ones has.
    static const int kDefaultSoundLevel = 600;
    static const int kDefaultMusicLevel = 750;

    TOptions();
    ZV_DECLARE_CLASS()
    ~TOptions() override;
    void PostChildrenInit(TWindowStyle& style) override;
    // Draws nothing of its own.
    void Draw() override;
    bool OnMessage(TMessage* message) override;

    // For each slider there is, its level into the player's preferences.
    void SaveVolumes();

private:
    TLuaBindings mBindings;
};
