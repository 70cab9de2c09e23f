// The layout market's two id lists kept with the progress: adding, finding and removing ids.
#include "ProgressTestSupport.h"

#include "prefs/TPrefs.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <string>

using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// One of the two lists with its three operations.
struct List {
    const char* name;
    // Pointers to members let one test body run on either list; they are called on a GameState as
    // (g.*l.add)(5).
    str GameState::*text;
    void (GameState::*add)(int);
    void (GameState::*remove)(int);
    bool (GameState::*has)(int) const;
};
// The two remove functions and the two add functions share a type, so a mix-up between the lists
// would compile. Keep every entry's pointers on the same list.
const List kLists[] = {
    {"no-show", &GameState::mNoShowList, &GameState::AddLayoutToNoShow, &GameState::RemoveLayoutFromNoShow,
     &GameState::IsLayoutNoShow},
    {"no-download", &GameState::mNoDownloadList, &GameState::AddLayoutToNoDownload,
     &GameState::RemoveLayoutFromNoDownload, &GameState::IsLayoutNoDownload},
};

}  // namespace

TEST(MarketLists, IdsAreListedOnceAndRemovedWhole) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        for (const List& l : kLists) {
            GameState g(prefs.get());
            (g.*l.add)(5);
            (g.*l.add)(12);
            // Each id carries a comma on both sides, hence the double comma between neighbours.
            // That lets an id be found and cut out as a whole, with no special case for the first
            // or last.
            EXPECT_STREQ((g.*l.text).c_str(), ",5,,12,") << l.name;
            EXPECT_TRUE((g.*l.has)(12)) << l.name;
            EXPECT_TRUE((g.*l.has)(5)) << l.name;
            // Parts of 12, its negative and a longer number beginning with 12 must not be taken
            // for a listed id.
            for (int other : {1, 2, 0, -12, 125})
                EXPECT_FALSE((g.*l.has)(other)) << l.name << " " << other;
            (g.*l.remove)(5);
            EXPECT_STREQ((g.*l.text).c_str(), ",12,") << l.name;

            // Adding again changes nothing, so one removal unlists the id.
            (g.*l.add)(12);
            EXPECT_STREQ((g.*l.text).c_str(), ",12,") << l.name;
            (g.*l.remove)(12);
            EXPECT_FALSE((g.*l.has)(12)) << l.name;
            EXPECT_STREQ((g.*l.text).c_str(), "") << l.name;
            (g.*l.remove)(99);
            // Removing an id that is not listed, here from an empty list, leaves the text
            // unchanged.
            EXPECT_STREQ((g.*l.text).c_str(), "") << l.name;

            // A list stored with an id twice loses both entries; the rest
            // stays as written.
            (g.*l.text) = ",7,,3,,7,,-4,";
            (g.*l.remove)(7);
            // Both ",7," entries go and the remaining text closes up. Negative ids are kept and
            // found like others.
            EXPECT_STREQ((g.*l.text).c_str(), ",3,,-4,") << l.name;
            EXPECT_TRUE((g.*l.has)(-4)) << l.name;
            EXPECT_FALSE((g.*l.has)(7)) << l.name;
        }
        // The two lists are separate.
        GameState g(prefs.get());
        g.AddLayoutToNoShow(8);
        EXPECT_FALSE(g.IsLayoutNoDownload(8));
    });
}

TEST(MarketLists, ListsLongerThanAFormattedTextKeepEveryId) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        std::string expected;
        // Every id has six digits, so an entry is 8 characters with its commas and the thousand
        // entries make 8000.
        for (int id = 100000; id < 101000; ++id) {
            g.AddLayoutToNoDownload(id);
            expected += "," + std::to_string(id) + ",";
        }
        // Guards the test itself: with fewer ids the list would fit into 4095 characters and the
        // long case would go untested.
        ASSERT_GT(expected.size(), 4095u);
        EXPECT_EQ(std::string(g.mNoDownloadList.c_str()), expected);
        EXPECT_TRUE(g.IsLayoutNoDownload(100999));
        g.AddLayoutToNoDownload(100999);
        // The id added again is the last entry, far beyond character 4095. An unchanged length
        // shows that the duplicate check reads to the end of the list.
        EXPECT_EQ(g.mNoDownloadList.length(), int(expected.size()));
        g.RemoveLayoutFromNoDownload(100000);
        // Drops the 8 characters of the first entry; the other 999 must survive the removal
        // unshortened.
        EXPECT_EQ(std::string(g.mNoDownloadList.c_str()), expected.substr(8));
        EXPECT_TRUE(g.IsLayoutNoDownload(100999));
        EXPECT_FALSE(g.IsLayoutNoDownload(100000));
    });
}
