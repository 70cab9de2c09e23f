// Scenarios of the options dialog, the help book and the credits over the first screen: a slider dragged and stored, the pages turned by clicks, the credits rolling.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "app/TSettings.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "screens/Help.h"
#include "sound/TSoundManager.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TSlider.h"
#include "widgets/TText.h"

#include <string>

namespace {

// Gives -1 when the platform has no sound manager, so a printed line tells a missing mixer from a
// volume of 0.
float Volume(int type) {
    TSoundManager* sound = TPlatform::GetInstance()->GetSoundManager();
    return sound ? sound->GetVolume(type) : -1.0f;
}

// Gives -1 when no slider of that name is shown, a value the scenario can print without stopping.
float SliderValue(const char* name) {
    TSlider* slider = ZvCast<TSlider>(e2e::FindShownWindow(name));
    return slider ? slider->GetValue() : -1.0f;
}

// Gives -2 when there is no settings object, which keeps that case apart from the -1 handed to the
// lookup.
int StoredLevel(const char* key) {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mPrefs->GetInt(str(key), -1, 0) : -2;
}

// The window's text if it is a text widget, "shown" for other kinds of window, and "-" when it is
// not shown. Callers compare and print these marks, so buttons such as help_prev_button come out
// as "shown" or "-".
std::string Shown(const char* name) {
    TWindow* window = e2e::FindShownWindow(name);
    if (!window)
        return "-";
    TText* text = ZvCast<TText>(window);
    return text ? text->GetText().c_str() : "shown";
}

// The -1 for a text that is not shown keeps a wait for full opacity waiting until the window
// exists.
float TextAlpha(const char* name) {
    TText* text = ZvCast<TText>(e2e::FindShownWindow(name));
    return text ? text->GetAlpha() : -1.0f;
}

// Waits for the quit button as well as the screen, since each scenario ends by clicking that
// button.
void WaitForTheFirstScreen(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its quit button", e2e::WindowShown("mainmenu_quit"));
}

// Also serves as the wait for a dialog to close: callers click its close button and come straight
// here, and the quit click must not go out while that dialog is still on top.
void QuitFromTheFirstScreen(e2e::TDriver& d) {
    d.WaitUntil("the first screen again", e2e::TopModalIs("mainmenu"));
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

// Pat has stored an effects level and never a music level.
void SeedPlayer() {
    e2e::SeedPreference("name", "Pat", 0);
    e2e::SeedPreference("curuser", 0);
    // Only soundlevel is seeded, so a musiclevel read later in the scenario comes from the run
    // itself.
    e2e::SeedPreference("soundlevel", 400, 0);
}

void ScheduleOptions(e2e::TDriver& d) {
    WaitForTheFirstScreen(d);
    d.Then([] { e2e::OpenScreen("scripts/options.lua"); });
    d.WaitUntil("the options dialog", e2e::TopModalIs("options"));
    // The comparison is exact: an alpha just below 1 keeps the step waiting.
    d.WaitUntil("faded in", [] { return TextAlpha("options_sound_heading") == 1.0f; });
    d.Then([] {
        e2e::Print("opened: effects %.3f music %.3f, volumes %.3f %.3f %.3f", SliderValue("options_sfx_slider"),
                   SliderValue("options_music_slider"), Volume(0), Volume(1000), Volume(1001));
        std::string on;
        for (const char* name : {"options_fullscreen_button", "options_mute_button", "options_sfx_mute_button",
                                 "options_music_mute_button", "options_tutorialson_button"}) {
            // A button that is not shown prints " -", so the list keeps its five places in a fixed
            // order.
            TButton* button = ZvCast<TButton>(e2e::FindShownWindow(name));
            on += button ? (button->IsOn() ? " on" : " off") : " -";
        }
        e2e::Print("switches:%s", on.c_str());
    });
    d.Save("options_open");

    // The music thumb (22 wide on a 170 rail at x 344) from 0.75 to near 0.25.
    d.Then([] {
        // The window is looked up again inside each step, because the dialog does not exist yet
        // when the steps are scheduled.
        TSlider* slider = ZvCast<TSlider>(e2e::FindShownWindow("options_music_slider"));
        TRect r;
        slider->GetThumb()->GetWindowRect(&r);
        int y = (r.top + r.bottom) / 2;
        // The thumb can travel 170 - 22 = 148 pixels. At 0.75 its centre is at 344 + 111 + 11 =
        // 466; letting go at 392 moves it 74 pixels left, half the travel, which gives 0.25.
        // Keeping y makes the drag purely horizontal.
        e2e::Drag((r.left + r.right) / 2, y, 344 + 48, y);
    });
    d.WaitUntil("the thumb let go", [] {
        TSlider* slider = ZvCast<TSlider>(e2e::FindShownWindow("options_music_slider"));
        // Both tests matter: the value passes below 0.5 while the thumb is still held, and 0.5
        // lies midway between the start and the target.
        return slider && !slider->IsDragging() && slider->GetValue() < 0.5f;
    });
    d.Then([] {
        // Read while the dialog is still open, so the line can be compared with the one printed
        // after closing.
        e2e::Print("dragged: music %.3f volume %.3f stored %d", SliderValue("options_music_slider"), Volume(1001),
                   StoredLevel("musiclevel"));
    });
    d.Save("options_dragged");
    d.Then([] { e2e::ClickWindow("options_close"); });
    d.WaitUntil("the dialog closed", e2e::TopModalIs("mainmenu"));
    d.Then([] {
        e2e::Print("closed: stored effects %d music %d, music volume %.3f", StoredLevel("soundlevel"),
                   StoredLevel("musiclevel"), Volume(1001));
    });
    QuitFromTheFirstScreen(d);
}

// Gives 0 when the book is not shown, which matches no page a step waits for.
int Page() {
    Help* help = ZvCast<Help>(e2e::FindShownWindow("help_window"));
    return help ? help->GetPage() : 0;
}

void DescribePage() {
    // The first title of page 4 is named help_page4_title1_1; other pages follow the pattern
    // help_page2_title1.
    e2e::Print("page %d: number %s, previous %s, next %s, title %s", Page(), Shown("help_pagenumber_text").c_str(),
               Shown("help_prev_button").c_str(), Shown("help_next_button").c_str(),
               Shown(Page() == 4 ? "help_page4_title1_1" : ("help_page" + std::to_string(Page()) + "_title1").c_str())
                   .c_str());
}

// The steps run after this function has returned, so they capture button and page by value. The
// wait comes before the description and the picture, which would otherwise show the page being
// left.
void TurnTo(e2e::TDriver& d, const char* button, int page) {
    d.Then([button] { e2e::ClickWindow(button); });
    d.WaitUntil("page " + std::to_string(page), [page] { return Page() == page; });
    d.Then([] { DescribePage(); });
    d.Save("help_page" + std::to_string(page));
}

void ScheduleHelp(e2e::TDriver& d) {
    WaitForTheFirstScreen(d);
    d.Then([] { e2e::OpenScreen("scripts/help.lua"); });
    d.WaitUntil("the help book", e2e::TopModalIs("help"));
    d.WaitUntil("faded in", [] { return TextAlpha("help_page1_title1") == 1.0f; });
    d.Then([] { DescribePage(); });
    d.Save("help_page1");
    TurnTo(d, "help_next_button", 2);
    TurnTo(d, "help_next_button", 3);
    TurnTo(d, "help_next_button", 4);
    // Written out instead of calling TurnTo, which would save help_page3 a second time.
    d.Then([] { e2e::ClickWindow("help_prev_button"); });
    d.WaitUntil("back on page 3", [] { return Page() == 3; });
    d.Then([] { DescribePage(); });
    d.Then([] { e2e::ClickWindow("help_close"); });
    QuitFromTheFirstScreen(d);
}

void ScheduleCredits(e2e::TDriver& d) {
    WaitForTheFirstScreen(d);
    d.Then([] { e2e::OpenScreen("scripts/credits.lua"); });
    d.WaitUntil("the credits", e2e::TopModalIs("credits"));
    d.Then([] { e2e::Print("version %s", Shown("credits_version").c_str()); });
    // Past the intro pause, the names on their way up.
    d.WaitFrames(240);
    d.Save("credits_rolling");
    d.Then([] { e2e::ClickWindow("credits_back"); });
    QuitFromTheFirstScreen(d);
}

}  // namespace

E2E_SCENARIO("options_slider", &SeedPlayer, &ScheduleOptions);
E2E_SCENARIO("help_pages", nullptr, &ScheduleHelp);
E2E_SCENARIO("credits_roll", nullptr, &ScheduleCredits);
