// PrefWords: arrays of 32-bit words and of tiles kept as little-endian binary preferences.
#pragma once
#include "board/Tile.h"

#include <cstdint>

class TPrefs;

// The stored bytes are the words in order, each little-endian, a tile as its
// suit then its index, so a file reads the same on every machine. Reading
// copies only what fits: a stored value shorter than the array fills its
// whole words from the front and leaves the rest (a trailing part of a word
// is ignored); a longer one, or an absent key, changes nothing.
namespace prefwords {

// True when a stored value was read (an empty one reads as absent).
bool Load(TPrefs& prefs, const char* key, int32_t* words, unsigned count, int user);
bool LoadTiles(TPrefs& prefs, const char* key, Tile* tiles, unsigned count, int user);

// TPrefs::SetBinary's result.
bool Save(TPrefs& prefs, const char* key, const int32_t* words, unsigned count, int user, bool save);
bool SaveTiles(TPrefs& prefs, const char* key, const Tile* tiles, unsigned count, int user, bool save);

}  // namespace prefwords
