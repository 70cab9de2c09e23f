// TConfig: the engine's configuration map, key text to value text.
#pragma once
#include "core/str.h"

#include <map>

// Holds the map only; it has no instances. TPlatform::GetConfig, SetConfig and
// IsEnabled are the interface of the facade's callers; code below the facade
// reads values with Get and writes nothing.
class TConfig {
public:
    TConfig() = delete;

    // Keys are case-sensitive. An absent key and an empty value read alike.
    static std::map<str, str> mConfigMap;

    // The value, or "" when absent; never adds the key.
    static str Get(str key);
    static void Set(str key, str value);
    static void Clear();

    // Configuration keys (TPlatform names them too).
    static constexpr const char* kHiscoreAnonymous = "hiscoreanon";
    static constexpr const char* kHiscoreLocalOnly = "hiscorelocal";
    static constexpr const char* kEncryptionKey = "encryptionkey";
    static constexpr const char* kGameVersion = "version";
    static constexpr const char* kGameName = "gamename";
    static constexpr const char* kInstallKey = "installkey";
    static constexpr const char* kFirstPeek = "firstpeek";
    static constexpr const char* kComputerId = "computerid";
    static constexpr const char* kCheatMode = "cheatmode";
};
