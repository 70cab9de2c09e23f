// TSettings: construction order, profiles, sound, display, cursor, game mode and the Lua globals.
#include "app/TSettings.h"

#include "assets/TAssetMap.h"
#include "core/Log.h"
#include "core/Math.h"
#include "net/TZvHiscores.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "render/TTexture.h"
#include "sound/TSoundManager.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <cstdlib>

// Holds the one settings object and ties the preference store, the score client, the sound
// manager, the platform and the Lua scripts together. The constructor opens the stores and applies
// the current profile. After that, scripts and game code call the setters, which store a value and
// then push it to the sound manager, display or score client. Per-player reads and writes go
// through the stored "curuser", so that index has to be stored before anything depending on the
// profile is applied. The mute flags, tutorial switch and game mode are also kept in fields, which
// other code reads directly.
TSettings* TSettings::sInstance = nullptr;

// Indexed by EGameMode, so the order here must match the enum: mode 2 reports to the speed table.
const char* const TSettings::GAMEMODE_SCORE_NAMES[kModeCount] = {
    "tilefairjourney_classic",
    "tilefairjourney_adventure",
    "tilefairjourney_speed",
    "tilefairjourney_editor",
};

namespace {

// Levels are stored in thousandths and divided by 1000 on use: 600 becomes a volume of 0.6, and
// 750 becomes 0.75.
const int kDefaultSoundLevel = 600;
const int kDefaultMusicLevel = 750;
// As a profile index, -1 selects the set shared by all profiles. GetCurrentUser returns the same
// number for "no profile", so per-player reads made without a profile fall through to the global
// set.
const int kGlobal = -1;

// Null without a platform, so callers test the result and skip the sound change. The preference
// side of a setting works either way.
TSoundManager* Sound() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetSoundManager() : nullptr;
}

}  // namespace

void TSettings::CreateSettings() {
    DeleteSettings();
    // The instance pointer is assigned only after the constructor returns. Anything the
    // constructor calls still gets null from GetInstance.
    sInstance = new TSettings;
}

void TSettings::DeleteSettings() {
    TSettings* old = sInstance;
    // Cleared before the delete, so code reached from the destructor gets null instead of an
    // object that is half gone.
    sInstance = nullptr;
    delete old;
}

TSettings::TSettings() {
    TWindowManager* manager = TWindowManager::GetInstance();
    // Without a window manager or its script the object still works, but no Lua globals are bound.
    lua_State* L = manager && manager->GetScript() ? manager->GetScript()->GetState() : nullptr;
    if (L) {
        // The closures hold this object's address, which is why the destructor unbinds them. They
        // are bound before mPrefs exists, so the rest of the constructor must not run a script
        // that calls them.
        mBindings.Bind(L, {
            {"ToggleFullScreen", LPCD::Method(this, &TSettings::ToggleFullScreen)},
            {"ToggleSoundMute", LPCD::Method(this, &TSettings::ToggleSoundMute)},
            {"ToggleSFXMute", LPCD::Method(this, &TSettings::ToggleSFXMute)},
            {"ToggleMusicMute", LPCD::Method(this, &TSettings::ToggleMusicMute)},
            {"SetCurrentGameMode", LPCD::Method(this, &TSettings::SetCurrentGameMode)},
            {"GetNumUsers", LPCD::Method(this, &TSettings::GetNumUsers)},
            {"CreateNewUser", LPCD::Method(this, &TSettings::CreateNewUser)},
            {"SetCurrentUser", LPCD::Method(this, &TSettings::SetCurrentUser)},
            {"ChangeCurrentUserName", LPCD::Method(this, &TSettings::ChangeCurrentUserName)},
            {"ChangeUserName", LPCD::Method(this, &TSettings::ChangeUserName)},
            {"DeleteUser", LPCD::Method(this, &TSettings::DeleteUser)},
            {"IsNameInUse", LPCD::Method(this, &TSettings::IsNameInUse)},
            {"QuitToMainMenu", LPCD::Method(this, &TSettings::QuitToMainMenu)},
            {"ToggleTutorials", LPCD::Method(this, &TSettings::ToggleTutorials)},
            {"IsZentroviaGame", LPCD::Function(&TSettings::IsZentroviaGame)},
            {"OpenPrivacyPolicy", LPCD::Method(this, &TSettings::OpenPrivacyPolicy)},
            {"OpenTermsOfService", LPCD::Method(this, &TSettings::OpenTermsOfService)},
        });
    }

    // The key is a setting of the build (settings.xml), never a literal here.
    // Setting it again runs the developer-code check now that the command
    // line has been read; the preference store and the score client key
    // their ciphers from it.
    str key = TPlatform::GetConfig(str(TPlatform::kEncryptionKey));
    TPlatform::SetConfig(str(TPlatform::kEncryptionKey), key);

    mOneDiamondReq = GetIntConfig(str("tile_1diamond_req"), 0);
    mTwoDiamondReq = GetIntConfig(str("tile_2diamond_req"), 500000);
    mThreeDiamondReq = GetIntConfig(str("tile_3diamond_req"), 1000000);

    mPrefs = new TPrefs(true);
    mHiscores = new TZvHiscores(true);

    // The mutes are read once: switching profiles later keeps them.
    int user = GetCurrentUser();
    mSfxMuted = mPrefs->GetInt(str("sfxoff"), 0, user) == 1;
    mMusicMuted = mPrefs->GetInt(str("musicoff"), 0, user) == 1;
    mTutorialsOn = mPrefs->GetInt(str("tutorialson"), 1, user) == 1;

    mCurrentGameMode = kModeClassic;
    mHiscores->SetProperty(TZvHiscores::kGameMode, GAMEMODE_SCORE_NAMES[kModeClassic]);
    // mGameState is still null here, so this call loads no progress. It gives the score client the
    // profile's name and applies the stored sound levels, using the mute flags read just above.
    SetCurrentUser(GetCurrentUser());

    mGameState = new GameState(mPrefs);
    mAssetMap = new TAssetMap;
    if (L)
        mBindings.Bind(L, "KillMusicForCurrentLocation", LPCD::Method(this, &TSettings::KillMusicForCurrentLocation));
}

TSettings::~TSettings() {
    // Covers an instance deleted directly; DeleteSettings has already cleared the pointer by the
    // time it gets here.
    if (sInstance == this)
        sInstance = nullptr;
    mAssetMap->Release();
    // The progress reads and writes through the store: it goes first.
    delete mGameState;
    mGameState = nullptr;
    delete mPrefs;
    mPrefs = nullptr;
    delete mHiscores;
    mHiscores = nullptr;
    delete mAssetMap;
    mAssetMap = nullptr;
    // Only names that still hold this object's closures become nil.
    mBindings.Unbind();
}

// Configuration.

int TSettings::GetIntConfig(str key, int defaultValue) {
    str value = TPlatform::GetConfig(key);
    // atoi stops at the first character that is not a digit, so "500k" reads as 500.
    return value.length() == 0 ? defaultValue : atoi(value.c_str());
}

double TSettings::GetDoubleConfig(str key, double defaultValue) {
    str value = TPlatform::GetConfig(key);
    return value.length() == 0 ? defaultValue : atof(value.c_str());
}

bool TSettings::IsZentroviaGame() {
    return !TPlatform::IsEnabled(str(TPlatform::kHiscoreAnonymous));
}

// Profiles.

int TSettings::GetNumUsers() {
    return int(mPrefs->GetNumUsers());
}

int TSettings::GetCurrentUser() {
    return mPrefs->GetInt(str("curuser"), -1, kGlobal);
}

str TSettings::GetCurrentUserName() {
    return GetUserName(mPrefs->GetInt(str("curuser"), 0, kGlobal));
}

str TSettings::GetUserName(int user) {
    return mPrefs->GetStr(str("name"), str(), user);
}

void TSettings::SetCurrentUser(int user) {
    // -1 passes on purpose: it is how DeleteUser records that no profile is left. With 3 profiles
    // the accepted values are -1 to 2.
    if (user < -1 || user >= GetNumUsers())
        return;
    // Stored first because SetSoundForCurrentUser below looks up the profile through "curuser";
    // stored later, it would apply the previous profile's levels.
    mPrefs->SetInt(str("curuser"), user, kGlobal, true);
    // The progress in memory belongs to one profile: it follows the switch,
    // so no save lands in another profile's set.
    if (mGameState)
        mGameState->LoadGameState();
    if (user < 0)
        return;
    mHiscores->SetProperty(TZvHiscores::kCurrentUser, GetUserName(user).c_str());
    SetSoundForCurrentUser();
    mTutorialsOn = mPrefs->GetInt(str("tutorialson"), 1, user) == 1;
}

// Copies the sound settings from the current profile, then switches to the new one. The count
// taken before anything is stored is the new index: with profiles 0 and 1 the new one is 2, and
// once its name is stored the count is 3, so SetCurrentUser accepts 2.
void TSettings::CreateNewUser(str name) {
    int user = GetNumUsers();
    int current = GetCurrentUser();
    int soundLevel = mPrefs->GetInt(str("soundlevel"), kDefaultSoundLevel, current);
    int musicLevel = mPrefs->GetInt(str("musiclevel"), kDefaultMusicLevel, current);
    int soundOff = mPrefs->GetInt(str("soundoff"), 0, current);
    // Storing a value for the index one past the last creates the set.
    mPrefs->SetStr(str("name"), name, user, true);
    mPrefs->SetInt(str("soundlevel"), soundLevel, user, true);
    mPrefs->SetInt(str("musiclevel"), musicLevel, user, true);
    mPrefs->SetInt(str("soundoff"), soundOff, user, true);
    // The mutes come from the fields, not from the old profile's stored values, because the fields
    // stay in force across profile switches and may differ from what that profile stored.
    mPrefs->SetInt(str("sfxoff"), mSfxMuted ? 1 : 0, user, true);
    mPrefs->SetInt(str("musicoff"), mMusicMuted ? 1 : 0, user, true);
    mPrefs->SetInt(str("tutorialson"), 1, user, true);
    mTutorialsOn = true;
    SetCurrentUser(user);
}

void TSettings::ChangeCurrentUserName(str name) {
    // Without a current profile this would make a set that holds only a name.
    int user = GetCurrentUser();
    if (user < 0 || user >= GetNumUsers())
        return;
    mPrefs->SetStr(str("name"), name, user, true);
}

void TSettings::ChangeUserName(str name, int user) {
    mPrefs->SetStr(str("name"), name, user, true);
}

void TSettings::DeleteUser(int user) {
    if (user < 0 || user >= GetNumUsers())
        return;
    mPrefs->DeleteUser(unsigned(user));
    // Profiles below the deleted one keep their index, so user - 1 needs no adjustment. Deleting 0
    // of 3 gives -1, which becomes 2 - 1 = 1, the last one remaining. Deleting the only profile
    // gives 0 - 1 = -1, meaning none.
    int next = user - 1;
    if (next < 0)
        next = GetNumUsers() - 1;
    // Stores "curuser" and so writes the file with the profile gone.
    SetCurrentUser(next);
}

bool TSettings::IsNameInUse(str name) {
    int count = GetNumUsers();
    for (int user = 0; user < count; ++user) {
        if (GetUserName(user) == name)
            return true;
    }
    return false;
}

// Sound.

int TSettings::GetUserInt(const char* key, int defaultValue) {
    return mPrefs->GetInt(str(key), defaultValue, GetCurrentUser());
}

void TSettings::SetUserInt(const char* key, int value) {
    mPrefs->SetInt(str(key), value, GetCurrentUser(), true);
}

void TSettings::SetEffectVolume(float volume) {
    if (TSoundManager* sound = Sound()) {
        sound->SetTypeVolume(kEffectSoundTypeAlso, volume);
        sound->SetTypeVolume(kEffectSoundType, volume);
    }
}

void TSettings::SetMusicVolume(float volume) {
    if (TSoundManager* sound = Sound())
        sound->SetTypeVolume(kMusicSoundType, volume);
}

// Works on two layers: a volume for each sound type, taken from the stored levels, and the overall
// volume, which "soundoff" sets to 0.
void TSettings::SetSoundForCurrentUser() {
    SetEffectVolume(float(GetUserInt("soundlevel", kDefaultSoundLevel)) / 1000.0f);
    SetMusicVolume(float(GetUserInt("musiclevel", kDefaultMusicLevel)) / 1000.0f);
    TSoundManager* sound = Sound();
    if (GetUserInt("soundoff", 0) != 0) {
        if (sound)
            sound->SetVolume(0.0f);
        return;
    }
    if (sound)
        sound->SetVolume(1.0f);
    // The mutes follow the levels because both write the same type volumes; applied earlier, they
    // would be overwritten by the stored levels.
    if (mSfxMuted)
        SetEffectVolume(0.0f);
    if (mMusicMuted)
        SetMusicVolume(0.0f);
}

// Sets the effect volume from the mute flag. Muting leaves "soundlevel" untouched, so unmuting
// returns to the stored level, for example 600 to 0.6.
void TSettings::InitializeSFXMuteButton() {
    SetEffectVolume(mSfxMuted ? 0.0f : float(GetUserInt("soundlevel", kDefaultSoundLevel)) / 1000.0f);
}

void TSettings::InitializeMusicMuteButton() {
    SetMusicVolume(mMusicMuted ? 0.0f : float(GetUserInt("musiclevel", kDefaultMusicLevel)) / 1000.0f);
}

void TSettings::ToggleSFXMute() {
    // The flag is flipped first, since both the stored value and the volume applied afterwards are
    // taken from it.
    mSfxMuted = !mSfxMuted;
    SetUserInt("sfxoff", mSfxMuted ? 1 : 0);
    InitializeSFXMuteButton();
}

void TSettings::ToggleMusicMute() {
    mMusicMuted = !mMusicMuted;
    SetUserInt("musicoff", mMusicMuted ? 1 : 0);
    InitializeMusicMuteButton();
}

void TSettings::ToggleSoundMute() {
    // This switch has no field, so its state is read back from the preferences: 0 becomes 1 and 1
    // becomes 0. Only the overall volume changes; the type volumes keep their values.
    int off = (GetUserInt("soundoff", 0) + 1) % 2;
    SetUserInt("soundoff", off);
    if (TSoundManager* sound = Sound())
        sound->SetVolume(off == 1 ? 0.0f : 1.0f);
}

void TSettings::ToggleTutorials() {
    mTutorialsOn = !mTutorialsOn;
    SetUserInt("tutorialson", mTutorialsOn ? 1 : 0);
}

void TSettings::KillMusicForCurrentLocation() {
    if (mGameState)
        mGameState->KillMusicForCurrentLocation();
}

// Display and cursor.

void TSettings::InitGameToSettings() {
    // A missing value counts as 1, so a first run opens full screen.
    bool fullScreen = mPrefs->GetInt(str("fullscreen"), 1, kGlobal) == 1;
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->SetDisplay(800, 600, fullScreen);
    SetSoundForCurrentUser();
}

bool TSettings::IsFullScreen() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->IsFullscreen();
}

bool TSettings::SwitchFullScreen(bool fullScreen) {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->SetFullscreen(fullScreen);
}

bool TSettings::ToggleFullScreen() {
    if (!SwitchFullScreen(!IsFullScreen()))
        return false;
    // Stores the mode the platform now reports rather than the one requested, so the preference
    // matches the actual display.
    UpdateFullScreen();
    return true;
}

void TSettings::UpdateFullScreen() {
    mPrefs->SetInt(str("fullscreen"), IsFullScreen() ? 1 : 0, kGlobal, true);
}

void TSettings::SetCursorImage(const char* image) {
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    // A missing image changes nothing: the cursor in use stays.
    platform->SetCursor(TTexture::GetSimple(str(image)), TPoint(1, 1), false);
}

void TSettings::ResetCursor() {
    SetCursorImage("cursor/cursor");
}

void TSettings::SetCursorToMagnify() {
    SetCursorImage("cursor/magnify");
}

// Game mode and navigation.

void TSettings::SetCurrentGameMode(int mode) {
    // Scripts can pass any number, and the mode indexes GAMEMODE_SCORE_NAMES below, so the range
    // is checked before the field or the score client changes.
    if (mode < 0 || mode >= kModeCount)
        return;
    mCurrentGameMode = mode;
    mHiscores->SetProperty(TZvHiscores::kGameMode, GAMEMODE_SCORE_NAMES[mode]);
}

// Pops from the top until the top window has no parent; that one is the bottom window and stays
// open.
void TSettings::QuitToMainMenu() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return;
    while (TModalWindow* top = manager->GetTopModalWindow()) {
        if (!top->GetParent())
            break;
        // The window is named by its id in hexadecimal, padded with spaces to eight characters:
        // 255 becomes six spaces and "ff".
        manager->PopModal(str::getFormatted("%8x", unsigned(top->GetWindowId())));
        if (manager->GetTopModalWindow() == top)
            break;  // never spins on a window that would not close
    }
}

void TSettings::OpenWebPage(const char* path) {
    str site = TPlatform::GetConfig(str("website"));
    // The paths passed in begin with a slash, so one trailing slash is dropped from the setting to
    // avoid a double one. A setting of just "/" becomes empty and is treated as unset below.
    if (site.length() > 0 && site[unsigned(site.length() - 1)] == '/')
        site = site.substr(0, site.length() - 1);
    if (site.length() == 0) {
        WriteDbg("no \"website\" setting: %s is not opened", path);
        return;
    }
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OpenBrowser((site + str(path)).c_str());
}

void TSettings::OpenPrivacyPolicy() {
    OpenWebPage("/privacypolicy.html");
}

void TSettings::OpenTermsOfService() {
    OpenWebPage("/tos.html");
}
