// TPrefs: the game's per-player and global values, kept enciphered in "user:prefs.dat".
#include "prefs/TPrefs.h"

#include "core/Log.h"
#include "core/TConfig.h"
#include "crypto/TEncrypt.h"
#include "files/TFile.h"
#include "prefs/ZvReplaceFile.h"
#include "xml/TXmlNode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

namespace {

const char kPrefsFile[] = "user:prefs.dat";
const char kInstallFile[] = "install.txt";
// Appears only in the log message: ZvKeepDamagedFile is not given it, so changing it here changes
// just the reported name.
const char kBackupSuffix[] = ".bad";
// An identifier is a short text; a larger "install.txt" is cut here.
const unsigned long kInstallFileMax = 4096;
// Chunk plain texts that encipher to at most kMaxChunk bytes.
const size_t kMaxPlain = TPrefs::kMaxChunk - 1;
// GetChunk writes the name's size in two bytes, so a longer name would wrap and the loader would
// split name and value in the wrong place.
const size_t kMaxNameField = 0xFFFF; // name and NUL, in 16 bits
// The check chunk's data: the length, then the CRC-32, of all that follows it.
// Its tag is matched whole: a damaged tag must not pass for it.
const char kCheckTag[] = "FCRC";
const uint32_t kCheckData = 8;

// A chunk header is four tag bytes and the data length, lowest byte first: a length of 300 (0x12C)
// is written as 2C 01 00 00.
void sAppendTag(TPrefs::TBytes& out, const char* tag, uint32_t length) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<signed char>(tag[i]));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<signed char>((length >> (8 * i)) & 0xFF));
}

void sAppendU16(TPrefs::TBytes& out, uint32_t value) {
    out.push_back(static_cast<signed char>(value & 0xFF));
    out.push_back(static_cast<signed char>((value >> 8) & 0xFF));
}

// The bytes are signed, so each goes through unsigned char; otherwise 0x80 and above would spread
// ones into the upper bits. The caller makes sure that at + 1 lies within the data.
uint32_t sReadU16(const TPrefs::TBytes& data, size_t at) {
    return uint32_t(static_cast<unsigned char>(data[at])) | (uint32_t(static_cast<unsigned char>(data[at + 1])) << 8);
}

uint32_t sReadU32(const TPrefs::TBytes& data, size_t at) {
    return sReadU16(data, at) | (sReadU16(data, at + 2) << 16);
}

// Continues a running CRC, so data can be fed in blocks. Called with a null pointer, zlib returns
// the starting value, which is how both the writer and sMeasureRest begin.
uint32_t sCrc(uint32_t crc, const void* bytes, size_t n) {
    return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(n)));
}

// The length and CRC-32 of what is left of the file; the position is kept.
void sMeasureRest(TFile& file, uint32_t* length, uint32_t* crc) {
    const long start = file.Tell();
    *length = 0;
    *crc = sCrc(0, nullptr, 0);
    unsigned char block[65536];
    while (unsigned long got = file.Read(block, sizeof block)) {
        *length += static_cast<uint32_t>(got);
        *crc = sCrc(*crc, block, got);
    }
    // The caller goes on reading chunks from here, so the measuring pass must leave no trace in
    // the position.
    file.Seek(start, kSeekStart);
}

// A deciphered identifier: its text and one NUL at the end.
bool sIsText(const TPrefs::TBytes& data) {
    // The first NUL must be the last byte: "ab" with its NUL passes, while empty data, a missing
    // NUL or a second NUL inside fails. Callers may then treat the data as a C string.
    return !data.empty() && data.back() == 0 && std::memchr(data.data(), 0, data.size()) == &data.back();
}

// Section names are lower case and short enough for any chunk.
str sLower(str text) {
    if (static_cast<unsigned long>(text.length()) > kInstallFileMax)
        text = text.substr(0, kInstallFileMax);
    // Saving and loading both go through this, so "ABC" and "abc" select the same section.
    text.downcase();
    return text;
}

// The older form's check value: each byte, widened as a signed 8-bit value,
// shifted into its place of a 32-bit word, all XORed together.
uint32_t sXmlCheck(const char* text, size_t n) {
    uint32_t check = 0;
    for (size_t i = 0; i < n; ++i) {
        // The sign extension is part of the format. Byte 0x80 at index 1 becomes 0xFFFFFF80 and,
        // shifted by 8, 0xFFFF8000, so it also flips the two bytes above its own. The fifth byte
        // starts again at the lowest place.
        const uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
        check ^= widened << (8 * (i % 4));
    }
    return check;
}

// The writer puts an unnamed root around a document; the parser may or may
// not keep it as an element of its own.
TXmlNode* sFindElement(TXmlNode& document, const char* name) {
    if (TXmlNode* found = document.GetChild(name))
        return found;
    if (TXmlNode* root = document.GetChild(""))
        return root->GetChild(name);
    return nullptr;
}

TXmlNode* sDocumentRoot(TXmlNode& document) {
    TXmlNode* root = document.GetChild("");
    return root ? root : &document;
}

} // namespace

// The encryption key must be in TConfig before construction, because the file is read at once.
// With saveEnabled false the file is still loaded, but SavePrefs writes nothing.
TPrefs::TPrefs(bool saveEnabled) : mFileName(kPrefsFile), mSaveEnabled(saveEnabled) {
    str key = TConfig::Get(TConfig::kEncryptionKey);
    mKeyEmpty = key.length() == 0;
    if (mKeyEmpty)
        WriteDbg("ERROR: No encryption key set before TPrefs construction!");
    // Made even for an empty key, and before LoadPrefs, which deciphers chunks with it.
    mCipher.reset(new TEncrypt(key));
    LoadPrefs();
}

// Nothing is saved here: values stored with save false are lost unless SavePrefs is called first.
TPrefs::~TPrefs() = default;

// Reading values.

TPrefs::TSet* TPrefs::FindSet(int user) {
    // Set 0 holds the global values, addressed as user -1, and player n has set n + 1. The result
    // points into the section's vector, so it holds only until sets are added or erased.
    if (!mCurrent || user < -1)
        return nullptr;
    const size_t index = static_cast<size_t>(user + 1);
    return index < mCurrent->size() ? &(*mCurrent)[index] : nullptr;
}

// The default makes a round trip through decimal text, so stored and default values are parsed the
// same way.
int TPrefs::GetInt(str name, int defaultValue, int user) {
    return GetStr(name, str::getFormatted("%d", defaultValue), user).to_int();
}

str TPrefs::GetStr(str name, str defaultValue, int user) {
    TSet* set = FindSet(user);
    if (!set)
        return defaultValue;
    auto it = set->find(name);
    if (it == set->end())
        return defaultValue;
    // SetBinary can store a value of no bytes, which has not even a NUL and may have a null data
    // pointer.
    if (it->second.empty())
        return str("");
    return str(reinterpret_cast<const char*>(it->second.data()), it->second.size());
}

// Meant to be called twice: for a 20-byte value, a null buffer yields 20, then a buffer of 20 is
// filled and yields 0. A buffer that is too small is left untouched. A missing name gives -1, a
// player without a set 0.
int TPrefs::GetBinary(str name, void* buffer, unsigned int capacity, int user) {
    TSet* set = FindSet(user);
    if (!set)
        return 0;
    auto it = set->find(name);
    if (it == set->end())
        return -1;
    const TBytes& value = it->second;
    if (!buffer || capacity < value.size())
        return static_cast<int>(value.size());
    if (!value.empty())
        std::memcpy(buffer, value.data(), value.size());
    return 0;
}

// The global set at index 0 is not a player, so a section with four sets has three.
unsigned int TPrefs::GetNumUsers() const {
    return mCurrent && !mCurrent->empty() ? static_cast<unsigned int>(mCurrent->size() - 1) : 0;
}

// Changing values.

TPrefs::TSet* TPrefs::MakeSet(int user) {
    // A user below -1 must be refused before this call, as Store does. Gaps are filled: storing
    // for player 2 in a section with only the global set grows it to four sets, so players 0 and 1
    // come into being with empty sets.
    if (!mCurrent)
        ChooseSection(mInstallKey);
    const size_t index = static_cast<size_t>(user + 1);
    if (mCurrent->size() <= index)
        mCurrent->resize(index + 1);
    return &(*mCurrent)[index];
}

bool TPrefs::Store(str name, const void* data, size_t size, int user, bool save) {
    // The limits mirror the loader's. Set index user + 1 may reach kMaxSet, and the size field,
    // name and value together must fit kMaxPlain, or the enciphered chunk would exceed kMaxChunk
    // and be rejected on the next load.
    const size_t nameField = static_cast<size_t>(name.length()) + 1;
    if (user < -1 || user > static_cast<int>(kMaxSet) - 1 || nameField > kMaxNameField ||
        size > kMaxPlain - 2 - nameField) {
        WriteDbg("TPrefs: refused value \"%s\" for player %d (%zu bytes)", name.c_str(), user, size);
        return false;
    }
    TSet* set = MakeSet(user);
    const char* bytes = static_cast<const char*>(data);
    (*set)[name].assign(bytes, bytes + size);
    // When the save fails the result is false, but the new value is already in memory and goes out
    // with the next successful save.
    return save ? SavePrefs() : true;
}

bool TPrefs::SetInt(str name, int value, int user, bool save) {
    return SetStr(name, str::getFormatted("%d", value), user, save);
}

bool TPrefs::SetStr(str name, str value, int user, bool save) {
    // The NUL is stored with the text, so an empty string takes one byte and differs from an empty
    // binary value.
    return Store(name, value.c_str(), static_cast<size_t>(value.length()) + 1, user, save);
}

bool TPrefs::SetBinary(str name, void const* data, unsigned int size, int user, bool save) {
    // A null pointer is accepted with size 0 and stores an empty value.
    if (!data && size > 0)
        return false;
    return Store(name, data, size, user, save);
}

void TPrefs::DeleteUser(unsigned int n) {
    if (!mCurrent || n >= GetNumUsers())
        return;
    // The 1 skips the global set. Later players move down: after deleting player 1 of three,
    // former player 2 is player 1. The file is unchanged until the next save.
    mCurrent->erase(mCurrent->begin() + 1 + n);
}

// Writing the file.

TPrefs::TBytes TPrefs::ToVec(str const& text) {
    const char* p = text.c_str();
    return TBytes(p, p + text.length() + 1);
}

void TPrefs::AppendEncrypted(TBytes& out, TBytes& plain) {
    // The first call, without a buffer, only asks for the size; the second writes behind what out
    // already holds.
    const unsigned int needed = mCipher->EncryptBinary(plain.data(), plain.size(), nullptr, 0, false);
    const size_t at = out.size();
    out.resize(at + needed);
    mCipher->EncryptBinary(plain.data(), plain.size(), out.data() + at, needed, false);
}

void TPrefs::GetChunk(const TSet& set, TBytes& out) {
    for (const auto& entry : set) {
        TBytes plain;
        // The plain text is the name's size with its NUL in two bytes, the name, the NUL, then the
        // raw value: "vol" gives a size of 4 and a value starting at byte 6.
        sAppendU16(plain, static_cast<uint32_t>(entry.first.length() + 1));
        TBytes name = ToVec(entry.first);
        plain.insert(plain.end(), name.begin(), name.end());
        plain.insert(plain.end(), entry.second.begin(), entry.second.end());
        // The header goes out before the data, so the enciphered size is computed here and must
        // equal what EncryptBinary produces. Padding goes up to the next multiple of 8 and is
        // never zero: 13 bytes become 16, and 16 become 24.
        sAppendTag(out, "KVPR", static_cast<uint32_t>(plain.size() / 8 * 8 + 8));
        AppendEncrypted(out, plain);
    }
}

bool TPrefs::BackUpDamagedFile(str path) {
    if (!ZvIsPresent(path))
        return true; // nothing left to keep
    str error;
    // A false result makes SavePrefs stop before it replaces the file, so the damaged original
    // stays in place.
    if (!ZvKeepDamagedFile(path, &error)) {
        WriteDbg("TPrefs: could not keep the damaged preferences (%s); nothing is saved over them", error.c_str());
        return false;
    }
    WriteDbg("TPrefs: damaged preferences kept as %s%s", path.c_str(), kBackupSuffix);
    return true;
}

bool TPrefs::SavePrefs() {
    // Disabled saving counts as success, so the Set methods do not report a failure.
    if (!mSaveEnabled)
        return true;
    TBytes out;
    auto appendKey = [&](const str& key) {
        TBytes plain = ToVec(key);
        sAppendTag(out, "IKEY", static_cast<uint32_t>(plain.size() / 8 * 8 + 8));
        AppendEncrypted(out, plain);
    };
    // The first IKEY names the current installation; each later one opens a section, followed by
    // its USER and KVPR chunks. LoadPrefs depends on this order.
    appendKey(mInstallKey);
    for (const auto& section : mSections) {
        appendKey(section.first);
        for (size_t s = 0; s < section.second.size(); ++s) {
            // Written in plain form and even for an empty set, so that the number of players
            // survives a reload.
            sAppendTag(out, "USER", 2);
            sAppendU16(out, static_cast<uint32_t>(s));
            GetChunk(section.second[s], out);
        }
    }
    // The check goes first, so that a file cut short anywhere fails it.
    TBytes checked;
    sAppendTag(checked, kCheckTag, kCheckData);
    const uint32_t length = static_cast<uint32_t>(out.size());
    // Taken once out is complete and before the check is put in front, because the check covers
    // only what follows it.
    const uint32_t crc = sCrc(sCrc(0, nullptr, 0), out.data(), out.size());
    sAppendU16(checked, length & 0xFFFF);
    sAppendU16(checked, length >> 16);
    sAppendU16(checked, crc & 0xFFFF);
    sAppendU16(checked, crc >> 16);
    out.insert(out.begin(), checked.begin(), checked.end());

    str path = TFile::TranslateResource(mFileName, false);
    if (path.length() == 0 || path[0] == '@' || path[0] == '&') {
        WriteDbg("TPrefs: no place to save %s", mFileName.c_str());
        return false;
    }
    // The damaged file must be set aside before it is replaced. The flag is cleared only on
    // success, so a failed attempt is repeated at the next save.
    if (mBackupPending) {
        if (!BackUpDamagedFile(path))
            return false;
        mBackupPending = false;
    }
    // The per-user folder is made at start-up; make it again if it went away.
    if (TFile::mUserDir.length() > 0)
        mkdir(TFile::mUserDir.c_str(), 0700);
    str error;
    if (!ZvReplaceFile(path, out.data(), out.size(), 0600, &error)) {
        WriteDbg("TPrefs: could not save %s (%s); the old file is kept", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Reading the file.

int TPrefs::ReadInstallFile(str* key) {
    // Gives -1 when the file cannot be opened, 0 when it holds no identifier and 1 when it does;
    // *key is changed only for 1. Callers tell 0 from -1, since 0 lets the preferences file supply
    // the identifier.
    TFile file;
    if (!file.Open(str(kInstallFile), kFileReadText))
        return -1;
    char buffer[kInstallFileMax + 1];
    unsigned long n = file.Read(buffer, kInstallFileMax);
    buffer[n] = '\0';
    // Editors end the file with a line end; it is not part of the identifier.
    n = strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
        buffer[--n] = '\0';
    if (n == 0)
        return 0;
    *key = str(buffer, n);
    return 1;
}

void TPrefs::ChooseSection(str key) {
    mInstallKey = sLower(key);
    // Creates the section if it is new. mCurrent points into mSections, so that container must
    // keep its elements in place while loading inserts more sections.
    mCurrent = &mSections[mInstallKey];
}

TPrefs::EChunk TPrefs::ReadChunkInto(TFile& file, TBytes& data, char* tag) {
    unsigned char header[8];
    const unsigned long got = file.Read(header, sizeof(header));
    // Only a file that stops exactly between chunks ends properly; a partial header or short data
    // is damage.
    if (got == 0)
        return kChunkEnd;
    if (got < sizeof(header))
        return kChunkBad;
    std::memcpy(tag, header, 4);
    const uint32_t length = uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) |
                            (uint32_t(header[7]) << 24);
    // Checked before the buffer is allocated, so a damaged length cannot ask for gigabytes.
    if (length == 0 || length > kMaxChunk)
        return kChunkBad;
    TBytes raw(length);
    if (file.Read(raw.data(), length) != length)
        return kChunkBad;
    // Player numbers and the check are stored in plain form; all other tags are deciphered.
    if (tag[0] == 'U' || std::memcmp(tag, kCheckTag, 4) == 0) {
        data.swap(raw);
        return kChunkRead;
    }
    // Here 0 means failure, as the call asks for a size; in the second call 0 means success.
    const unsigned int needed = mCipher->DecryptBinary(raw.data(), length, nullptr, 0, false);
    if (needed == 0)
        return kChunkBad;
    data.assign(needed, 0);
    if (mCipher->DecryptBinary(raw.data(), length, data.data(), needed, false) != 0)
        return kChunkBad;
    return kChunkRead;
}

bool TPrefs::ReadChunk(TFile& file, TBytes& data, char* tag) {
    return ReadChunkInto(file, data, tag) == kChunkRead;
}

void TPrefs::LoadPrefs() {
    mDamaged = false;
    mBackupPending = false;
    str configured = TConfig::Get(TConfig::kInstallKey);
    str key = configured.length() ? configured : str("unknown");
    // An identifier in the install file wins over the configured one, and "unknown" is the last
    // resort.
    const int installFile = ReadInstallFile(&key);
    ChooseSection(key);

    const str path = TFile::TranslateResource(mFileName, false);
    if (mSaveEnabled && path.length() && path[0] != '@' && path[0] != '&')
        ZvRemoveStaleTemporaries(path);
    TFile file;
    if (!file.Open(mFileName, kFileRead)) {
        // Taken at once, because later library calls may overwrite errno.
        const int code = errno;
        // Only a missing file is a first start; one that is there but cannot
        // be read is the player's all the same, and is kept before any save.
        if (path.length() && ZvIsPresent(path)) {
            mDamaged = mBackupPending = true;
            WriteDbg("TPrefs: %s is there but cannot be read: %s", mFileName.c_str(), strerror(code));
        }
        return;
    }
    char start[2] = {0, 0};
    // The older XML form begins with its unnamed root "<>", while a chunk file begins with a tag
    // letter. Old files are converted by saving straight after the import; if the import failed,
    // that save first sets the original aside.
    if (file.Read(start, 2) == 2 && start[0] == '<' && start[1] == '>') {
        file.Close();
        LoadXMLPrefs();
        if (mSaveEnabled)
            SavePrefs();
        return;
    }
    file.Seek(0, kSeekStart);

    TBytes data;
    char tag[4];
    EChunk result = ReadChunkInto(file, data, tag);
    // Files written before the check have none and load as they are.
    bool shortOrLong = false;
    if (result == kChunkRead && std::memcmp(tag, kCheckTag, 4) == 0) {
        uint32_t length = 0, crc = 0;
        sMeasureRest(file, &length, &crc);
        if (data.size() != kCheckData) {
            result = kChunkBad;
        } else if (length == sReadU32(data, 0) && crc != sReadU32(data, 4)) {
            // Some bytes changed, and nobody can say which: no value of it is trusted.
            mDamaged = mBackupPending = true;
            WriteDbg("TPrefs: %s fails its check; none of it is used", mFileName.c_str());
            return;
        } else {
            // Cut short or grown: what comes before the damage is whole.
            shortOrLong = length != sReadU32(data, 0);
            result = ReadChunkInto(file, data, tag);
        }
    }
    // The result is tested first because tag may be unset after a failed read.
    if (result != kChunkRead || tag[0] != 'I' || !sIsText(data)) {
        mDamaged = mBackupPending = true;
        WriteDbg("TPrefs: %s holds no readable preferences", mFileName.c_str());
        return;
    }
    str reading = sLower(str(reinterpret_cast<const char*>(data.data())));
    // With an empty install file the identifier saved in the preferences decides which section is
    // current.
    if (installFile == 0)
        ChooseSection(reading);
    // Index of the set that KVPR chunks go to. Each IKEY resets it to 0, so values ahead of a USER
    // chunk are global.
    size_t filling = 0;
    for (;;) {
        result = ReadChunkInto(file, data, tag);
        if (result != kChunkRead)
            break;
        if (tag[0] == 'I') {
            if (!sIsText(data))
                break;
            reading = sLower(str(reinterpret_cast<const char*>(data.data())));
            filling = 0;
        } else if (tag[0] == 'U') {
            // The bound keeps a damaged number from growing the section beyond what Store allows.
            // Breaking out here leaves result at kChunkRead, which counts as damage after the
            // loop.
            if (data.size() != 2 || sReadU16(data, 0) > kMaxSet)
                break;
            filling = sReadU16(data, 0);
            TSection& section = mSections[reading];
            if (section.size() <= filling)
                section.resize(filling + 1);
        } else if (tag[0] == 'K') {
            if (data.size() < 2)
                break;
            const size_t n = sReadU16(data, 0);
            if (n == 0 || n + 2 > data.size())
                break;
            const char* name = reinterpret_cast<const char*>(data.data() + 2);
            // The first NUL must be the last of the n name bytes, so the name neither runs into
            // the value nor ends early.
            if (std::memchr(name, 0, n) != name + n - 1)
                break;
            TSection& section = mSections[reading];
            if (section.size() <= filling)
                section.resize(filling + 1);
            section[filling][str(name)].assign(data.begin() + 2 + n, data.end());
        } else {
            result = kChunkBad;
            break;
        }
    }
    // Values read so far stay usable, and the next save keeps a copy of the file before replacing
    // it.
    if (result != kChunkEnd || shortOrLong) {
        mDamaged = mBackupPending = true;
        WriteDbg("TPrefs: %s is damaged; what came before the damage is kept", mFileName.c_str());
    }
}

// True when at least one "install" element was found, even if it holds no values.
bool TPrefs::ImportXml(TXmlNode& document, int installFile) {
    TXmlNode* root = sDocumentRoot(document);
    if (installFile == 0) {
        if (TXmlNode* first = root->GetChild("install"))
            ChooseSection(first->GetAttribute("zvinstallkey"));
    }
    bool any = false;
    str name;
    TXmlNode* install = nullptr;
    root->ResetChildren();
    while (root->GetNextChild(&name, &install)) {
        if (!(name == str("install")))
            continue;
        any = true;
        TSection& section = mSections[sLower(install->GetAttribute("zvinstallkey"))];
        // When two elements have the same key, the later one replaces the earlier instead of
        // merging with it.
        section.clear();
        str setName;
        TXmlNode* element = nullptr;
        install->ResetChildren();
        while (install->GetNextChild(&setName, &element)) {
            // Sets are assigned by position and the element names are ignored: the first child is
            // the global set, the second player 0.
            section.emplace_back();
            TSet& set = section.back();
            str attribute, value;
            element->ResetAttributes();
            while (element->GetNextAttribute(&attribute, &value))
                set[attribute] = ToVec(value);
        }
    }
    return any;
}

void TPrefs::LoadXMLPrefs() {
    TXmlNode outer;
    TXmlNode inner;
    TXmlNode* document = &outer;
    bool parsed = outer.ParseFile(mFileName.c_str());
    // With a key set, the outer document is only a wrapper: "data1" carries the enciphered XML and
    // "data2" the check of its plain text. Without a key the outer document holds the values
    // itself.
    if (parsed && !mKeyEmpty) {
        document = &inner;
        parsed = false;
        TXmlNode* data1 = sFindElement(outer, "data1");
        TXmlNode* data2 = sFindElement(outer, "data2");
        if (data1 && data2) {
            str text = mCipher->DecryptStr(data1->GetAttribute("data"));
            str stored = data2->GetAttribute("data");
            char* end = nullptr;
            const long long number = strtoll(stored.c_str(), &end, 10);
            const bool isNumber = stored.length() > 0 && end && *end == '\0';
            // Reducing the number to 32 bits lets the check be written signed or unsigned: -1 and
            // 4294967295 compare equal.
            if (isNumber && static_cast<uint32_t>(number) == sXmlCheck(text.c_str(), text.length()))
                parsed = inner.ParseString(text.c_str());
        }
    }
    str key = mInstallKey;
    const int installFile = ReadInstallFile(&key);
    if (installFile == 1)
        ChooseSection(key);
    // A failed import leaves the file marked for backup, so the save that follows in LoadPrefs
    // cannot replace it without keeping a copy.
    if (!parsed || !ImportXml(*document, installFile)) {
        mDamaged = mBackupPending = true;
        WriteDbg("TPrefs: %s holds no readable preferences", mFileName.c_str());
    }
    ChooseSection(mInstallKey);
}
