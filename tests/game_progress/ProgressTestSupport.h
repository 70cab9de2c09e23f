// Helpers of the progress tests: the headless engine with a small string table, profiles, stored words.
#pragma once
#include "HeadlessEngine.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TPlatform;
class TPrefs;

namespace progresstest {

typedef std::vector<std::pair<std::string, std::string>> Rows;

// Runs body in the headless engine over a fresh resources folder whose
// string table holds rows, with a test key for the preference store (the
// game's own comes from its settings file).
void RunProgress(const Rows& strings, const std::function<void()>& body);
void RunProgress(const std::function<void()>& body);

// A store over the per-user folder as it is now on disk.
std::unique_ptr<TPrefs> OpenPrefs();
// Adds a profile (its name only) per name, then stores "curuser".
void AddProfiles(TPrefs& prefs, std::initializer_list<const char*> names, int current);

// Little-endian bytes of words, as the progress stores arrays.
std::vector<unsigned char> WordBytes(const std::vector<int32_t>& words);
// The stored bytes of a binary key; empty when absent.
std::vector<unsigned char> StoredBytes(TPrefs& prefs, const char* key, int user);

}  // namespace progresstest
