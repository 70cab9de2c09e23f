// TSettings: the game's settings singleton: preferences, profiles, sound levels and mutes, display, cursor, game mode and their Lua globals.
#pragma once
#include "core/str.h"
#include "script/TLuaBindings.h"

#include <cstdint>

class TPrefs;
class TZvHiscores;
class TAssetMap;
class GameState;

// One instance at a time, made by Main before any window exists and deleted
// after the event loop. Every per-player value is read and written for the
// profile in the global preference "curuser"; every setter writes the
// preference file at once. Main thread only.
class TSettings {
public:
    // Game modes, as mCurrentGameMode holds them.
    enum EGameMode { kModeClassic = 0, kModeAdventure = 1, kModeSpeed = 2, kModeEditor = 3, kModeCount = 4 };
    // The score table of each game mode.
    static const char* const GAMEMODE_SCORE_NAMES[kModeCount];
    // Sound types of the sound manager: effects play as either of the first
    // two, music as the third.
    static const int kEffectSoundType = 0;
    static const int kEffectSoundTypeAlso = 1000;
    static const int kMusicSoundType = 1001;

    // Deletes an existing instance, then makes a new one the instance.
    static void CreateSettings();
    // Null before CreateSettings and after DeleteSettings.
    static TSettings* GetInstance() { return sInstance; }
    // Deletes the instance; nothing is saved.
    static void DeleteSettings();

    // Sets "encryptionkey" again from the configuration (so the developer
    // code read from the command line is checked against it), reads the
    // diamond thresholds, opens the preference store and the score client,
    // applies the current profile and binds the Lua globals.
    TSettings();
    virtual ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    // Configuration values as numbers: the default only for an absent or
    // empty value; a value that is not a number reads as 0.
    static int GetIntConfig(str key, int defaultValue);
    static double GetDoubleConfig(str key, double defaultValue);
    // False while anonymous score entries ("hiscoreanon") are enabled.
    static bool IsZentroviaGame();

    // Profiles.
    int GetNumUsers();
    // -1 when there is none.
    int GetCurrentUser();
    str GetCurrentUserName();
    str GetUserName(int user);
    // -1 for none; an index below -1 or past the last profile changes
    // nothing. A profile made current brings its sound levels, tutorial
    // switch and progress (the GameState is loaded again, for none too); the
    // mute flags stay as they are.
    void SetCurrentUser(int user);
    // A new last profile with the current one's levels and this object's
    // mutes, tutorials on, made current.
    void CreateNewUser(str name);
    // Nothing without a current profile.
    void ChangeCurrentUserName(str name);
    void ChangeUserName(str name, int user);
    // Later profiles move down; the one below becomes current, else the last
    // remaining one (-1 when none remain). An index out of range does nothing.
    void DeleteUser(int user);
    // Exact, case-sensitive comparison.
    bool IsNameInUse(str name);

    // Sound.
    void SetSoundForCurrentUser();
    void InitializeSFXMuteButton();
    void InitializeMusicMuteButton();
    void ToggleSFXMute();
    void ToggleMusicMute();
    void ToggleSoundMute();
    void ToggleTutorials();

    // Display and cursor.
    // The 800 by 600 display, full screen unless "fullscreen" is 0, and the
    // current profile's sound.
    void InitGameToSettings();
    bool IsFullScreen();
    // False, storing nothing, when the platform refuses the other mode.
    bool ToggleFullScreen();
    // Stores the platform's mode as "fullscreen".
    void UpdateFullScreen();
    void ResetCursor();
    void SetCursorToMagnify();
    // Loads nothing.
    void LoadCommonAssets() {}

    // Game mode and navigation.
    // Modes outside 0..3 change nothing.
    void SetCurrentGameMode(int mode);
    // Closes every modal window but the bottom one.
    void QuitToMainMenu();
    // The pages under the configuration's "website"; nothing (logged) while
    // it is empty.
    void OpenPrivacyPolicy();
    void OpenTermsOfService();

    // Fields, read directly by the rest of the game.
    TPrefs* mPrefs = nullptr;
    TZvHiscores* mHiscores = nullptr;
    GameState* mGameState = nullptr;  // the current profile's progress, owned
    TAssetMap* mAssetMap = nullptr;
    bool mSfxMuted = false;
    bool mMusicMuted = false;
    bool mTutorialsOn = true;
    int32_t mOneDiamondReq = 0;
    int32_t mTwoDiamondReq = 500000;
    int32_t mThreeDiamondReq = 1000000;
    int32_t mCurrentGameMode = kModeClassic;

protected:
    // The platform's switch to the given mode; false when refused.
    virtual bool SwitchFullScreen(bool fullScreen);

private:
    void KillMusicForCurrentLocation();
    void SetCursorImage(const char* image);
    void OpenWebPage(const char* path);
    // Values of the profile in "curuser" (the global set while it is -1).
    int GetUserInt(const char* key, int defaultValue);
    void SetUserInt(const char* key, int value);
    void SetEffectVolume(float volume);
    void SetMusicVolume(float volume);

    static TSettings* sInstance;
    TLuaBindings mBindings;
};
