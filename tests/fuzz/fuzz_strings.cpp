// Fuzz target: the string-table reader on raw bytes (plain or "ZXML"), then expanding every label.
#include "files/TFile.h"
#include "strings/TStringTable.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader must not rely on a terminator after the data.
    std::vector<uint8_t> copy(data, data + size);
    TFile::AddMemoryFile("fuzz/strings.xml", copy.data(), static_cast<unsigned>(copy.size()));
    TStringTable table;
    // Keep the missing-label log quiet.
    FILE* saved = stderr;
    static FILE* null = fopen("/dev/null", "w");
    if (null)
        stderr = null;
    if (table.LoadStringTable("fuzz/strings.xml")) {
        str args[3] = {str("1"), str("%%"), str("%A%")};
        std::list<str> flash;
        table.GetFlashStrings(flash);
        std::vector<str> labels;
        // Expand a few labels made from the input itself.
        for (size_t i = 0; i + 4 <= size && labels.size() < 16; i += 7)
            labels.push_back(str(reinterpret_cast<const char*>(data) + i, 4));
        for (const str& l : flash)
            labels.push_back(l);
        for (const str& l : labels) {
            table.GetString(l, 3, args);
            table.GetString(l, str("x"), str("%A%"));
            table.GetStringVerbatim(l, str("%A%"));
        }
    }
    stderr = saved;
    TFile::AddMemoryFile("fuzz/strings.xml", nullptr, 0);
    return 0;
}
