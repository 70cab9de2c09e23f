// Layout: reading and writing layout files, and turning level data into a grid and back.
#include "board/Layout.h"

#include "core/Log.h"
#include "files/TFile.h"
#include "prefs/ZvReplaceFile.h"
#include "xml/TXmlNode.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

const mode_t kLayoutFileMode = 0644;

// Case is ignored, so "User:a.xml" counts as well. WriteLayout uses this test twice, for the path
// it saves to and for the old file it may mark deleted, which keeps built-in files from being
// written.
bool IsUserPath(const str& path) {
    return strncasecmp(path.c_str(), "user:", 5) == 0;
}

// The value is clamped before the cast because a bare cast would wrap: 40000 becomes 32767 here
// instead of -25536.
int16_t ToInt16(const str& text) {
    int v = text.to_int();
    return int16_t(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
}

// The terminating zero gives -1 like any other non-digit, and ReadGroup relies on that to stop at
// the end of the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four numbers of the group at text, or false when its first eight
// characters are not all hexadecimal digits (a short group included).
bool ReadGroup(const char* text, int out[4]) {
    for (int i = 0; i < 4; ++i) {
        int hi = HexDigit(text[2 * i]);
        // The second digit is read only when the first one was valid, so a group cut short never
        // reads past the terminator. "1f" gives 1 * 16 + 15 = 31.
        int lo = hi < 0 ? -1 : HexDigit(text[2 * i + 1]);
        if (lo < 0)
            return false;
        out[i] = hi * 16 + lo;
    }
    return true;
}

// Whether a parsed document holds a "level" element at its top, in any case.
bool HasLevelElement(TXmlNode* document) {
    // The node itself keeps the position of the child walk, so every walk has to rewind it first;
    // ReadLayout does the same after this test.
    document->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (document->GetNextChild(&name, &child)) {
        name.downcase();
        if (name == str("level"))
            return true;
    }
    return false;
}

}  // namespace

// A cut never splits a UTF-8 sequence, so a cut title still shows whole letters.
void Layout::CopyText(char* field, size_t size, str text) {
    // With size 0 the size - 1 below would wrap to a huge count.
    if (size == 0)
        return;
    size_t n = size_t(text.length());
    if (n > size - 1) {
        n = size - 1;
        // text[n] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut
        // lies inside a letter, so it moves back to that letter's first byte. For size 4 and the
        // bytes 61 62 C3 A9, n goes from 3 to 2 and only "ab" is kept.
        while (n > 0 && (static_cast<unsigned char>(text[unsigned(n)]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(field, text.c_str(), n);
    field[n] = 0;
}

Layout::Layout() {
    // The text fields are plain arrays without initializers; the other members get their defaults
    // in the class.
    ClearData();
}

// Empties only the three text fields; counts, level data, name and path stay as they are.
void Layout::ClearData() {
    mCreatorName[0] = 0;
    mLevelTitle[0] = 0;
    mLevelDescription[0] = 0;
}

str Layout::StripFilename(str path) {
    // The slash is handled before the colon: "user:boards/My.xml" gives "My.xml" at this step,
    // while "user:My.xml" has no slash and loses its prefix at the colon.
    int slash = path.find('/', str::kBackward);
    str name = slash >= 0 ? path.substr(unsigned(slash + 1)) : path;
    int colon = name.find(':');
    return colon >= 0 ? name.substr(unsigned(colon + 1)) : name;
}

str Layout::FileTitle(str title) {
    std::string kept;
    for (const char* p = title.c_str(); *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The test for ASCII comes first, so the locale cannot let further letters through
        // isalnum.
        if (c < 0x80 && (isalnum(c) || c == ' ' || c == '-' || c == '_'))
            kept.push_back(char(c));
    }
    // Not found means that nothing or only blanks remain; going on would make substr throw for a
    // position past the end.
    size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos)
        return str();
    kept = kept.substr(first, size_t(kFileTitleMax));
    // Trailing blanks go after the cut, since the cut itself can leave one at the end.
    kept.erase(kept.find_last_not_of(' ') + 1);
    // Dots never survive the filter; the test keeps the rule visible here.
    if (kept == "." || kept == "..")
        return str();
    return str(kept.c_str());
}

str Layout::UserLayoutPath(str title) {
    str name = FileTitle(title);
    return name.length() ? str("user:") + name + ".xml" : str();
}

bool Layout::LoadLayout(str path, Layout* layout, LayoutGrid grid) {
    // Starting from a new record means that elements missing in the file get their defaults, not
    // values left over in the caller's record.
    Layout fresh;
    TXmlNode document;
    fresh.mName = StripFilename(path);
    fresh.mPath = path;
    if (!document.ParseFile(path.c_str()) || !HasLevelElement(&document))
        return false;
    fresh.ReadLayout(&document);
    // Zeroed here because UseData leaves the grid alone when the level data is empty; such a file
    // then loads as an empty board.
    LayoutGrid cells = {};
    fresh.UseData(cells);
    *layout = fresh;
    // The grid parameter is really a pointer, so the size must come from the type and not from
    // sizeof grid.
    memcpy(grid, cells, sizeof(LayoutGrid));
    return true;
}

// Unlike LoadLayout this works directly on the record and does not ask for a "level" element: any
// document that parses returns true, and name and path change even on failure.
bool Layout::ReadLayout(str path) {
    mName = StripFilename(path);
    mPath = path;
    TXmlNode document;
    if (!document.ParseFile(path.c_str()))
        return false;
    ReadLayout(&document);
    return true;
}

void Layout::ReadLayout(TXmlNode* node) {
    if (!node)
        return;
    node->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (node->GetNextChild(&name, &child)) {
        // Lower case lets the writer's mixed spellings, such as "creatorName" and "layoutID",
        // match the names below. Unknown elements are skipped.
        name.downcase();
        str text = child->GetContent();
        // The first "level" child takes over the reading, and its later siblings are ignored. This
        // is how a call with the whole document reaches the record.
        if (name == "level") {
            ReadLayout(child);
            return;
        }
        if (name == "creatorname")
            CopyText(mCreatorName, sizeof mCreatorName, text);
        else if (name == "leveltitle")
            CopyText(mLevelTitle, sizeof mLevelTitle, text);
        else if (name == "leveldescription")
            CopyText(mLevelDescription, sizeof mLevelDescription, text);
        else if (name == "numtiles")
            mNumTiles = ToInt16(text);
        else if (name == "numlayers")
            mNumLayers = ToInt16(text);
        else if (name == "gamedifficulty")
            mGameDifficulty = ToInt16(text);
        else if (name == "layoutid")
            mLayoutId = text.to_int();
        else if (name == "leveldata")
            mLevelData = text;
        else if (name == "hasrated")
            mHasRated = text == str("1");
        else if (name == "ratinggiven")
            mRatingGiven = text.to_int();
        else if (name == "isdeleted")
            mIsDeleted = text == str("1");
    }
}

void Layout::UseData(LayoutGrid grid) const {
    int length = mLevelData.length();
    if (length == 0)
        return;
    memset(grid, 0, sizeof(LayoutGrid));
    const char* data = mLevelData.c_str();
    // Groups start at every ninth character; the separator is not checked.
    for (int at = 0; at + 8 <= length; at += 9) {
        int g[4];  // value, layer, column, row
        if (!ReadGroup(data + at, g) || g[0] == 0)
            continue;
        // Each number is 0 to 255 and never negative, so the upper bounds are enough to keep the
        // write inside the grid.
        if (g[1] >= kGridLayers || g[2] >= kGridColumns || g[3] >= kGridRows)
            continue;
        // Values from 80 to ff hexadecimal turn negative here, and FillInData writes them back as
        // the same two digits. When two groups name one cell, the later one wins.
        grid[g[1]][g[2]][g[3]] = static_cast<signed char>(g[0]);
    }
}

void Layout::FillInData(const LayoutGrid grid) {
    // Up to 4,256 groups: built by appending, never through one format call.
    str data;
    int tiles = 0;
    for (int layer = 0; layer < kGridLayers; ++layer) {
        // Columns run from right to left, while layers and rows run upward; this order decides the
        // text that is saved.
        for (int column = kGridColumns - 1; column >= 0; --column) {
            for (int row = 0; row < kGridRows; ++row) {
                signed char v = grid[layer][column][row];
                if (v == 0)
                    continue;
                char group[10];
                // The cast to unsigned char keeps a negative value to two digits; -1 would
                // otherwise print as ffffffff and spoil the group. Value 1 at layer 2, column 31,
                // row 5 gives "01021f05|".
                snprintf(group, sizeof group, "%02x%02x%02x%02x|", static_cast<unsigned char>(v), layer, column,
                         row);
                data.append(group, 9);
                if (v > 0) {
                    ++tiles;
                    // Layers are visited in ascending order, so the last assignment belongs to the
                    // highest layer holding a positive cell. Negative cells are written out but
                    // count neither as tiles nor as layers.
                    mNumLayers = int16_t(layer + 1);
                }
            }
        }
    }
    mLevelData = data;
    mNumTiles = int16_t(tiles);
}

// ReadLayout must know each element added here, or its value is lost on the next load; only
// layoutSize is written without being read back. Name, path, download count and rating average are
// not part of the file.
str Layout::getLevelString() const {
    TXmlNode level("level");
    auto add = [&level](const char* name, const str& value) { level.CreateChild(name)->SetContent(value.c_str()); };
    auto number = [](int v) { return str::getFormatted("%i", v); };
    add("creatorName", str(mCreatorName));
    add("levelTitle", str(mLevelTitle));
    add("levelDescription", str(mLevelDescription));
    add("numTiles", number(mNumTiles));
    add("numLayers", number(mNumLayers));
    add("gameDifficulty", number(mGameDifficulty));
    add("layoutID", number(mLayoutId));
    add("layoutSize", number(mLevelData.length()));
    add("levelData", mLevelData);
    add("hasrated", str(mHasRated ? "1" : "0"));
    add("ratinggiven", number(mRatingGiven));
    add("isdeleted", str(mIsDeleted ? "1" : "0"));
    return level.AsString();
}

namespace {

// Replaces the whole file behind a "user:" name with text; the name is
// remembered by the file layer, so the folder's listing shows it.
bool SaveUserFile(const str& name, const str& text) {
    str path = TFile::TranslateResource(name, false);
    if (path.length() == 0 || path[0] == '@' || path[0] == '&')
        return false;
    // The result is ignored because the folder usually exists already; if it could not be made,
    // the save below fails and reports it.
    if (TFile::mUserDir.length() > 0)
        mkdir(TFile::mUserDir.c_str(), 0700);
    str error;
    if (!ZvReplaceFile(path, text.c_str(), size_t(text.length()), kLayoutFileMode, &error)) {
        WriteDbg("Layout: could not save %s (%s); the old file is kept", path.c_str(), error.c_str());
        return false;
    }
    str key = name;
    key.downcase();
    TFile::mResourceMap[key] = path;
    return true;
}

}  // namespace

bool Layout::WriteLayout(str path) {
    if (!IsUserPath(path))
        return false;
    // Kept for two uses: putting the record back when saving fails, and finding the file to mark
    // as deleted afterwards.
    str oldPath = mPath, oldName = mName;
    mName = StripFilename(path);
    mPath = path;
    if (!SaveUserFile(path, getLevelString())) {
        mName = oldName;
        mPath = oldPath;
        return false;
    }
    // The file it came from stays on disk, marked deleted, once the new one
    // is safely written; saving over the same file marks nothing.
    if (IsUserPath(oldPath) &&
        TFile::TranslateResource(oldPath, false) != TFile::TranslateResource(path, false)) {
        // The old file is read anew and not written from this record, so it keeps its own contents
        // and only the deleted mark changes. If it cannot be loaded it stays as it is, and the
        // save still counts as successful.
        Layout old;
        LayoutGrid unused;
        if (LoadLayout(oldPath, &old, unused)) {
            old.mIsDeleted = true;
            old.mPath = str();
            SaveUserFile(oldPath, old.getLevelString());
        }
    }
    return true;
}
