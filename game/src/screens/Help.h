// Help: the help book: four pages of named children shown one at a time, its paging buttons and page number, and the help session time.
#pragma once
#include "screens/RWindow.h"

#include <cstdint>

class Help;
ZV_DECLARE_FACTORY(Help, TWindow)

// Script type "HelpWindow". Each page is a fixed set of the script's
// children, of any kind (PageChildren); showing a page sets each of its
// children's flags to exactly 256 (visible, nothing else) and every other
// page's to 0, so page children carry no flag but visibility. Missing
// children are skipped. Also found by name:
//
//   "help_prev_button", "help_next_button"  hidden on page 1 and page 4
//   "help_pagenumber_text"                  TText: the page number ("%d")
//   "game_hint_button_text_up"              TText: line padding -4, turned
//                                           by -7 degrees about (0, 0)
//   "game_shuffle_button_text_up"           TText: turned by 3.5 degrees
//                                           about (0, 0)
//   "game_appraisal_button_text_up"         left as the script made it
//
// Lua globals Next() and Previous(): the next or previous page, nothing past
// page 4 or before page 1.
//
// While the configuration flag "store_metrics" is on, every drawn frame
// stores the top modal window's clock time (ms) as the current player's
// "metric_help_sessiontime" without writing the preference file; the file
// is written once, when the window goes. Main thread only.
class Help : public RWindow {
public:
    static const int kPages = 4;

    Help();
    ZV_DECLARE_CLASS()
    ~Help() override;
    // Page 1 and the labels' adjustments, then the dialog base's entrance.
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;

    void Next();
    void Previous();
    // Shows the current page and its buttons and number (above).
    void InitializePage();
    // Sets the flags of every child of the page that exists; a page outside
    // 1..4 changes nothing.
    void TogglePage(int page, uint32_t flags);
    void UpdatePageNumber();

    int GetPage() const { return mPage; }
    // The names of a page's children, in order, ending with null; null for a
    // page outside 1..4.
    static const char* const* PageChildren(int page);

private:
    int16_t mPage = 1;
    // A session time is stored and the file not yet written.
    bool mTimeStored = false;
    TLuaBindings mBindings;
};
