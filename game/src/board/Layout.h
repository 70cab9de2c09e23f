// Layout: the shape of a board, its record and its "level" file with the grid written as hexadecimal groups.
#pragma once
#include "core/str.h"

#include <cstddef>
#include <cstdint>

class TXmlNode;

// The board grid: [layer][column][row], one signed byte per half-tile cell.
// 0 empty, 1 a tile, 7 an antique place; a tile is stored at its top-left
// cell. Other values travel through files unchanged and are never dealt.
constexpr int kGridLayers = 7;
constexpr int kGridColumns = 38;
constexpr int kGridRows = 16;
typedef signed char LayoutGrid[kGridLayers][kGridColumns][kGridRows];

// A plain record, owned by whoever holds it. Files are read through
// LoadLayout (a fresh record and grid, both untouched on failure) and saved
// only into the per-user folder.
class Layout {
public:
    static constexpr int kCreatorNameSize = 50;
    static constexpr int kLevelTitleSize = 60;
    static constexpr int kLevelDescriptionSize = 1024;
    // The longest file title a player's layout title becomes.
    static constexpr int kFileTitleMax = kLevelTitleSize - 1;

    Layout();
    ~Layout() = default;

    // The file name of a path: after the last "/", then after the first ":".
    static str StripFilename(str path);
    // The one way a typed title becomes a file name: ASCII letters, digits,
    // blanks, '-' and '_' are kept, anything else dropped, outer blanks
    // trimmed, the rest cut to kFileTitleMax. Empty (refused) when nothing,
    // or only "." or "..", is left.
    static str FileTitle(str title);
    // "user:" + FileTitle(title) + ".xml"; empty when the title is refused.
    static str UserLayoutPath(str title);

    // Copies text into one of the fixed text fields (size bytes), cut to fit
    // on a letter boundary and always terminated.
    static void CopyText(char* field, size_t size, str text);

    // Reads the file at path into a fresh record and a zeroed grid and, only
    // when that succeeds, hands both over. False, with layout and grid as
    // they were, when the file is missing or not a layout document.
    static bool LoadLayout(str path, Layout* layout, LayoutGrid grid);

    void ClearData();
    // Sets mName and mPath, then reads the record from the file; false when
    // the file is missing or cannot be parsed (the other fields are kept).
    bool ReadLayout(str path);
    // Reads known elements of node, or of its "level" child, into the record.
    void ReadLayout(TXmlNode* node);
    // The level data into grid. Empty data leaves grid as it is; otherwise
    // every cell is cleared first. A group that is not eight hexadecimal
    // digits, has value 0 or names a cell outside the grid is skipped.
    void UseData(LayoutGrid grid) const;
    // The grid into level data, in the writer's order, with the tile count
    // (positive cells) and the layer count (unchanged for an empty grid).
    void FillInData(const LayoutGrid grid);
    // The record as the text of a layout file.
    str getLevelString() const;
    // Saves the record to a "user:" path through a replace of the whole
    // file. After a successful save the file it was read from is marked
    // deleted, when that is another "user:" file; built-in files are never
    // written. False, with nothing changed, when the path is not a "user:"
    // path or the file cannot be written.
    bool WriteLayout(str path);

    str mName;
    str mPath;
    char mCreatorName[kCreatorNameSize];
    char mLevelTitle[kLevelTitleSize];
    char mLevelDescription[kLevelDescriptionSize];
    int16_t mNumTiles = 0;
    int16_t mNumLayers = 0;
    int16_t mGameDifficulty = 0;
    str mLevelData;
    int32_t mLayoutId = -1;
    int32_t mNumDownloads = 0;
    bool mHasRated = false;
    int32_t mRatingGiven = -1;
    bool mIsDeleted = false;
    double mRating = 0.0;
};
