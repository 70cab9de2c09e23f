// TZvHiscores: the local score tables and remembered logins, kept enciphered in "user:hiscore.dat".
#include "net/TZvHiscores.h"

#include "core/Guid.h"
#include "core/Log.h"
#include "crypto/TEncrypt.h"
#include "files/TFile.h"
#include "files/ZvFile.h"
#include "prefs/ZvReplaceFile.h"
#include "xml/TXmlNode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Keeps the local score tables by game mode and stores them, with the remembered logins, in one
// enciphered file. LogScore puts a new row into the current mode's table and saves;
// GetUserEligibleScore reads that table. SavePreferences turns both maps into XML text, enciphers
// it and appends an enciphered check value, and LoadPreferences undoes this in reverse and hands
// the text to the two parsers. They share mBackupPending: a load that finds damage sets it, and
// the next save keeps the old file before replacing it.
const char kScoreFile[] = "user:hiscore.dat";
const char kXmlHeader[] = "<?xml version=\"1.0\"?>\n";
const char kChecksumMessage[] = "HiScores: Checksum did not match! Ignoring saved score data.";
// Far above 500 rows per game mode; a larger file is not ours.
const long kMaxScoreFile = 16L * 1024 * 1024;
const unsigned int kCheckBlock = 8;

// Byte i of the enciphered text goes into byte i mod 4 of the check value.
void sFold(const unsigned char* bytes, size_t n, unsigned char check[4]) {
    // Saving and loading must fold the same enciphered bytes, without the check block. Bytes 1, 2,
    // 3, 4, 5 fold to 4, 2, 3, 4, since 1 xor 5 is 4.
    memset(check, 0, 4);
    for (size_t i = 0; i < n; ++i)
        check[i % 4] ^= bytes[i];
}

// Needs rows sorted from high to low. Equal scores share a rank and the next lower score skips
// ahead: 90, 80, 80, 70 get ranks 1, 2, 2, 4.
void sRerank(std::vector<TZvHiscoreRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].mScore == rows[i - 1].mScore)
            rows[i].mRank = rows[i - 1].mRank;
        else
            rows[i].mRank = static_cast<int32_t>(i + 1);
    }
}

void sSetIfAny(TXmlNode* node, const char* name, const str& value) {
    if (value.length() != 0)
        node->SetAttribute(name, value.c_str());
}

} // namespace

// Relies on the rows being sorted from high to low and inserts so that they stay sorted. Every way
// out calls SavePreferences, also when the new score is not kept.
void TZvHiscores::LogScore(int score, bool onePerUser, char const* data, char const* serverData) {
    TZvHiscoreRow row;
    row.mScore = score;
    row.mName = mData->mCurrentUser;
    row.mData = str(data);
    row.mServerData = str(serverData);
    row.mVersion = mData->mVersion;
    row.mAnonymous = true;
    row.mSubmitted = false;
    row.mGuid = zvGenerateGUIDStr();

    TZvHiscoreTable* table = GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str());
    if (!table) {
        std::unique_ptr<TZvHiscoreTable> made(new TZvHiscoreTable);
        made->mName = mData->mGameMode;
        row.mRank = 1;
        made->mRows.push_back(row);
        mData->mLocalTables[mData->mGameMode] = std::move(made);
        SavePreferences();
        return;
    }
    // Working on a copy leaves the table untouched if the loop below finds a better score and
    // returns.
    std::vector<TZvHiscoreRow> old = table->mRows;
    if (old.size() > static_cast<size_t>(TZvHiscoreTable::kMaxRows))
        old.resize(static_cast<size_t>(TZvHiscoreTable::kMaxRows));
    if (onePerUser) {
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i].mName != mData->mCurrentUser)
                continue;
            // In sorted rows the first match is the player's best. An equal score also keeps the
            // old row, with its submitted flag.
            if (old[i].mScore >= score) {
                SavePreferences();
                return;
            }
            // The better score takes over the guid of the row it replaces but starts as not
            // submitted, so GetUserEligibleScore can offer it.
            row.mGuid = old[i].mGuid;
            old.erase(old.begin() + static_cast<long>(i));
            break;
        }
    }
    // Once the table is full the count stays at kMaxRows, and the lowest old row drops out when
    // the new one goes in.
    const size_t count = old.size() + 1 < static_cast<size_t>(TZvHiscoreTable::kMaxRows)
                             ? old.size() + 1
                             : static_cast<size_t>(TZvHiscoreTable::kMaxRows);
    std::vector<TZvHiscoreRow> rows;
    rows.reserve(count);
    size_t next = 0;
    // Equal scores stay ahead of the new one: a new 80 in 90, 80, 70 goes third, and the ranks
    // become 1, 2, 2, 4.
    while (next < old.size() && rows.size() < count && old[next].mScore >= score)
        rows.push_back(old[next++]);
    // A full table whose every row scores at least as much keeps its rows.
    if (rows.size() < count)
        rows.push_back(row);
    while (next < old.size() && rows.size() < count)
        rows.push_back(old[next++]);
    sRerank(rows);
    table->mRows = std::move(rows);
    SavePreferences();
}

// Takes the player's first unsubmitted row, which is the best one because LogScore keeps the rows
// sorted. On false the outputs are untouched; null output pointers are skipped.
bool TZvHiscores::GetUserEligibleScore(int* score, int* rank, char* data, unsigned int size) {
    TZvHiscoreTable* table = GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str());
    if (!table)
        return false;
    for (const TZvHiscoreRow& row : table->mRows) {
        if (row.mName != mData->mCurrentUser || row.mSubmitted)
            continue;
        if (score)
            *score = row.mScore;
        if (rank)
            *rank = row.mRank;
        if (data && size > 0) {
            // Longer data is cut to leave room for the terminator, and the rest of the buffer is
            // zeroed: with size 8, ten characters become seven and a zero byte. Testing size above
            // 0 first keeps size - 1 from wrapping around.
            size_t n = static_cast<size_t>(row.mData.length());
            if (n > size - 1)
                n = size - 1;
            memcpy(data, row.mData.c_str(), n);
            memset(data + n, 0, size - n);
        }
        return true;
    }
    return false;
}

// The old file is not touched until the new bytes are complete and enciphered. With saving
// disabled this reports success and writes nothing.
bool TZvHiscores::SavePreferences() {
    if (!mData->mSaveEnabled)
        return true;
    str text(kXmlHeader);
    for (const auto& entry : mData->mRememberedUsers) {
        TXmlNode user("user");
        user.SetAttribute("player", entry.first.c_str());
        user.SetAttribute("name", entry.second->mName.c_str());
        user.SetAttribute("pass", entry.second->mPassword.c_str());
        text += user.AsString();
    }
    for (const auto& entry : mData->mLocalTables) {
        TXmlNode table("score");
        table.SetAttribute("name", entry.first.c_str());
        for (const TZvHiscoreRow& row : entry.second->mRows) {
            TXmlNode* node = table.CreateChild("row");
            node->SetAttribute("rank", row.mRank);
            node->SetAttribute("score", row.mScore);
            node->SetAttribute("submit", row.mSubmitted ? 1 : 0);
            sSetIfAny(node, "guid", row.mGuid);
            sSetIfAny(node, "name", row.mName);
            sSetIfAny(node, "gameData", row.mData);
            sSetIfAny(node, "serverData", row.mServerData);
            sSetIfAny(node, "version", row.mVersion);
        }
        text += table.AsString();
    }

    TEncrypt& cipher = *mData->mCipher;
    // The terminating zero is enciphered too, as LoadPreferences refuses a text without one.
    const unsigned int n = static_cast<unsigned int>(text.length()) + 1;
    // Without an output buffer EncryptBinary returns the size it needs; with one it returns 0 for
    // success.
    const unsigned int needed = cipher.EncryptBinary(text.c_str(), n, nullptr, 0, false);
    std::vector<unsigned char> out(needed + kCheckBlock);
    if (needed == 0 || cipher.EncryptBinary(text.c_str(), n, out.data(), needed, false) != 0) {
        WriteDbg("HiScores: could not encipher the score data; the old file is kept");
        return false;
    }
    unsigned char check[4];
    // The fold covers the enciphered bytes, not the text, so a load can find damage before it
    // deciphers the scores.
    sFold(out.data(), needed, check);
    // The check must fill exactly one block, because loading cuts a fixed 8 bytes off the end to
    // find it.
    if (cipher.EncryptBinary(check, 4, out.data() + needed, kCheckBlock, false) != 0 ||
        cipher.GetLastSize() != static_cast<int32_t>(kCheckBlock)) {
        WriteDbg("HiScores: could not encipher the score data; the old file is kept");
        return false;
    }

    str path = TFile::TranslateResource(str(kScoreFile), false);
    if (path.length() == 0 || path[0] == '@' || path[0] == '&') {
        WriteDbg("HiScores: no place to save %s", kScoreFile);
        return false;
    }
    // If the damaged file cannot be kept, the save stops and the flag stays set, so the next save
    // tries again instead of writing over it.
    if (mData->mBackupPending && ZvIsPresent(path)) {
        str error;
        if (!ZvKeepDamagedFile(path, &error)) {
            WriteDbg("HiScores: could not keep the damaged score file (%s); nothing is saved over it", error.c_str());
            return false;
        }
        WriteDbg("HiScores: the damaged score file is kept as %s.bad", path.c_str());
    }
    mData->mBackupPending = false;
    // The per-user folder is made at start-up; make it again if it went away.
    if (TFile::mUserDir.length() > 0)
        mkdir(TFile::mUserDir.c_str(), 0700);
    str error;
    if (!ZvReplaceFile(path, out.data(), out.size(), 0600, &error)) {
        WriteDbg("HiScores: could not save %s (%s); the old file is kept", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Measures, reads, compares the check value, deciphers and then parses. A failure before the
// parsing leaves the tables and logins in memory as they were.
void TZvHiscores::LoadPreferences() {
    mData->mBackupPending = false;
    const str path = TFile::TranslateResource(str(kScoreFile), false);
    const bool onDisk = path.length() != 0 && path[0] != '@' && path[0] != '&';
    if (mData->mSaveEnabled && onDisk)
        ZvRemoveStaleTemporaries(path);
    TFile* file = zv_open(kScoreFile, kFileRead);
    if (!file) {
        // Taken at once, since the calls below may change errno before the log line needs it.
        const int code = errno;
        // Only a missing file is a first start; the player's unreadable one is kept.
        if (onDisk && ZvIsPresent(path)) {
            mData->mBackupPending = true;
            WriteDbg("HiScores: %s is there but cannot be read (%s); ignoring it.", kScoreFile, strerror(code));
        }
        return;
    }
    zv_seek(file, 0, kSeekEnd);
    const long size = zv_tell(file);
    zv_seek(file, 0, kSeekStart);
    std::vector<unsigned char> bytes;
    bool whole = false;
    // The smallest file has one byte of text and the 8-byte check block. A size outside the limits
    // skips the read, so whole stays false and no buffer is made for it.
    if (size >= 9 && size <= kMaxScoreFile) {
        bytes.resize(static_cast<size_t>(size));
        whole = zv_read(file, bytes.data(), static_cast<unsigned long>(size)) == static_cast<unsigned long>(size);
    }
    zv_close(file);
    // From here on every way out but the last is damage, kept before the next save.
    mData->mBackupPending = true;
    if (size < 9) {
        WriteDbg("HiScores: %s is too short to hold scores; ignoring it.", kScoreFile);
        return;
    }
    if (!whole) {
        WriteDbg("HiScores: %s could not be read whole; ignoring saved score data.", kScoreFile);
        return;
    }
    const unsigned int textBytes = static_cast<unsigned int>(size) - kCheckBlock;
    TEncrypt& cipher = *mData->mCipher;

    unsigned char check[4];
    sFold(bytes.data(), textBytes, check);
    unsigned char stored[kCheckBlock];
    const unsigned char* tail = bytes.data() + textBytes;
    // GetLastSize speaks of the latest cipher call, so it is read straight after it. At least 4
    // bytes are needed because the memcmp below compares four.
    const bool storedOk = cipher.DecryptBinary(tail, kCheckBlock, stored, sizeof stored, false) == 0 &&
                          cipher.GetLastSize() >= 4;
    if (!storedOk || textBytes % kCheckBlock != 0 || memcmp(check, stored, 4) != 0) {
        WriteDbg("%s", kChecksumMessage);
        return;
    }

    const unsigned int needed = cipher.DecryptBinary(bytes.data(), textBytes, nullptr, 0, false);
    std::vector<char> text(needed + 1, '\0');
    if (needed == 0 || cipher.DecryptBinary(bytes.data(), textBytes, text.data(), needed, false) != 0) {
        WriteDbg("HiScores: saved score data did not decipher; ignoring it.");
        return;
    }
    // The text must end inside what was deciphered, or it is not ours.
    const size_t length = static_cast<size_t>(cipher.GetLastSize());
    if (length == 0 || length > needed || !memchr(text.data(), '\0', length)) {
        WriteDbg("HiScores: saved score data is not terminated; ignoring it.");
        return;
    }
    mData->mBackupPending = false;
    ParseRememberedUserPreferences(text.data());
    ParseSavedLocalScores(text.data());
}

// Adds to the logins in memory: one with the same "player" value replaces the entry, the others
// stay. Text that is null or does not parse changes nothing.
void TZvHiscores::ParseRememberedUserPreferences(char const* text) {
    TXmlNode document;
    if (!text || !document.ParseString(text))
        return;
    str name;
    TXmlNode* child = nullptr;
    document.ResetChildren();
    while (document.GetNextChild(&name, &child)) {
        if (name != str("user"))
            continue;
        std::unique_ptr<TZvHiscoreUserInfo> login(new TZvHiscoreUserInfo);
        login->mUserKey = child->GetAttribute("player");
        login->mName = child->GetAttribute("name");
        login->mPassword = child->GetAttribute("pass");
        str key = login->mUserKey;
        mData->mRememberedUsers[key] = std::move(login);
    }
}

// A table read here replaces the one of that name in memory, while an element without rows is
// passed over and leaves it alone. Order and ranks are taken from the file as they are; ranks are
// next recomputed when LogScore inserts a row.
void TZvHiscores::ParseSavedLocalScores(char const* text) {
    TXmlNode document;
    if (!text || !document.ParseString(text))
        return;
    str name;
    TXmlNode* element = nullptr;
    document.ResetChildren();
    while (document.GetNextChild(&name, &element)) {
        if (name != str("score") || !element->GetChild("row"))
            continue;
        std::unique_ptr<TZvHiscoreTable> table(new TZvHiscoreTable);
        table->mName = element->GetAttribute("name");
        str childName;
        TXmlNode* node = nullptr;
        element->ResetChildren();
        // A file with more rows than any table may hold keeps only the first ones.
        while (element->GetNextChild(&childName, &node) && table->GetRowCount() < TZvHiscoreTable::kMaxRows) {
            if (childName != str("row"))
                continue;
            TZvHiscoreRow row;
            // atoi gives 0 for text that does not start with a number, so such a rank or score
            // loads as 0 and such a submit value counts as not submitted.
            row.mRank = atoi(node->GetAttribute("rank").c_str());
            row.mScore = atoi(node->GetAttribute("score").c_str());
            row.mSubmitted = atoi(node->GetAttribute("submit").c_str()) >= 1;
            row.mGuid = node->GetAttribute("guid");
            row.mName = node->GetAttribute("name");
            row.mData = node->GetAttribute("gameData");
            row.mServerData = node->GetAttribute("serverData");
            row.mVersion = node->GetAttribute("version");
            row.mAnonymous = true;
            table->mRows.push_back(row);
        }
        str key = table->mName;
        mData->mLocalTables[key] = std::move(table);
    }
}
