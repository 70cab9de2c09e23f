// The settings object on the headless engine: profiles, sound levels and mutes, configuration readers, game modes, display, navigation and its Lua globals.
#include "AppTestSupport.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "host/THeadlessHost.h"
#include "net/TZvHiscores.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "prefs/TPrefs.h"
#include "sound/TSoundManager.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using apptest::RunWithShippedAssets;

namespace {

// Settings made and deleted around a test body.
struct SettingsScope {
    // Stored preferences and configuration values are read at this point. Tests that want them
    // seen set them first and make a new scope, as the sound and diamond tests do.
    SettingsScope() { TSettings::CreateSettings(); }
    // Runs at the end of the test body, while the engine is still up.
    ~SettingsScope() { TSettings::DeleteSettings(); }
    // Looks the instance up on each use instead of keeping a pointer, so it follows whatever
    // instance is current.
    TSettings* operator->() const { return TSettings::GetInstance(); }
};

int Pref(const char* key, int user, int missing = -999) {
    // Reads the store and not the settings' members, which shows that a change was really saved.
    // The fallback -999 tells a missing key from a stored 0, and user -1 reads values that belong
    // to no profile.
    return TSettings::GetInstance()->mPrefs->GetInt(str(key), missing, user);
}

TEST(SettingsProfiles, NoneAtFirstThenCreatedProfilesTakeDefaultsAndBecomeCurrent) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        SettingsScope s;
        EXPECT_EQ(s->GetNumUsers(), 0);
        // -1 stands for no current profile; the name is then empty.
        EXPECT_EQ(s->GetCurrentUser(), -1);
        EXPECT_EQ(std::string(s->GetCurrentUserName().c_str()), "");

        s->CreateNewUser(str("Ann"));
        EXPECT_EQ(s->GetNumUsers(), 1);
        EXPECT_EQ(s->GetCurrentUser(), 0);
        EXPECT_EQ(std::string(s->GetCurrentUserName().c_str()), "Ann");
        // Levels are stored in thousandths: 600 and 750 are the volumes 0.6 and 0.75 that the
        // sound tests expect.
        EXPECT_EQ(Pref("soundlevel", 0), 600);
        EXPECT_EQ(Pref("musiclevel", 0), 750);
        EXPECT_EQ(Pref("soundoff", 0), 0);
        EXPECT_EQ(Pref("tutorialson", 0), 1);
        EXPECT_TRUE(s->mTutorialsOn);

        // A new profile copies the current one's levels.
        s->mPrefs->SetInt(str("soundlevel"), 250, 0, true);
        s->CreateNewUser(str("Bob"));
        EXPECT_EQ(s->GetCurrentUser(), 1);
        EXPECT_EQ(Pref("soundlevel", 1), 250);
        EXPECT_EQ(std::string(s->GetUserName(0).c_str()), "Ann");
    });
}

TEST(SettingsProfiles, DeletingMakesTheOneBelowOrTheLastRemainingCurrent) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        SettingsScope s;
        for (const char* name : {"Ann", "Bob", "Cy"})
            s->CreateNewUser(str(name));
        // Cy, created last, is current at index 2. Removing Ann moves Bob to 0 and Cy to 1, and
        // the current index moves down with them.
        s->DeleteUser(0);
        EXPECT_EQ(s->GetNumUsers(), 2);
        EXPECT_EQ(s->GetCurrentUser(), 1);
        EXPECT_EQ(std::string(s->GetUserName(0).c_str()), "Bob");
        // Removes the current profile, which is also the last in the list, so Bob at 0 takes over.
        s->DeleteUser(1);
        EXPECT_EQ(s->GetCurrentUser(), 0);
        // An index outside the profiles must leave the count at 1, which is checked after both
        // calls.
        s->DeleteUser(5);  // no such profile
        s->DeleteUser(-1);
        EXPECT_EQ(s->GetNumUsers(), 1);
        s->DeleteUser(0);
        EXPECT_EQ(s->GetNumUsers(), 0);
        EXPECT_EQ(s->GetCurrentUser(), -1);
    });
}

TEST(SettingsProfiles, CurrentProfileIndexOutsideTheProfilesChangesNothing) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        SettingsScope s;
        s->CreateNewUser(str("Ann"));
        s->CreateNewUser(str("Bob"));
        // With two profiles 2 is the first index past the end, and -2 the first below -1, which is
        // itself accepted as no profile.
        for (int index : {2, 3, -2, -5}) {
            s->SetCurrentUser(index);
            EXPECT_EQ(s->GetCurrentUser(), 1) << index;
        }
        s->SetCurrentUser(0);
        EXPECT_EQ(s->GetCurrentUser(), 0);
        s->SetCurrentUser(-1);
        EXPECT_EQ(s->GetCurrentUser(), -1);
        // Renaming without a current profile makes no set holding only a name.
        s->ChangeCurrentUserName(str("Nobody"));
        // Still two: the rename above had no profile to go to and must not have made a third.
        EXPECT_EQ(s->GetNumUsers(), 2);
        EXPECT_EQ(std::string(s->GetUserName(0).c_str()), "Ann");
        s->SetCurrentUser(1);
        s->ChangeCurrentUserName(str("Bea"));
        EXPECT_EQ(std::string(s->GetUserName(1).c_str()), "Bea");
        // Renames by index while profile 1 is current, so the name must go to Ann's entry and not
        // to the current one.
        s->ChangeUserName(str("Al"), 0);
        EXPECT_EQ(std::string(s->GetUserName(0).c_str()), "Al");
    });
}

TEST(SettingsProfiles, NamesInUseCompareExactly) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        SettingsScope s;
        s->CreateNewUser(str("Ann"));
        s->CreateNewUser(str("Bob"));
        // A difference in case or a trailing space makes another name, and the empty name does not
        // count as taken.
        const struct {
            const char* name;
            bool inUse;
        } cases[] = {{"Ann", true}, {"Bob", true}, {"ann", false}, {"ANN", false}, {"Ann ", false}, {"", false}};
        for (const auto& c : cases)
            EXPECT_EQ(s->IsNameInUse(str(c.name)), c.inUse) << c.name;
    });
}

TEST(SettingsProfiles, ASecondSettingsObjectReadsTheSameStateBack) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        // No SettingsScope here, because the test replaces the instance halfway and checks the
        // deletion itself.
        TSettings::CreateSettings();
        TSettings* s = TSettings::GetInstance();
        s->CreateNewUser(str("Ann"));
        s->CreateNewUser(str("Bob"));
        // Bob is current, so both switches are stored for him: tutorials go from their default on
        // to off, effects from audible to muted.
        s->ToggleTutorials();
        s->ToggleSFXMute();
        s->SetCurrentUser(1);
        // Replaces the first object without a DeleteSettings between. From here on the old pointer
        // s must not be used; what the new object knows comes from the store.
        TSettings::CreateSettings();
        TSettings* again = TSettings::GetInstance();
        EXPECT_EQ(again->GetNumUsers(), 2);
        EXPECT_EQ(again->GetCurrentUser(), 1);
        EXPECT_EQ(std::string(again->GetCurrentUserName().c_str()), "Bob");
        EXPECT_FALSE(again->mTutorialsOn);
        EXPECT_TRUE(again->mSfxMuted);
        TSettings::DeleteSettings();
        EXPECT_EQ(TSettings::GetInstance(), nullptr);
    });
}

TEST(SettingsProfiles, MuteFlagsStayAcrossProfileSwitches) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        SettingsScope s;
        s->CreateNewUser(str("Ann"));
        s->CreateNewUser(str("Bob"));
        s->ToggleMusicMute();  // stored for Bob
        s->SetCurrentUser(0);
        // Ann's own stored switch is 0, yet the flag set under Bob stays in force and the music
        // stays silent. The switch of profile neither loads her value nor writes the flag into her
        // entry.
        EXPECT_TRUE(s->mMusicMuted);
        EXPECT_EQ(Pref("musicoff", 0), 0);
        EXPECT_FLOAT_EQ(p->GetSoundManager()->GetVolume(TSettings::kMusicSoundType), 0.0f);
    });
}

// What the sound manager plays at for each combination of the profile's
// switches, read when the settings are made.
TEST(SettingsSound, StoredSwitchesGiveTheTypeAndMasterVolumes) {
    const struct {
        int soundOff, sfxOff, musicOff;
        // Effects and music are silent when their own switch or soundOff is set, while the master
        // follows soundOff alone. For 0, 1, 0 that gives effects 0, music 0.75 and master 1.
        float effects, music, master;
    } cases[] = {
        {0, 0, 0, 0.6f, 0.75f, 1.0f}, {0, 1, 0, 0.0f, 0.75f, 1.0f}, {0, 0, 1, 0.6f, 0.0f, 1.0f},
        {0, 1, 1, 0.0f, 0.0f, 1.0f},  {1, 0, 0, 0.0f, 0.0f, 0.0f},  {1, 1, 1, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The engine is started anew for each case, so no profile or volume is carried from one
        // row to the next.
        RunWithShippedAssets([&](TPlatform* p, TWindowManager*) {
            {
                // This first object exists to put the switches in the store. It is gone before the
                // second is made, whose creation alone must set the volumes checked below.
                SettingsScope s;
                s->CreateNewUser(str("Ann"));
                s->mPrefs->SetInt(str("soundoff"), c.soundOff, 0, true);
                s->mPrefs->SetInt(str("sfxoff"), c.sfxOff, 0, true);
                s->mPrefs->SetInt(str("musicoff"), c.musicOff, 0, true);
            }
            SettingsScope s;
            TSoundManager* sound = p->GetSoundManager();
            // Spells the switches in table order, so a failure marked 010 is the row with just the
            // effects off.
            std::string label = std::to_string(c.soundOff) + std::to_string(c.sfxOff) + std::to_string(c.musicOff);
            EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kEffectSoundType), c.effects) << label;
            // Two sound types share the effects level and switch, and both have to follow.
            EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kEffectSoundTypeAlso), c.effects) << label;
            EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kMusicSoundType), c.music) << label;
            // Type -1 asks for the master volume.
            EXPECT_FLOAT_EQ(sound->GetVolume(-1), c.master) << label;
        });
    }
}

TEST(SettingsSound, TogglesStoreTheSwitchAndSetTheVolumes) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        SettingsScope s;
        s->CreateNewUser(str("Ann"));
        TSoundManager* sound = p->GetSoundManager();
        s->ToggleSoundMute();
        EXPECT_EQ(Pref("soundoff", 0), 1);
        EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.0f);
        // A second toggle has to undo both halves of the first, the stored switch and the volume
        // in use.
        s->ToggleSoundMute();
        EXPECT_EQ(Pref("soundoff", 0), 0);
        EXPECT_FLOAT_EQ(sound->GetVolume(-1), 1.0f);

        s->ToggleSFXMute();
        EXPECT_EQ(Pref("sfxoff", 0), 1);
        EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kEffectSoundType), 0.0f);
        // Muting the effects leaves the music at its own level.
        EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kMusicSoundType), 0.75f);
        s->ToggleSFXMute();
        // Back at 0.6: muting sets the volume to 0 but does not lose the stored level.
        EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kEffectSoundTypeAlso), 0.6f);
        s->ToggleMusicMute();
        EXPECT_EQ(Pref("musicoff", 0), 1);
        EXPECT_FLOAT_EQ(sound->GetVolume(TSettings::kMusicSoundType), 0.0f);
        s->ToggleTutorials();
        EXPECT_EQ(Pref("tutorialson", 0), 0);
    });
}

TEST(SettingsConfiguration, NumbersReadAsTheCLibraryDoesAndOnlyEmptyGivesTheDefault) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        const struct {
            // Text that is no number reads as 0 and not as the default, and the integer reader
            // stops at the point, so "2.5" gives 2. The fallbacks 77 and 7.5 match no parsed
            // value, which makes their use unmistakable.
            const char* value;  // null: the key is absent
            int asInt;
            double asDouble;
        } cases[] = {{nullptr, 77, 7.5}, {"", 77, 7.5}, {"abc", 0, 0.0}, {"12", 12, 12.0}, {"2.5", 2, 2.5}};
        for (const auto& c : cases) {
            // Each row has its own key, so a value set for one cannot be seen by another and the
            // absent key is truly never set.
            str key = str::getFormatted("test_value_%s", c.value ? c.value : "absent");
            if (c.value)
                TPlatform::SetConfig(key, str(c.value));
            EXPECT_EQ(TSettings::GetIntConfig(key, 77), c.asInt) << key.c_str();
            EXPECT_DOUBLE_EQ(TSettings::GetDoubleConfig(key, 7.5), c.asDouble) << key.c_str();
        }
        // The shipped game runs no score service: entries are anonymous.
        EXPECT_FALSE(TSettings::IsZentroviaGame());
        // Takes effect at once and with no settings object made, since the static reader looks at
        // the configuration when called.
        TPlatform::SetConfig(str(TPlatform::kHiscoreAnonymous), str("0"));
        EXPECT_TRUE(TSettings::IsZentroviaGame());
    });
}

TEST(SettingsConfiguration, DiamondThresholdsComeFromTheConfiguration) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        {
            SettingsScope s;
            EXPECT_EQ(s->mOneDiamondReq, 0);
            EXPECT_EQ(s->mTwoDiamondReq, 500000);
            EXPECT_EQ(s->mThreeDiamondReq, 1000000);
        }
        // Present but not a number, so the threshold becomes 0 and not the default 500000. Both
        // values are set before the second scope because thresholds are read when the settings are
        // made.
        TPlatform::SetConfig(str("tile_2diamond_req"), str("lots"));
        TPlatform::SetConfig(str("tile_3diamond_req"), str("42"));
        SettingsScope s;
        EXPECT_EQ(s->mTwoDiamondReq, 0);
        EXPECT_EQ(s->mThreeDiamondReq, 42);
    });
}

TEST(SettingsConfiguration, DeveloperCodeIsCheckedAgainstTheShippedKey) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        // A code read from the command line before the settings exist: the
        // engine could not check it against a key set later.
        TPlatform::SetConfig(str("cheatcode"), str("not a code"));
        TPlatform::SetConfig(str(TPlatform::kCheatMode), str());
        SettingsScope s;
        // Creating the settings is what checks the waiting code; one that does not pass leaves the
        // mode at "0".
        EXPECT_EQ(std::string(TPlatform::GetConfig(str(TPlatform::kCheatMode)).c_str()), "0");
        EXPECT_EQ(TPlatform::GetConfig(str(TPlatform::kEncryptionKey)).length(), 12);
    });
}

TEST(SettingsModes, OnlyTheFourModesAreTakenAndEachKeepsItsOwnScoreTable) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        SettingsScope s;
        EXPECT_EQ(s->mCurrentGameMode, TSettings::kModeClassic);
        for (int mode : {0, 1, 2, 3}) {
            s->SetCurrentGameMode(mode);
            EXPECT_EQ(s->mCurrentGameMode, mode);
        }
        s->SetCurrentGameMode(2);
        // 4 is the first value past the four modes and -1 the first below them; a refused mode
        // leaves 2 in place.
        for (int mode : {4, -1, 100}) {
            s->SetCurrentGameMode(mode);
            EXPECT_EQ(s->mCurrentGameMode, 2) << mode;
        }
        // Logged while mode 2 is current, so the score must be missing under mode 0 and there
        // again on return. This shows that a mode switch changes the score table without emptying
        // the one it leaves.
        s->mHiscores->LogScore(1234, false, "", "");
        EXPECT_EQ(s->mHiscores->GetScoreCount(true), 1);
        s->SetCurrentGameMode(0);
        EXPECT_EQ(s->mHiscores->GetScoreCount(true), 0);
        s->SetCurrentGameMode(2);
        int rank = 0, score = 0;
        char name[64], data[64];
        bool anonymous = false;
        // Ends the test on failure, because the values compared next are filled in by this call.
        ASSERT_TRUE(s->mHiscores->GetScore(true, 0, &rank, name, sizeof(name), &anonymous, &score, data, sizeof(data)));
        EXPECT_EQ(score, 1234);
        EXPECT_STREQ(TSettings::GAMEMODE_SCORE_NAMES[2], "tilefairjourney_speed");
    });
}

// The platform's answer is the seam: the engine itself never refuses.
class TRefusingSettings : public TSettings {
protected:
    // ToggleFullScreen has to ask this method and heed its answer, so returning false is enough to
    // play a platform that refuses.
    bool SwitchFullScreen(bool) override { return false; }
};

TEST(SettingsDisplay, FullScreenFollowsThePreferenceAndARefusedSwitchStoresNothing) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        {
            SettingsScope s;
            s->InitGameToSettings();
            // InitGameToSettings applies the preference to the platform, and with nothing stored
            // that means full screen.
            EXPECT_TRUE(p->IsFullscreen());  // the default
            EXPECT_TRUE(s->ToggleFullScreen());
            EXPECT_FALSE(p->IsFullscreen());
            // Saved under user -1, so the choice holds for all profiles.
            EXPECT_EQ(Pref("fullscreen", -1), 0);
        }
        {
            // Built directly and not through CreateSettings, so it is not the shared instance. Its
            // preferences are therefore read through the object itself below and not with Pref.
            TRefusingSettings refusing;
            EXPECT_FALSE(refusing.ToggleFullScreen());
            // Still the 0 from the first block; a toggle that stored before asking the platform
            // would have left 1.
            EXPECT_EQ(refusing.mPrefs->GetInt(str("fullscreen"), -999, -1), 0);
            EXPECT_FALSE(p->IsFullscreen());
        }
        SettingsScope s;
        s->InitGameToSettings();
        EXPECT_FALSE(p->IsFullscreen());  // the stored choice
        // Changes the platform behind the settings' back. UpdateFullScreen then carries the state
        // the other way, from the platform into the preference.
        p->SetFullscreen(true);
        s->UpdateFullScreen();
        EXPECT_EQ(Pref("fullscreen", -1), 1);
    });
}

TEST(SettingsNavigation, QuitToMainMenuLeavesOnlyTheBottomModal) {
    RunWithShippedAssets([](TPlatform*, TWindowManager* wm) {
        SettingsScope s;
        for (int i = 0; i < 3; ++i)
            wm->PushModal(new TModalWindow);
        // The screen itself counts as a modal, so three pushed windows make 4.
        ASSERT_EQ(wm->GetModalCount(), 4u);
        s->QuitToMainMenu();
        EXPECT_EQ(wm->GetModalCount(), 1u);
        // The one left must be the screen, not just any single window.
        EXPECT_EQ(wm->GetTopModalWindow(), static_cast<TModalWindow*>(wm->GetScreen()));
        // With the screen alone on the stack, a second call has nothing to close and must leave it
        // there.
        s->QuitToMainMenu();
        EXPECT_EQ(wm->GetModalCount(), 1u);
    });
}

TEST(SettingsNavigation, WebPagesOpenUnderTheWebsiteSettingAndNothingWithoutIt) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        SettingsScope s;
        // The headless host keeps a list of the pages it was asked to open, which lets the test
        // see them without a browser.
        THeadlessHost* host = p->GetPlatformData()->Headless();
        ASSERT_NE(host, nullptr);
        s->OpenPrivacyPolicy();
        s->OpenTermsOfService();
        EXPECT_TRUE(host->mOpened.empty());
        // Set after the settings were made, so the value is looked up on each call. The page name
        // is put straight behind it, which is why the value ends in a slash.
        TPlatform::SetConfig(str("website"), str("https://example.org/fair/"));
        s->OpenPrivacyPolicy();
        s->OpenTermsOfService();
        EXPECT_EQ(host->mOpened,
                  (std::vector<std::string>{"https://example.org/fair/privacypolicy.html", "https://example.org/fair/tos.html"}));
    });
}

TEST(SettingsLua, GlobalsCallTheSettingsAndGoWithThem) {
    RunWithShippedAssets([](TPlatform*, TWindowManager* wm) {
        TWindowScript* script = wm->GetScript();
        // The same names are checked twice: each must be a function while the settings exist and
        // nil once they are deleted.
        static const char* const kGlobals[] = {
            "ToggleFullScreen", "ToggleSoundMute", "ToggleSFXMute", "ToggleMusicMute", "SetCurrentGameMode",
            "GetNumUsers", "CreateNewUser", "SetCurrentUser", "ChangeCurrentUserName", "ChangeUserName",
            "DeleteUser", "IsNameInUse", "QuitToMainMenu", "ToggleTutorials", "IsZentroviaGame",
            "OpenPrivacyPolicy", "OpenTermsOfService", "KillMusicForCurrentLocation",
        };
        auto typeOf = [script](const char* name) {
            // In Lua type() of an undefined name gives "nil" and raises no error, so one helper
            // serves both checks. The answer goes through a global because the test reads results
            // from there, as text.
            uitest::Lua(script, std::string("gType = type(") + name + ")");
            return uitest::Global(script, "gType");
        };
        TSettings::CreateSettings();
        for (const char* name : kGlobals)
            EXPECT_EQ(typeOf(name), "function") << name;
        // Ann is 0 and Bob 1. The script makes Ann current and then renames index 1, so the new
        // name must land on Bob's entry.
        ASSERT_TRUE(uitest::Lua(script, "CreateNewUser('Ann') CreateNewUser('Bob') gCount = GetNumUsers() "
                                        "gInUse = IsNameInUse('Ann') SetCurrentUser(0) ChangeUserName('Bea', 1) "
                                        "SetCurrentGameMode(1) gZentrovia = IsZentroviaGame() "
                                        "KillMusicForCurrentLocation()"));
        EXPECT_EQ(uitest::Global(script, "gCount"), "2");
        EXPECT_EQ(uitest::Global(script, "gInUse"), "true");
        // The shipped configuration keeps scores anonymous, so the answer is false.
        EXPECT_EQ(uitest::Global(script, "gZentrovia"), "false");
        TSettings* s = TSettings::GetInstance();
        EXPECT_EQ(s->GetCurrentUser(), 0);
        EXPECT_EQ(std::string(s->GetUserName(1).c_str()), "Bea");
        EXPECT_EQ(s->mCurrentGameMode, 1);
        TSettings::DeleteSettings();
        // A global left behind could still be called from a script with no settings object to act
        // on.
        for (const char* name : kGlobals)
            EXPECT_EQ(typeOf(name), "nil") << name;
    });
}

}  // namespace
