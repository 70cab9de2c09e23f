// TConfig: the engine's configuration map, key text to value text.
#pragma once
#include "core/str.h"

#include <map>

// Holds the map only; it has no instances. TPlatform::GetConfig, SetConfig and
// IsEnabled are the interface everyone else uses.
class TConfig {
public:
    TConfig() = delete;

    // Keys are case-sensitive. An absent key and an empty value read alike.
    static std::map<str, str> mConfigMap;

    // The value, or "" when absent; never adds the key.
    static str Get(str key);
    static void Set(str key, str value);
    static void Clear();
};
