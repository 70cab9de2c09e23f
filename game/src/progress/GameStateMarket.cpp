// GameState: the layout market's lists of hidden layouts and of layouts not to download again.
#include "progress/GameState.h"

#include <cstring>

namespace {

// Visits each entry's text as the lists have always been read: while a
// comma remains, one character (the entry's leading comma) is dropped and
// the entry runs to the next comma, which is dropped with it.
template <typename Visit>
void ForEachEntry(const str& list, Visit visit) {
    const char* p = list.c_str();
    while (strchr(p, ',')) {
        ++p;
        const char* end = strchr(p, ',');
        if (!end)
            end = p + strlen(p);
        visit(p, end);
        p = *end ? end + 1 : end;
    }
}

bool IsEntryOf(const char* begin, const char* end, int id) {
    return str(begin, (unsigned long)(end - begin)).to_int() == id;
}

bool Lists(const str& list, int id) {
    bool found = false;
    ForEachEntry(list, [&](const char* begin, const char* end) { found = found || IsEntryOf(begin, end, id); });
    return found;
}

// Appended piece by piece: a formatted whole would be cut at 4,095 bytes.
void Add(str& list, int id) {
    if (Lists(list, id))
        return;
    list += str::getFormatted(",%d,", id);
}

// Every entry of the id goes, so a list stored with it twice no longer
// lists it; the other entries stay as they were written.
void Remove(str& list, int id) {
    if (!Lists(list, id))
        return;
    str kept;
    ForEachEntry(list, [&](const char* begin, const char* end) {
        if (IsEntryOf(begin, end, id))
            return;
        kept += ",";
        kept.append(begin, (unsigned long)(end - begin));
        kept += ",";
    });
    list = kept;
}

}  // namespace

void GameState::AddLayoutToNoShow(int id) { Add(mNoShowList, id); }
void GameState::RemoveLayoutFromNoShow(int id) { Remove(mNoShowList, id); }
bool GameState::IsLayoutNoShow(int id) const { return Lists(mNoShowList, id); }
void GameState::AddLayoutToNoDownload(int id) { Add(mNoDownloadList, id); }
void GameState::RemoveLayoutFromNoDownload(int id) { Remove(mNoDownloadList, id); }
bool GameState::IsLayoutNoDownload(int id) const { return Lists(mNoDownloadList, id); }
