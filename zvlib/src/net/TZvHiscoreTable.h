// TZvHiscoreTable: a named, ranked list of score rows.
#pragma once
#include "core/str.h"
#include "net/TZvHiscoreRow.h"

#include <vector>

struct TZvHiscoreTable {
    // Local tables never hold more rows than this.
    static const int kMaxRows = 500;

    str mName;
    std::vector<TZvHiscoreRow> mRows;

    int GetRowCount() const { return static_cast<int>(mRows.size()); }
};
