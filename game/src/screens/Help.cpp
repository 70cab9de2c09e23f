// Help: the pages' children, paging, the label adjustments and the session time.
#include "screens/Help.h"

#include "app/Metric.h"
#include "app/TSettings.h"
#include "prefs/TPrefs.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

// Shows a help book whose pages all exist at once as named children: paging changes mPage, and
// InitializePage then rewrites the flags of the pages' children, the two buttons and the number.
// PostChildrenInit goes through it for the first page, and the Lua globals bound in the
// constructor go through it for later ones. Separately, Draw stores the open time in the
// preferences while metrics are on, and the destructor writes the file if a time was stored.
ZV_IMPLEMENT_WINDOW(Help, TWindow)

namespace {

const char* const kPage1[] = {"help_page1_title1", "help_page1_body1",    "help_page1_image1",   "help_page1_title2_1",
                              "help_page1_body2",  "help_page1_title2_2", "help_page1_image2",   "help_page1_body3",
                              "help_page1_image3", "help_page1_body4",    nullptr};
const char* const kPage2[] = {"help_page2_title1", "help_page2_body1",  "help_page2_image1",
                              "help_page2_title2", "help_page2_body2",  "help_page2_image2", nullptr};
const char* const kPage3[] = {"help_page3_title1", "help_page3_body1",  "help_page3_image1",
                              "help_page3_title2", "help_page3_body2",  "help_page3_image2", nullptr};
const char* const kPage4[] = {"help_page4_title1_1", "help_page4_body1", "help_page4_image1", "help_page4_title1_2",
                              "help_page4_title2",   "help_page4_body2", "help_page4_body3",  nullptr};
// Index 0 holds page 1. Each list must keep its closing nullptr, because TogglePage walks the
// names until it meets one.
const char* const* const kPageChildren[Help::kPages] = {kPage1, kPage2, kPage3, kPage4};

TPrefs* Prefs() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mPrefs : nullptr;
}

}  // namespace

Help::Help() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && manager->GetScript()) {
        mBindings.Bind(manager->GetScript()->GetState(), {
            {"Next", LPCD::Method(this, &Help::Next)},
            {"Previous", LPCD::Method(this, &Help::Previous)},
        });
    }
}

// Stored every frame, written once: writing the whole preference file at
// every frame of the help screen would cost a file rewrite per frame.
Help::~Help() {
    if (mTimeStored) {
        if (TPrefs* prefs = Prefs())
            prefs->SavePrefs();
    }
}

const char* const* Help::PageChildren(int page) {
    return page >= 1 && page <= kPages ? kPageChildren[page - 1] : nullptr;
}

void Help::PostChildrenInit(TWindowStyle& style) {
    InitializePage();
    SetChildLinePadding(str("game_hint_button_text_up"), -4);
    SetChildRotation(str("game_hint_button_text_up"), -7.0f, 0, 0);
    SetChildRotation(str("game_shuffle_button_text_up"), 3.5f, 0, 0);
    // The appraisal label is the script's as it stands.
    RWindow::PostChildrenInit(style);
}

void Help::Draw() {
    RWindow::Draw();
    if (!Metric::IsStoring())
        return;
    TPrefs* prefs = Prefs();
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!prefs || !top)
        return;
    // The player is read anew at each drawn frame, so a time goes to whoever is current then; each
    // store for the same player replaces the one before.
    int player = prefs->GetInt(str("curuser"), -1, -1);
    // Only a successful store sets the flag, so a visit that stored nothing makes the destructor
    // skip the file write.
    if (prefs->SetInt(str("metric_help_sessiontime"), int(top->GetClock().GetTime()), player, false))
        mTimeStored = true;
}

void Help::Next() {
    // From page 3 this still moves on to 4; on 4 it returns before touching any flag.
    if (mPage > kPages - 1)
        return;
    ++mPage;
    InitializePage();
}

void Help::Previous() {
    if (mPage < 2)
        return;
    --mPage;
    InitializePage();
}

void Help::InitializePage() {
    // Both buttons come back before an end page hides one: going from page 4 to 3 matches neither
    // test below, so without this the next button would stay hidden.
    EnableChildWindow(str("help_prev_button"));
    EnableChildWindow(str("help_next_button"));
    for (int page = 1; page <= kPages; ++page)
        TogglePage(page, 0);
    TogglePage(mPage, kVisible);
    if (mPage == 1)
        DisableChildWindow(str("help_prev_button"));
    if (mPage == kPages)
        DisableChildWindow(str("help_next_button"));
    UpdatePageNumber();
    // Flags alone do not mark the screen for drawing.
    TWindowManager::RedrawScreen();
}

void Help::TogglePage(int page, uint32_t flags) {
    const char* const* names = PageChildren(page);
    if (!names)
        return;
    for (; *names; ++names)
        SetFlagsChildWindow(str(*names), flags);
}

void Help::UpdatePageNumber() {
    SetChildText(str("help_pagenumber_text"), str::getFormatted("%d", int(mPage)));
}
