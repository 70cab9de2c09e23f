// TStringTable: reading spreadsheet-XML string tables and expanding their texts.
#include "strings/TStringTable.h"

#include "core/Log.h"
#include "files/TFile.h"
#include "xml/TXmlNode.h"
#include "xml/XmlToken.h"
#include "xml/ZxmlContainer.h"

#include <cstring>
#include <string>

namespace {

// GetString returns this for a missing label, a bad reference or an over-long text, so the caller
// gets a visible marker and not an empty string.
const char* const kMissing = "#####";
// No text on screen comes near this; a table whose references multiply past
// it (a label naming a long one thousands of times) is broken or hostile.
const size_t kMaxExpanded = 1024 * 1024;

} // namespace

// The old rows go before the file is opened, so a load that fails leaves the table empty.
bool TStringTable::LoadStringTable(str name) {
    mStrings.clear();
    return MergeStringTable(name);
}

// Rows are added only as the last step, after reading and unpacking have succeeded; that is why
// each early return leaves the table as it was.
bool TStringTable::MergeStringTable(str name) {
    TFile f;
    if (!f.Open(name, kFileRead))
        return false;
    unsigned long size = f.Size();
    if (size > kZxmlTextMax + 12)
        return false;
    std::string data(size, '\0');
    unsigned long got = 0;
    // A read may deliver less than asked, so the loop continues from the bytes already held. If
    // the file ends early, got is smaller than size and the buffer is cut to what arrived.
    while (got < size) {
        unsigned long n = f.Read(&data[got], size - got);
        if (n == 0)
            break;
        got += n;
    }
    data.resize(got);
    f.Close();
    if (ZvIsZxml(data.data(), data.size())) {
        std::string text;
        if (!ZvInflateZxml(data.data(), data.size(), &text))
            return false;
        data.swap(text);
    }
    // The scanner works on a NUL-terminated text; it ends at the first NUL.
    data.push_back('\0');
    AddRows(&data[0]);
    // AddRows reports nothing back, so a readable file without a single row also counts as merged.
    return true;
}

void TStringTable::AddRows(char* text) {
    char* row = strstr(text, "<Row");
    while (row) {
        // Searching from row + 1 steps past the current match; from row itself it would find the
        // same row forever. Null means this is the last row, and GetRowString then has no limit.
        char* next = strstr(row + 1, "<Row");
        str label, value;
        // Both cells are looked for inside this row only.
        char* after = GetRowString(next, row + 1, &label);
        // The first cell is the label and the second its text. A row without a cell is skipped, a
        // row with only a label stores an empty text, and a repeated label keeps the text of its
        // last row.
        if (after) {
            if (!GetRowString(next, after, &value))
                value = str();
            mStrings[label] = value;
        }
        row = next;
    }
}

char* TStringTable::GetRowString(char* limit, char* from, str* out) {
    char* data = strstr(from, "<Data");
    if (!data) {
        *out = str();
        return nullptr;
    }
    // The cell belongs to a later row. Here *out is left untouched, so AddRows clears the value
    // itself.
    if (limit && data >= limit)
        return nullptr;
    char* open = strchr(data, '>');
    if (!open)
        return nullptr;
    char* close = strchr(open + 1, '<');
    if (!close)
        return nullptr;
    // For <Data>OK</Data>, open is the first '>' and close the '<' of the end tag, so close - open
    // - 1 gives 2 characters.
    std::string cell(open + 1, static_cast<size_t>(close - open - 1));
    // The escapes are decoded inside the cell's own buffer, and the returned length trims what is
    // left over.
    cell.resize(ZvDecodeEscapes(&cell[0], cell.size(), nullptr));
    *out = str(cell.data(), cell.size());
    return close + 1;
}

void TStringTable::MergeFolderStringTables() {
    for (const char* folder : {"user:", "common:"}) {
        str name;
        size_t skip = strlen(folder);
        while (TFile::GetNextFile(str(folder), &name, false)) {
            const char* n = name.c_str();
            // The found name still carries its folder prefix, so "user:strings.xml" is compared
            // from offset 5. A table that fails to merge is passed over and the search goes on.
            if (strncmp(n + skip, "string", 6) == 0 && strstr(n, ".xml"))
                MergeStringTable(name);
        }
    }
}

// Walks the label's text once, copying plain stretches and replacing each %...% pair. "Hi %1%,
// 100%%" with the first argument "Bob" becomes "Hi Bob, 100%". *out is written only on success.
bool TStringTable::Expand(str label, unsigned int count, str* args, const bool* verbatim, str* out) {
    auto it = mStrings.find(label);
    if (it == mStrings.end())
        return false;
    const char* t = it->second.c_str();
    std::string result;
    auto tooLong = [&] {
        if (result.size() <= kMaxExpanded)
            return false;
        WriteDbg("Strings: the text of '%s' expands past %zu bytes", label.c_str(), kMaxExpanded);
        return true;
    };
    while (*t) {
        // Each step adds at most one text, so checking each step bounds what is held.
        if (tooLong())
            return false;
        const char* pct = strchr(t, '%');
        if (!pct) {
            result += t;
            break;
        }
        result.append(t, static_cast<size_t>(pct - t));
        const char* close = strchr(pct + 1, '%');
        if (!close) {
            // An unclosed "%" is plain text.
            result += pct;
            break;
        }
        std::string ref(pct + 1, static_cast<size_t>(close - pct - 1));
        t = close + 1;
        if (ref.empty()) {
            result.push_back('%');
            continue;
        }
        // A reference made only of digits is always an argument number, so a label such as "12"
        // cannot be inserted this way.
        if (ref.find_first_not_of("0123456789") == std::string::npos) {
            // More than 9 digits becomes 0, which the range check below rejects, so the conversion
            // cannot overflow.
            unsigned long n = ref.size() > 9 ? 0 : strtoul(ref.c_str(), nullptr, 10);
            if (n < 1 || n > count || !args)
                return false;
            const str& a = args[n - 1];
            const char* at = a.c_str();
            size_t alen = static_cast<size_t>(a.length());
            // An empty argument also takes this branch, since its first character is the
            // terminator, and adds nothing.
            if ((verbatim && verbatim[n - 1]) || at[0] != '%') {
                result.append(at, alen);
            } else if (alen == 2 && at[1] == '%') {
                result.push_back('%');
            } else if (alen > 2 && at[alen - 1] == '%') {
                // For "%CITY%", alen is 6 and the label is the 4 characters after the first sign.
                auto ref2 = mStrings.find(str(at + 1, alen - 2));
                if (ref2 == mStrings.end())
                    return false;
                result += ref2->second.c_str();
            } else {
                // An argument such as "%5" opens a reference without closing it and fails the
                // whole text; the verbatim flag lets it through.
                return false;
            }
            continue;
        }
        auto other = mStrings.find(str(ref.data(), ref.size()));
        if (other == mStrings.end())
            return false;
        // The text goes straight to the result while t stays in the first one, so its own % signs
        // are not expanded and labels naming each other cannot loop.
        result += other->second.c_str();
    }
    // The check in the loop runs before a piece is added, so the last piece is measured here.
    if (tooLong())
        return false;
    *out = str(result.data(), result.size());
    return true;
}

str TStringTable::GetString(str label, unsigned int count, str* args, const bool* verbatim) {
    str out;
    if (Expand(label, count, args, verbatim, &out))
        return out;
    WriteDbg(" ##### : Missing string for label '%s'", label.c_str());
    return str(kMissing);
}

str TStringTable::GetString(str label, str a1, str a2, str a3, str a4, str a5) {
    // The count is always 5, so %5% is valid even when unset, while %6% fails.
    str args[5] = {a1, a2, a3, a4, a5};
    return GetString(label, 5, args);
}

str TStringTable::GetStringVerbatim(str label, str a1, str a2, str a3, str a4, str a5) {
    str args[5] = {a1, a2, a3, a4, a5};
    const bool verbatim[5] = {true, true, true, true, true};
    return GetString(label, 5, args, verbatim);
}

void TStringTable::GetFlashStrings(std::list<str>& out) {
    // The map is sorted, so labels sharing the prefix lie together and the first one without it
    // ends the walk.
    for (auto it = mStrings.lower_bound(str("FLASH_")); it != mStrings.end(); ++it) {
        if (strncmp(it->first.c_str(), "FLASH_", 6) != 0)
            break;
        out.push_back(it->first);
    }
}
