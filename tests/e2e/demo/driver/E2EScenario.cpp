// E2EScenario: the registry and the seeds.
#include "E2EScenario.h"

#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"

#include <map>

namespace e2e {

namespace {

// Scenarios live in one map keyed by name, filled through AddScenario and read back when the
// program starts. The map is a local static, so it is built on first use, whichever source file
// registers first.
std::map<std::string, TScenario>& Registry() {
    static std::map<std::string, TScenario> scenarios;
    return scenarios;
}

}  // namespace

bool AddScenario(const TScenario& scenario) {
    // A second scenario of the same name replaces the first.
    Registry()[scenario.mName] = scenario;
    return true;
}

const TScenario* FindScenario(const std::string& name) {
    auto it = Registry().find(name);
    // Points into the map; later registrations under other names leave it valid.
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : Registry())
        names.push_back(entry.first);
    return names;
}

void SeedPreference(const char* key, int value, int user) {
    TPrefs prefs(true);
    prefs.SetInt(str(key), value, user, true);
}

void SeedPreference(const char* key, const char* value, int user) {
    TPrefs prefs(true);
    prefs.SetStr(str(key), str(value), user, true);
}

void SeedConfig(const char* key, const char* value) {
    TPlatform::SetConfig(str(key), str(value));
}

}  // namespace e2e
