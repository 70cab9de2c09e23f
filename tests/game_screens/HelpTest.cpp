// The help book: paging through its four pages with the buttons and number in step, the label adjustments, its globals and the help session time.
#include "DialogTestSupport.h"

#include "app/TSettings.h"
#include "files/ZvFile.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "screens/Help.h"
#include "text/TTextGraphic.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace dialogtest;

namespace {

// Every child of the four pages as a text, the paging buttons, the page
// number and the three copied labels (inside a picture, as a page keeps them).
std::string HelpScript() {
    std::string script = "MakeDialog{ name = 'help', HelpWindow{ name = 'help_window', x = 0, y = 0, w = 800, h = 600, ";
    for (int page = 1; page <= Help::kPages; ++page) {
        // PageChildren gives a list of names ended by a null pointer. Building the texts from it
        // keeps the script in step with the pages.
        for (const char* const* name = Help::PageChildren(page); *name; ++name)
            script += std::string("Text{ name = '") + *name + "', x = 0, y = 0, w = 100, h = 20, label = '#x' }, ";
    }
    // The buttons' commands call the globals Previous and Next, the same ones the tests call
    // directly.
    script +=
        "Button{ name = 'help_prev_button', x = 10, y = 500, w = 40, h = 40, command = function() Previous() end }, "
        "Button{ name = 'help_next_button', x = 700, y = 500, w = 40, h = 40, command = function() Next() end }, "
        "Text{ name = 'help_pagenumber_text', x = 380, y = 500, w = 40, h = 40, label = '#?' }, "
        "Bitmap{ name = 'help_buttons_card', x = 300, y = 300, w = 300, h = 100, "
        "  Text{ name = 'game_hint_button_text_up', x = 0, y = 0, w = 110, h = 40, label = '#Hint' }, "
        "  Text{ name = 'game_shuffle_button_text_up', x = 120, y = 0, w = 110, h = 40, label = '#Shuffle' }, "
        "  Text{ name = 'game_appraisal_button_text_up', x = 60, y = 50, w = 110, h = 40, label = '#Appraise' } }, "
        "} }";
    return script;
}

// Null when the script fails, so callers assert on the result before using it.
Help* OpenHelp() {
    if (!Lua(HelpScript()))
        return nullptr;
    return ZvCast<Help>(Find("help_window"));
}

// A window that does not exist also counts as "hidden".
std::string Shown(const char* name) {
    TWindow* window = Find(name);
    return window && window->IsVisible() ? "shown" : "hidden";
}

// "-" stands for a missing page number text and cannot be mistaken for a page.
std::string PageNumber() {
    TText* text = ZvCast<TText>(Find("help_pagenumber_text"));
    return text ? text->GetText().c_str() : "-";
}

// Which page's children are shown, every one with the visible flag alone,
// and every other page's child hidden: that page, or 0 when it is mixed.
int ShownPage() {
    // Counts the visible children of each page. A page with all of them visible is the one shown,
    // a page with none is hidden, and anything between makes the result 0, as do a missing child
    // and a second page that is fully shown.
    int shown = 0;
    for (int page = 1; page <= Help::kPages; ++page) {
        int visible = 0, count = 0;
        for (const char* const* name = Help::PageChildren(page); *name; ++name, ++count) {
            TWindow* child = Find(*name);
            if (!child)
                return 0;
            // Looks at the flags in bits 8 to 15 only. A child with the visible flag and another
            // one of these set is neither shown nor hidden, and the result is 0.
            uint32_t flags = child->GetFlags() & 0xFF00u;
            if (flags == TWindow::kVisible)
                ++visible;
            else if (flags != 0)
                return 0;
        }
        if (visible == count) {
            if (shown)
                return 0;
            shown = page;
        } else if (visible != 0) {
            return 0;
        }
    }
    return shown;
}

// The steps run on one book, so each starts from the page the last one left. The table presses
// past both ends: after two extra Next on page 4 a single Previous gives 3, which shows that
// presses beyond the end are not saved up.
TEST(HelpBook, PagesTurnWithinOneToFourAndTheButtonsAndNumberFollow) {
    const struct {
        const char* step;
        int page;
        const char* previous;
        const char* next;
    } steps[] = {
        {"start", 1, "hidden", "shown"},      {"Next", 2, "shown", "shown"},    {"Next", 3, "shown", "shown"},
        {"Next", 4, "shown", "hidden"},       {"Next", 4, "shown", "hidden"},   {"Next", 4, "shown", "hidden"},
        {"Previous", 3, "shown", "shown"},    {"Previous", 2, "shown", "shown"}, {"Previous", 1, "hidden", "shown"},
        {"Previous", 1, "hidden", "shown"},   {"Next", 2, "shown", "shown"},
    };
    InEngine([&](TPlatform*, TWindowManager*) {
        Help* help = OpenHelp();
        ASSERT_TRUE(help);
        int n = 0;
        for (const auto& s : steps) {
            // The index goes into the trace because the same step name occurs several times.
            SCOPED_TRACE(std::to_string(n++) + " " + s.step);
            // "start" is no command: it checks the book as it opens, on page 1 with no way back.
            if (std::string(s.step) != "start") {
                ASSERT_TRUE(Lua(std::string(s.step) + "()"));
            }
            EXPECT_EQ(help->GetPage(), s.page);
            EXPECT_EQ(ShownPage(), s.page);
            EXPECT_EQ(PageNumber(), std::to_string(s.page));
            EXPECT_EQ(Shown("help_prev_button"), s.previous);
            EXPECT_EQ(Shown("help_next_button"), s.next);
        }
        Destroy(help);
    });
}

// The hint label is turned by -7 degrees and has its line padding set to -4, the shuffle label is
// turned by 3.5 degrees only, and the appraisal label keeps sine 0 and cosine 1.
TEST(HelpBook, TheHintAndShuffleLabelsAreTurnedAndTheAppraisalLabelIsLeftAsItIs) {
    InEngine([](TPlatform*, TWindowManager*) {
        Help* help = OpenHelp();
        ASSERT_TRUE(help);
        EXPECT_STREQ(help->GetTypeName(), "Help");
        EXPECT_TRUE(help->IsKindOf(Help::ClassId()));
        EXPECT_TRUE(help->IsKindOf(TWindow::ClassId()));
        const struct {
            const char* name;
            float degrees;
            int padding;
        } labels[] = {{"game_hint_button_text_up", -7.0f, -4},
                      {"game_shuffle_button_text_up", 3.5f, 0},
                      {"game_appraisal_button_text_up", 0.0f, 0}};
        for (const auto& l : labels) {
            SCOPED_TRACE(l.name);
            TText* text = ZvCast<TText>(Find(l.name));
            // Checks the graphic as well as the text, since the rotation is read from the graphic.
            ASSERT_TRUE(text && text->GetTextGraphic());
            TTextGraphic* g = text->GetTextGraphic();
            // The graphic keeps sine and cosine rather than an angle, so the degrees are converted
            // first: -7 degrees is about -0.122 radians, with a sine of about -0.122 and a cosine
            // of about 0.993.
            const float radians = l.degrees * 3.14159265f / 180.0f;
            EXPECT_NEAR(g->mSin, std::sin(radians), 1e-5);
            EXPECT_NEAR(g->mCos, std::cos(radians), 1e-5);
            EXPECT_EQ(g->mRotationOrigin[0], 0);
            EXPECT_EQ(g->mRotationOrigin[1], 0);
            EXPECT_EQ(text->GetLinePadding(), l.padding);
        }
        Destroy(help);
    });
}

// The bare book has no page children, no buttons and no number text, so paging has to cope with
// each of them missing.
TEST(HelpBook, ItsGlobalsGoWithItAndABookWithoutChildrenPagesQuietly) {
    InEngine([](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(Lua("MakeDialog{ name = 'bare', HelpWindow{ name = 'bare_help', w = 400, h = 300 } }"));
        Help* help = ZvCast<Help>(Find("bare_help"));
        ASSERT_TRUE(help);
        EXPECT_NE(Global("Next"), "nil");
        EXPECT_NE(Global("Previous"), "nil");
        ASSERT_TRUE(Lua("Next() Next() Previous()"));
        // Two Next and one Previous lead from 1 over 3 to 2: the page is counted even with nothing
        // to show.
        EXPECT_EQ(help->GetPage(), 2);
        help->TogglePage(0, 0);  // no such page: nothing to do
        help->TogglePage(5, TWindow::kVisible);
        EXPECT_EQ(Help::PageChildren(0), nullptr);
        EXPECT_EQ(Help::PageChildren(5), nullptr);
        Destroy(help);
        // Next and Previous exist only as long as the book does; left behind, they would call into
        // a deleted window.
        EXPECT_EQ(Global("Next"), "nil");
        EXPECT_EQ(Global("Previous"), "nil");
    });
}

// The raw bytes of the preference file, for telling whether anything was written between two
// calls. "(none)" stands for a file that cannot be opened.
std::string PrefsFile() {
    TFile* file = zv_open("user:prefs.dat", 0);
    if (!file)
        return "(none)";
    std::string bytes;
    char buffer[4096];
    unsigned long n;
    while ((n = zv_read(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    zv_close(file);
    return bytes;
}

// Runs once with store_metrics on and once with it off. When on, each frame puts the clock's time
// into the preferences in memory, and the file changes only when the book is destroyed. When off,
// the value stays unset and the file stays as it was.
TEST(HelpBook, TheSessionTimeIsKeptEveryFrameAndWrittenOnceWhenTheBookCloses) {
    for (bool storing : {true, false}) {
        SCOPED_TRACE(storing ? "store_metrics on" : "store_metrics off");
        InEngine(SettingsFiles(), [&](TPlatform*, TWindowManager* wm) {
            TPlatform::SetConfig(str("store_metrics"), str(storing ? "1" : "0"));
            TSettings::CreateSettings();
            TPrefs* prefs = TSettings::GetInstance()->mPrefs;
            // Makes user 3 the current one; the session time is read back for that user below.
            prefs->SetInt(str("curuser"), 3, -1, true);
            // Taken after the user is set, so that this write is not mistaken for one made by the
            // book.
            const std::string before = PrefsFile();
            ASSERT_NE(before, "(none)");

            Help* help = OpenHelp();
            ASSERT_TRUE(help);
            TModalWindow* top = wm->GetTopModalWindow();
            // The session time is compared with the top modal window's clock, which is started
            // here by hand.
            top->GetClock().Start();
            for (uint32_t ms : {40u, 250u, 1000u}) {
                // Marks the screen before each frame so that the frame is drawn as well as
                // updated.
                TWindowManager::RedrawScreen();
                Frame(wm, ms);
                // With storing off, the expected value is the -1 given to GetInt as its default,
                // meaning no entry exists.
                const int expected = storing ? int(top->GetClock().GetTime()) : -1;
                EXPECT_EQ(prefs->GetInt(str("metric_help_sessiontime"), -1, 3), expected);
                EXPECT_EQ(PrefsFile(), before);  // kept, not written
            }
            // The frames add up to 40 + 250 + 1000 = 1290 ms, so the clock has really run and the
            // comparisons were not of zeros.
            ASSERT_GT(top->GetClock().GetTime(), 1000u);
            // Read before the book goes, to compare with what its closing writes.
            const int last = prefs->GetInt(str("metric_help_sessiontime"), -1, 3);
            Destroy(help);
            if (storing) {
                EXPECT_NE(PrefsFile(), before);
                // A second preference object reads the file afresh, so the value must have reached
                // the file and not just the first object's memory.
                TPrefs reread(false);
                EXPECT_EQ(reread.GetInt(str("metric_help_sessiontime"), -1, 3), last);
            } else {
                EXPECT_EQ(PrefsFile(), before);
            }
            // Each round creates its own settings, so these go before the next one starts, and the
            // config value is put back to "0" for whatever runs later.
            TSettings::DeleteSettings();
            TPlatform::SetConfig(str("store_metrics"), str("0"));
        });
    }
}

}  // namespace
