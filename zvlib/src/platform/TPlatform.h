// TPlatform: the engine's facade over the host layer, its configuration and the diagnostic log.
#pragma once
#include "core/Log.h"
#include "core/Math.h"
#include "core/str.h"
#include "platform/TEvent.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class TPlatformData;
class TWindowManager;
class TWindowScript;
class TAssetManager;
class TSoundManager;
class TStringTable;
class TTaskList;
class TTask;
class TTexture;
class TFontData;
class TZvMiniVecDraw;

// True while the movie window plays (Option-Return then does not switch modes).
extern bool gbFlashPlaying;

// The process-wide facade. Configuration access and the log are static so that
// they work before the facade exists (static initialisers, tools, tests); the
// mouse codes (TMouseCodes) are its own names too.
class TPlatform : public TMouseCodes {
public:
    enum ECursorMode { kCursorAbsolute = 0 };

    // Finishes start-up over the host layer, which it owns from now on.
    explicit TPlatform(TPlatformData* data);
    // Takes the engine down in order, the host layer last.
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    static TPlatform* GetInstance() { return mPlatform; }
    TPlatformData* GetPlatformData() const { return mData; }

    TWindowManager* GetWindowManager() const;
    TAssetManager* GetAssetManager() const;
    TSoundManager* GetSoundManager() const;
    TStringTable* GetStringTable() const;
    TTaskList* GetTaskList() const;
    // The font cache and the vector drawer of this process (null until the
    // display is set), and the scale of the view-port when the window shows
    // the logical screen scaled (false when it does not).
    TFontData* GetFontCache() const;
    TZvMiniVecDraw* GetVecDraw() const;
    bool GetViewPortScale(float* scale) const;
    // The headless host runs: no window, and sound prefers the silent device.
    bool IsHeadless() const;
    void AdoptTask(TTask* task);
    bool OrphanTask(TTask* task);
    uint32_t Rand();
    void GenerateGUID(int32_t* out);

    // Events (host layer).
    void GetEvent(TEvent* event);
    void Exit(int status);
    bool IsForeground() const;
    // Milliseconds since the host layer started; never runs backwards.
    uint32_t Timer() const;

    // Display, window and cursor (host layer).
    void SetDisplay(unsigned width, unsigned height, bool fullScreen);
    void GetDisplay(unsigned* width, unsigned* height, bool* fullScreen) const;
    bool SetFullscreen(bool fullScreen);
    bool IsFullscreen() const;
    bool GetDisplayReady() const { return true; }
    void SetCursor(boost::shared_ptr<TTexture> image, TPoint hotSpot, bool flag);
    void ShowCursor(bool show);
    ECursorMode GetCursorMode() const;
    void SetWindowTitle(const char* title);
    // http, https and mailto addresses only, handed over unchanged.
    void OpenBrowser(const char* address);
    // No clipboard on this host.
    bool StringToClipboard(str) { return false; }
    str StringFromClipboard() { return str(); }
    void CreateApplicationWindow();
    // Creates the sound manager when missing and initialises it.
    bool InitSound();

    // Keys only the program itself sets; the settings file cannot.
    static bool IsReservedKey(str key);

    // Configuration map (see TConfig). GetConfig never adds a key.
    static str GetConfig(str key);
    // Sets or adds the key. Setting "encryptionkey" also checks the developer
    // code ("cheatcode") against "computerid" and sets "cheatmode".
    static void SetConfig(str key, str value);
    // True when the value read as an integer is not 0.
    static bool IsEnabled(str key);
    // Applies a settings file: every child of its first top-level "settings"
    // element sets the key of its name to its text, except the reserved keys
    // (IsReservedKey). False when the file does not open or has no such
    // element; nothing is set then.
    static bool LoadSettings(str name);

    // Configuration keys.
    static const char* const kHiscoreAnonymous;
    static const char* const kHiscoreLocalOnly;
    static const char* const kEncryptionKey;
    static const char* const kGameVersion;
    static const char* const kGameName;
    static const char* const kInstallKey;
    static const char* const kFirstPeek;
    static const char* const kComputerId;
    static const char* const kCheatMode;

protected:
    static TPlatform* mPlatform;

private:
    TPlatformData* mData;
    // Handed to the window manager (AttachWindowScript) once that exists;
    // until then the facade keeps it and deletes it with the window manager.
    TWindowScript* mWindowScript = nullptr;
};
