// TOptions: the dialog's set-up from the settings, the slider messages and the stored levels.
#include "screens/TOptions.h"

#include "app/TSettings.h"
#include "messages/TMessage.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "sound/TSoundManager.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TSlider.h"
#include "windows/TWindowManager.h"

// Connects the dialog's sliders and buttons to the current player's preferences and to the sound
// volumes. Opening reads the stored levels into the sliders, whose change messages come back
// through OnMessage and set the volumes; letting a slider go, or the script calling SaveVolumes,
// writes the levels back. The singletons are looked up at each use and may be null: without
// preferences the defaults are shown and nothing is stored, without a sound manager no volume is
// set.
ZV_IMPLEMENT_WINDOW(TOptions, TWindow)

namespace {

const char* const kSfxSlider = "options_sfx_slider";
const char* const kMusicSlider = "options_music_slider";

TPrefs* Prefs() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mPrefs : nullptr;
}

int CurrentPlayer(TPrefs* prefs) {
    // The last argument is the player whose value is read. "curuser" itself belongs to no player,
    // so it is read under -1, and -1 is also the result when none is stored.
    return prefs->GetInt(str("curuser"), -1, -1);
}

int Level(const char* key, int defaultValue) {
    TPrefs* prefs = Prefs();
    return prefs ? prefs->GetInt(str(key), defaultValue, CurrentPlayer(prefs)) : defaultValue;
}

void SetTypeVolumes(std::initializer_list<int> types, float volume) {
    TPlatform* platform = TPlatform::GetInstance();
    TSoundManager* sound = platform ? platform->GetSoundManager() : nullptr;
    if (!sound)
        return;
    for (int type : types)
        sound->SetTypeVolume(type, volume);
}

}  // namespace

TOptions::TOptions() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && manager->GetScript()) {
        mBindings.Bind(manager->GetScript()->GetState(), {
            {"SaveVolumes", LPCD::Method(this, &TOptions::SaveVolumes)},
        });
    }
}

// The global becomes nil only while it still holds this dialog's function.
TOptions::~TOptions() = default;

void TOptions::PostChildrenInit(TWindowStyle& style) {
    RWindow::PostChildrenInit(style);
    TSettings* settings = TSettings::GetInstance();
    auto button = [this](const char* name) { return ZvCast<TButton>(GetChildWindow(str(name), -1)); };
    auto slider = [this](const char* name) { return ZvCast<TSlider>(GetChildWindow(str(name), -1)); };

    if (TButton* b = button("options_fullscreen_button"))
        b->SetOn(settings && settings->IsFullScreen());
    if (TButton* b = button("options_mute_button"))
        b->SetOn(Level("soundoff", 0) == 1);
    // Set loudly: the change messages apply the levels through OnMessage.
    // The music default is the one the settings play a new player with, so
    // opening the dialog never changes what is heard.
    if (TSlider* s = slider(kSfxSlider))
        s->SetValue(float(Level("soundlevel", kDefaultSoundLevel)) / 1000.0f, false);
    if (TSlider* s = slider(kMusicSlider))
        s->SetValue(float(Level("musiclevel", kDefaultMusicLevel)) / 1000.0f, false);
    // Must follow the sliders: their change messages have just set the volumes without regard to
    // the mutes. Without settings the button keeps the state it had.
    if (TButton* b = button("options_sfx_mute_button")) {
        if (settings) {
            settings->InitializeSFXMuteButton();
            // The button means "playing", so it is the inverse of the muted flag, read only after
            // the initialize call.
            b->SetOn(!settings->mSfxMuted);
        }
    }
    if (TButton* b = button("options_music_mute_button")) {
        if (settings) {
            settings->InitializeMusicMuteButton();
            b->SetOn(!settings->mMusicMuted);
        }
    }
    if (TButton* b = button("options_tutorialson_button"))
        b->SetOn(settings && settings->mTutorialsOn);
    SetChildRotation(str("options_button_text"), 90.0f, 50, 50);
}

void TOptions::Draw() {}

bool TOptions::OnMessage(TMessage* message) {
    if (!message)
        return false;
    if (message->GetType() == TMessage::kSliderChanged) {
        const str& name = message->GetName();
        bool sfx = name == str(kSfxSlider);
        // Another slider's change is left unhandled, so it can still reach the script.
        if (!sfx && !(name == str(kMusicSlider)))
            return false;
        TSlider* slider = ZvCast<TSlider>(GetChildWindow(name, -1));
        if (!slider)
            return false;
        if (sfx)
            SetTypeVolumes({TSettings::kEffectSoundTypeAlso, TSettings::kEffectSoundType}, slider->GetValue());
        else
            SetTypeVolumes({TSettings::kMusicSoundType}, slider->GetValue());
        return true;
    }
    // Let go: stored, and the message travels on to the script.
    if (message->GetType() == TMessage::kSliderReleased)
        SaveVolumes();
    return false;
}

void TOptions::SaveVolumes() {
    TPrefs* prefs = Prefs();
    if (!prefs)
        return;
    int player = CurrentPlayer(prefs);
    const struct {
        const char* slider;
        const char* key;
    } levels[] = {{kSfxSlider, "soundlevel"}, {kMusicSlider, "musiclevel"}};
    for (const auto& level : levels) {
        // The cast drops the fraction: 0.75 is stored as 750, 0.5996 as 599. A missing slider
        // leaves its stored level untouched, instead of overwriting it with a default.
        if (TSlider* s = ZvCast<TSlider>(GetChildWindow(str(level.slider), -1)))
            prefs->SetInt(str(level.key), int(s->GetValue() * 1000.0f), player, true);
    }
}
