// E2EScenario: named scenarios (what is seeded before the program starts, the steps it then follows) and the seeding helpers.
#pragma once
#include <string>
#include <vector>

namespace e2e {

class TDriver;

struct TScenario {
    const char* mName;
    // Runs inside the engine before the program's own start: preferences,
    // configuration values, files in the user folder. May be null.
    void (*mSeed)();
    // Fills the driver's schedule.
    void (*mSchedule)(TDriver& driver);
};

// Registers a scenario; true, so that it can initialise a static.
bool AddScenario(const TScenario& scenario);
// Null when no scenario has that name.
const TScenario* FindScenario(const std::string& name);
std::vector<std::string> ScenarioNames();

// One scenario, registered by its source file:
//
//     void SeedX() { SeedPreference("curuser", 0); }
//     void ScheduleX(e2e::TDriver& d) { d.WaitUntil(...); ... }
//     E2E_SCENARIO("x", &SeedX, &ScheduleX);
#define E2E_SCENARIO(name, seed, schedule) \
    static const bool E2E_CONCAT(sScenario, __LINE__) = e2e::AddScenario(e2e::TScenario{name, seed, schedule})
#define E2E_CONCAT(a, b) E2E_CONCAT_(a, b)
#define E2E_CONCAT_(a, b) a##b

// Seeds, for a scenario's seed function. Preferences go through the real
// preference store with the shipped key ("user:prefs.dat"); user -1 is the
// global set, n the profile n.
void SeedPreference(const char* key, int value, int user = -1);
void SeedPreference(const char* key, const char* value, int user);
// A configuration value, as settings.xml would set it.
void SeedConfig(const char* key, const char* value);

}  // namespace e2e
