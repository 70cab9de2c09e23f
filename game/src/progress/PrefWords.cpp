// PrefWords: the byte order of the progress's binary preferences.
#include "progress/PrefWords.h"

#include "prefs/TPrefs.h"

#include <vector>

namespace prefwords {

// Stores arrays of 32-bit words, and tiles as suit and index pairs, as little-endian bytes, so the
// saved form does not depend on the machine's byte order. The tile functions flatten to words and
// go through Load and Save. Loading leaves the caller's array untouched when it fails, and changes
// only the leading words when the stored value is shorter than asked for.
bool Load(TPrefs& prefs, const char* key, int32_t* words, unsigned count, int user) {
    unsigned capacity = count * 4;
    // Asked first for its size: the store copies nothing of a value too long
    // for the buffer, and a short one must not leave part of a word.
    int stored = prefs.GetBinary(str(key), nullptr, 0, user);
    if (stored <= 0 || unsigned(stored) > capacity)
        return false;
    std::vector<unsigned char> bytes(capacity);
    if (prefs.GetBinary(str(key), bytes.data(), capacity, user) != 0)
        return false;
    // Whole words only: 10 stored bytes fill two words, and the last two bytes are ignored.
    for (unsigned i = 0; i < unsigned(stored) / 4; ++i) {
        const unsigned char* b = &bytes[i * 4];
        // Widened to unsigned first, so that a top byte of 128 or more is not shifted into an
        // int's sign bit. The bytes 44, 1, 0, 0 give 300.
        words[i] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return true;
}

bool Save(TPrefs& prefs, const char* key, const int32_t* words, unsigned count, int user, bool save) {
    std::vector<unsigned char> bytes(count * 4);
    for (unsigned i = 0; i < count; ++i) {
        uint32_t w = uint32_t(words[i]);
        // Lowest byte first, the order Load puts together again.
        for (unsigned k = 0; k < 4; ++k)
            bytes[i * 4 + k] = (unsigned char)(w >> (8 * k));
    }
    return prefs.SetBinary(str(key), bytes.data(), unsigned(bytes.size()), user, save);
}

bool LoadTiles(TPrefs& prefs, const char* key, Tile* tiles, unsigned count, int user) {
    std::vector<int32_t> words(count * 2);
    // Seeded with the current tiles, so a short stored value leaves the remaining ones as they
    // were instead of zeroing them.
    for (unsigned i = 0; i < count; ++i) {
        words[i * 2] = tiles[i].suit;
        words[i * 2 + 1] = tiles[i].index;
    }
    if (!Load(prefs, key, words.data(), count * 2, user))
        return false;
    for (unsigned i = 0; i < count; ++i)
        tiles[i] = Tile(words[i * 2], words[i * 2 + 1]);
    return true;
}

bool SaveTiles(TPrefs& prefs, const char* key, const Tile* tiles, unsigned count, int user, bool save) {
    std::vector<int32_t> words(count * 2);
    for (unsigned i = 0; i < count; ++i) {
        words[i * 2] = tiles[i].suit;
        words[i * 2 + 1] = tiles[i].index;
    }
    return Save(prefs, key, words.data(), count * 2, user, save);
}

}  // namespace prefwords
