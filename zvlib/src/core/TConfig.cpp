// TConfig: the configuration map's storage and plain access.
#include "core/TConfig.h"

std::map<str, str> TConfig::mConfigMap;

str TConfig::Get(str key) {
    auto it = mConfigMap.find(key);
    return it == mConfigMap.end() ? str() : it->second;
}

void TConfig::Set(str key, str value) {
    mConfigMap[key] = value;
}

void TConfig::Clear() {
    mConfigMap.clear();
}
