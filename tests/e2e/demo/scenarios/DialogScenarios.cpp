// Scenarios of the dialog base over the first screen: a dialog fades in, closes through FadeDown at a click and the first screen returns; a fade-out that leaves it open; the black curtain's reveal.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "screens/RWindow.h"
#include "screens/RWipeToBlack.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"

namespace {

// Two schedules open test dialogs over the first screen, then print and save what shows at each
// stage. The schedule functions only queue steps; the lambdas run frames later, so they look
// windows up by name each time instead of keeping pointers. A dialog's end is read from
// gE2EResult, which OpenScreen resets and which is filled when the dialog returns.
float TextAlpha(const char* name) {
    TText* text = ZvCast<TText>(e2e::FindShownWindow(name));
    // -1 matches neither of the alphas waited for (0 and 1), so a missing title cannot pass for a
    // faded one.
    return text ? text->GetAlpha() : -1.0f;
}

float ImageAlpha(const char* name) {
    TImage* image = ZvCast<TImage>(e2e::FindShownWindow(name));
    return image ? image->GetAlpha() : -1.0f;
}

void WaitForTheFirstScreen(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its quit button", e2e::WindowShown("mainmenu_quit"));
}

void OpenTheDialog(e2e::TDriver& d) {
    // The screen is only queued here and opens at a later pass of the interface, hence the waits
    // that follow.
    d.Then([] { e2e::OpenScreen("e2e/rwindow.lua"); });
    d.WaitUntil("the dialog", e2e::TopModalIs("e2e_rwindow"));
    d.WaitUntil("the dialog faded in", [] { return TextAlpha("e2e_rwindow_title") == 1.0f; });
}

// The test screens e2e/rwindow.lua and e2e/rwindow_wipe.lua open over the
// shipped first screen.
void ScheduleDialogFade(e2e::TDriver& d) {
    WaitForTheFirstScreen(d);
    OpenTheDialog(d);
    d.Save("dialog_open");
    d.Then([] { e2e::ClickWindow("e2e_rwindow_close"); });
    // A separate step from the click: at most one action runs per frame, so the posted click can
    // be handled before the button is looked at. "inert 1" means the button was found and has no
    // command.
    d.Then([] {
        TButton* close = ZvCast<TButton>(e2e::FindShownWindow("e2e_rwindow_close"));
        e2e::Print("close pressed, inert %d, title at %.2f", close && !close->GetCommand() ? 1 : 0,
                   TextAlpha("e2e_rwindow_title"));
    });
    d.WaitUntil("the first screen again", [] { return e2e::ScriptGlobal("gE2EResult") != "nil"; });
    d.Then([] {
        e2e::Print("dialog closed, %s on top, it gave %s", e2e::TopModalName().c_str(),
                   e2e::ScriptGlobal("gE2EResult").c_str());
    });
    d.Save("dialog_closed");

    // Faded out with nothing to run: it stays, only its "shadow" showing.
    OpenTheDialog(d);
    d.Then([] { e2e::ClickWindow("e2e_rwindow_hide"); });
    // Needs the title still to be found at alpha 0; had the dialog closed, TextAlpha would give -1
    // and the wait would stall.
    d.WaitUntil("the dialog faded out", [] { return TextAlpha("e2e_rwindow_title") == 0.0f; });
    d.Save("dialog_hidden");
    d.Then([] {
        e2e::Print("hidden, %s on top, shadow at %.2f", e2e::TopModalName().c_str(), ImageAlpha("shadow"));
    });
    d.Then([] { e2e::CloseWindow(); });
}

// Null until the wipe dialog is visible in the top modal window, so the callers test it before
// use.
RWipeToBlack* Curtain() {
    RWindow* dialog = ZvCast<RWindow>(e2e::FindShownWindow("e2e_wipe_dialog"));
    return dialog ? dialog->GetCurtain() : nullptr;
}

void ScheduleDialogWipe(e2e::TDriver& d) {
    WaitForTheFirstScreen(d);
    d.Then([] { e2e::OpenScreen("e2e/rwindow_wipe.lua"); });
    d.WaitUntil("the curtain a quarter in", [] {
        RWipeToBlack* curtain = Curtain();
        // 200 is a quarter of the 800 logical pixels; the test is "at least" because the edge can
        // pass 200 between two checks.
        return curtain && curtain->IsGrowing() && curtain->GetCurtain().x2 >= 200;
    });
    d.Save("wipe_growing");
    // Looked up and tested again, because Save lets several frames go by and the curtain moves on
    // meanwhile.
    d.Then([] {
        RWipeToBlack* curtain = Curtain();
        e2e::Print("curtain growing %d at %u, title at %.2f", curtain && curtain->IsGrowing() ? 1 : 0,
                   curtain ? unsigned(curtain->GetCurtain().x2) : 0u, TextAlpha("e2e_wipe_title"));
    });
    d.WaitUntil("the curtain withdrawn", [] {
        // A dialog that is not found counts as not finished, so the wait cannot end before it is
        // there.
        RWindow* dialog = ZvCast<RWindow>(e2e::FindShownWindow("e2e_wipe_dialog"));
        return dialog && !dialog->IsWipeRunning();
    });
    d.Save("wipe_done");
    d.Then([] { e2e::ClickWindow("e2e_wipe_close"); });
    d.WaitUntil("the first screen again", [] { return e2e::ScriptGlobal("gE2EResult") != "nil"; });
    d.Then([] {
        e2e::Print("wipe closed, %s on top, it gave %s", e2e::TopModalName().c_str(),
                   e2e::ScriptGlobal("gE2EResult").c_str());
    });
    // Ends the run through the game's own quit button, where the fade schedule closes the window;
    // either way the program must then end within the driver's deadline.
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

}  // namespace

// Neither scenario needs a seed; Start skips a null one.
E2E_SCENARIO("dialog_fade", nullptr, &ScheduleDialogFade);
E2E_SCENARIO("dialog_wipe", nullptr, &ScheduleDialogWipe);
