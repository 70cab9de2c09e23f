// TPrefs: the game's per-player and global values, kept enciphered in "user:prefs.dat".
#pragma once
#include "core/str.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TEncrypt;
class TFile;
class TXmlNode;

// Values live in sets: set 0 is global, set n + 1 belongs to player n (every
// call takes the player index, -1 for the global set). Sets are grouped in
// sections by installation identifier; only the current identifier's section
// is visible, the others are kept and written back.
//
// The file is a sequence of chunks: a 4-byte tag ("FCRC", "IKEY", "USER",
// "KVPR"), a little-endian 32-bit length (1 to kMaxChunk) and the data; "IKEY"
// and "KVPR" data are enciphered. The first chunk, "FCRC", holds the length
// and the CRC-32 of all that follows (files written before it have none and
// still load). It is rewritten whole, through a temporary file, on every
// saving change, with mode 0600.
class TPrefs {
public:
    typedef std::vector<signed char> TBytes;
    typedef std::map<str, TBytes> TSet;
    typedef std::vector<TSet> TSection;

    static const uint32_t kMaxChunk = 0x400000;
    // Set indices above this stop the reader.
    static const uint32_t kMaxSet = 1024;

    // Keys the cipher from the configuration value "encryptionkey" and loads.
    explicit TPrefs(bool saveEnabled);
    ~TPrefs();
    TPrefs(const TPrefs&) = delete;
    TPrefs& operator=(const TPrefs&) = delete;

    int GetInt(str name, int defaultValue, int user);
    str GetStr(str name, str defaultValue, int user);
    // 0 after copying; the stored size when buffer is null or too small; -1
    // when the name is not in the set; 0 (nothing copied) without the set.
    int GetBinary(str name, void* buffer, unsigned int capacity, int user);

    // Store the value (creating the sets up to the one asked for), then save
    // when save is true. False, changing nothing, for a value the reader would
    // refuse (a player index outside -1..kMaxSet - 1, a name or value too long
    // for a chunk); false too when the asked-for save failed.
    bool SetInt(str name, int value, int user, bool save);
    bool SetStr(str name, str value, int user, bool save);
    bool SetBinary(str name, void const* data, unsigned int size, int user, bool save);

    unsigned int GetNumUsers() const;
    // Removes player n; later players move down. The file is not written.
    void DeleteUser(unsigned int n);

    // Writes the file (only when saving is enabled; true then). A file that
    // loaded damaged is first kept as "prefs.dat.bad". False on failure, with
    // the old file kept and the failure logged.
    bool SavePrefs();
    // Reads the file; with saving enabled, first removes the temporary files
    // that interrupted saves left.
    void LoadPrefs();
    void LoadXMLPrefs();

    // One chunk: false at the end of the file, on a short read, a bad length,
    // a deciphering that yields nothing or a malformed plain text.
    bool ReadChunk(TFile& file, TBytes& data, char* tag);
    void GetChunk(const TSet& set, TBytes& out);
    void AppendEncrypted(TBytes& out, TBytes& plain);
    static TBytes ToVec(str const& text);

    // True when the file existed but could not be read, yielded nothing,
    // stopped before its end or failed its check (nothing of it is used
    // then); it is kept as a backup before the next save overwrites it.
    bool LoadedDamaged() const { return mDamaged; }
    str GetInstallKey() const { return mInstallKey; }

private:
    enum EChunk { kChunkRead, kChunkEnd, kChunkBad };
    EChunk ReadChunkInto(TFile& file, TBytes& data, char* tag);
    TSet* FindSet(int user);
    TSet* MakeSet(int user);
    bool Store(str name, const void* data, size_t size, int user, bool save);
    // The identifier from "install.txt": 1 when the file gave one, 0 when it
    // is empty (the preference file decides), -1 when there is none.
    int ReadInstallFile(str* key);
    void ChooseSection(str key);
    bool ImportXml(TXmlNode& document, int installFile);
    bool BackUpDamagedFile(str path);

    std::unique_ptr<TEncrypt> mCipher;
    std::map<str, TSection> mSections;
    TSection* mCurrent = nullptr;
    str mFileName;
    str mInstallKey;
    bool mSaveEnabled;
    bool mKeyEmpty;
    bool mDamaged = false;
    bool mBackupPending = false;
};
