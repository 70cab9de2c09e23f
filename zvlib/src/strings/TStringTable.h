// TStringTable: the labelled texts the player sees, read from spreadsheet-XML tables.
#pragma once
#include "core/str.h"

#include <cstddef>
#include <list>
#include <map>

class TStringTable {
public:
    TStringTable() {}
    ~TStringTable() {}

    // Empties the table, then merges name.
    bool LoadStringTable(str name);
    // Adds the rows of a logical file; a label already present takes the new
    // text. False when the file does not open or its "ZXML" container is
    // damaged; the table is unchanged then.
    bool MergeStringTable(str name);
    // Merges every "string*.xml" file of the per-user, then the machine-wide
    // folder (no sub-folders), so the machine-wide folder wins.
    void MergeFolderStringTables();

    // The label's text with "%N%" arguments, "%%" and "%label%" references
    // expanded (one level). args[0..count-1] are %1%..%count%; an argument
    // that is "%label%" inserts that label's text, "%%" a single %. With
    // verbatim (may be null), verbatim[i] copies args[i] as it stands: use it
    // for text from outside (player names, titles, server text). "#####" and
    // a log line on any failure, a text that would pass 1 MB included.
    str GetString(str label, unsigned int count, str* args, const bool* verbatim = nullptr);
    // Five arguments (%1%..%5%); unused ones are empty texts.
    str GetString(str label, str a1 = str(), str a2 = str(), str a3 = str(), str a4 = str(), str a5 = str());
    // The same with every argument copied as it stands.
    str GetStringVerbatim(str label, str a1 = str(), str a2 = str(), str a3 = str(), str a4 = str(),
                          str a5 = str());

    // Appends every label that begins with "FLASH_", in label order.
    void GetFlashStrings(std::list<str>& out);

    // The cell scanner: the text of the first "<Data" cell at or after from
    // and before limit (null: no limit), into *out. Returns the position
    // behind the cell's text, or null when there is none.
    static char* GetRowString(char* limit, char* from, str* out);

    bool Has(str label) const { return mStrings.count(label) != 0; }
    size_t Count() const { return mStrings.size(); }

private:
    void AddRows(char* text);
    bool Expand(str label, unsigned int count, str* args, const bool* verbatim, str* out);

    std::map<str, str> mStrings;
};
