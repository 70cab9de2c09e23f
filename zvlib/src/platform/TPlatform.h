// TPlatform: the engine's facade over the host layer, its configuration and the diagnostic log.
#pragma once
#include "core/str.h"

class TPlatformData;

// The process-wide facade. Configuration access and the log are static so that
// they work before the facade exists (static initialisers, tools, tests).
class TPlatform {
public:
    static TPlatform* GetInstance() { return mPlatform; }

    // Configuration map (see TConfig). GetConfig never adds a key.
    static str GetConfig(str key);
    // Sets or adds the key. Setting "encryptionkey" also checks the developer
    // code ("cheatcode") against "computerid" and sets "cheatmode".
    static void SetConfig(str key, str value);
    // True when the value read as an integer is not 0.
    static bool IsEnabled(str key);
    // Applies a settings file: every child of its first top-level "settings"
    // element sets the key of its name to its text. False when the file does
    // not open or has no such element; nothing is set then.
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
};

// One printf-style diagnostic line to standard error (a line end is added).
void WriteDbg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Does nothing on this platform.
void ResetDbg(const char* folder);
