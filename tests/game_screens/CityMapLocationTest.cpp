// The map's class-wide location: the next game's location, its name key and the background pictures.
#include "HeadlessEngine.h"
#include "app/TSettings.h"
#include "progress/GameState.h"
#include "screens/TCityMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using zvtest::RunHeadlessEngine;

namespace {

// The tables built and the next game's location unset, for one test.
class CityMapLocation : public ::testing::Test {
protected:
    // The tables must exist before a location is chosen, because choosing one points
    // mCurrentLocation at a row of GameState::mLocations. The pointer is static and would
    // otherwise carry over from an earlier test.
    void SetUp() override {
        GameState::CreateGameTables();
        TCityMap::mCurrentLocation = nullptr;
    }
    // The pointer is cleared before the tables are deleted, so it never refers to a row that is
    // gone.
    void TearDown() override {
        TCityMap::mCurrentLocation = nullptr;
        GameState::DeleteGameState();
    }
};

// The settings object keys its preference store from the shipped key.
const std::vector<std::pair<std::string, std::string>> kSettingsFile = {
    {"settings.xml", "<settings><encryptionkey>B5xQAWRUOFUh</encryptionkey></settings>"}};

// Expected path of the picture that GetLocationBackground names: "attic" gives
// backgrounds/levels/attic_bw.
std::string Bw(const char* picture) {
    return std::string("backgrounds/levels/") + picture + "_bw";
}
// The counterpart for GetLocationBackgroundReveal, which differs only in the ending.
std::string Color(const char* picture) {
    return std::string("backgrounds/levels/") + picture + "_color";
}

}  // namespace

TEST_F(CityMapLocation, EachLocationHasItsKeyAndPictures) {
    // Location 7 has a name key of its own but shares the estate sale's picture. 8 and -1 lie just
    // outside the table on either side and fall back to the estate sale for both.
    struct Case {
        int location;
        const char* key;
        const char* picture;
    } cases[] = {
        {0, "citymap_grammasattic", "attic"},     {1, "citymap_yardsale", "yardsale"},
        {2, "citymap_fleamarket", "fleamarket"},  {3, "citymap_antiqueshop", "antiqueshop"},
        {4, "citymap_estatesale", "estatesale"},  {5, "citymap_texasauction", "texasauction"},
        {6, "citymap_bidhalls", "bidhalls"},      {7, "citymap_endauction", "estatesale"},
        {8, "citymap_estatesale", "estatesale"},  {-1, "citymap_estatesale", "estatesale"},
    };
    RunHeadlessEngine(kSettingsFile, [&](TPlatform*) {
        TSettings::CreateSettings();
        // The pictures depend on the location only in adventure mode, so the mode must be set
        // before they are compared.
        TSettings::GetInstance()->SetCurrentGameMode(TSettings::kModeAdventure);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.location);
            EXPECT_STREQ(TCityMap::GetLocationName(c.location).c_str(), c.key);
            // A row that holds a location outside the table shows the estate sale.
            LocationRecord row = {c.location, 0, 0};
            // The row lives only for this pass. The next pass replaces the pointer, and after the
            // loop it is set to null before anything reads it again.
            TCityMap::mCurrentLocation = &row;
            EXPECT_EQ(std::string(TCityMap::GetLocationBackground().c_str()), Bw(c.picture));
            EXPECT_EQ(std::string(TCityMap::GetLocationBackgroundReveal().c_str()), Color(c.picture));
        }
        // Unset is the attic.
        TCityMap::mCurrentLocation = nullptr;
        EXPECT_EQ(TCityMap::GetCurrentLocation(), 0);
        EXPECT_EQ(std::string(TCityMap::GetLocationBackground().c_str()), Bw("attic"));
        EXPECT_EQ(std::string(TCityMap::GetLocationBackgroundReveal().c_str()), Color("attic"));
        // Deleted while the engine is still running, since the singleton would otherwise outlive
        // this test.
        TSettings::DeleteSettings();
    });
}

TEST_F(CityMapLocation, OnlyRowsZeroToSevenCanBeChosen) {
    struct Step {
        int index;
        // The steps build on each other: a refused index keeps the earlier choice, so 8 gives 0
        // while nothing is chosen but 5 once row 5 has been.
        int location;  // the current location afterwards
    } steps[] = {{-1, 0}, {8, 0}, {5, 5}, {8, 5}, {-1, 5}, {7, 7}, {0, 0}};
    for (const Step& s : steps) {
        TCityMap::SetCurrentLocation(s.index);
        EXPECT_EQ(TCityMap::GetCurrentLocation(), s.location) << "after " << s.index;
    }
    // GetCurrentLocation returns 0 for an unset location too, so the pointer itself is compared to
    // show that row 0 was really chosen.
    EXPECT_EQ(TCityMap::mCurrentLocation, GameState::mLocations[0]);
}

TEST_F(CityMapLocation, EveryModeButAdventureShowsTheSpeedAuction) {
    RunHeadlessEngine(kSettingsFile, [](TPlatform*) {
        // Location 3 has a picture of its own, antiqueshop, so it is plain in each case below
        // whether the location or the mode decided.
        TCityMap::SetCurrentLocation(3);
        // Before the settings exist.
        EXPECT_EQ(std::string(TCityMap::GetLocationBackground().c_str()), Bw("speedauction"));
        // From here on the mode comes from the settings; until now there were none, and the speed
        // auction was shown for that reason.
        TSettings::CreateSettings();
        struct Case {
            int mode;
            const char* picture;
        } cases[] = {{TSettings::kModeClassic, "speedauction"},
                     {TSettings::kModeAdventure, "antiqueshop"},
                     {TSettings::kModeSpeed, "speedauction"},
                     {TSettings::kModeEditor, "speedauction"}};
        for (const Case& c : cases) {
            // The location stays at 3 throughout, so only the mode can change the picture.
            TSettings::GetInstance()->SetCurrentGameMode(c.mode);
            EXPECT_EQ(std::string(TCityMap::GetLocationBackground().c_str()), Bw(c.picture)) << c.mode;
            EXPECT_EQ(std::string(TCityMap::GetLocationBackgroundReveal().c_str()), Color(c.picture)) << c.mode;
        }
        TSettings::DeleteSettings();
    });
}
