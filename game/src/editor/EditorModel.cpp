// EditorModel: placement and removal, strokes, clearing, layer moves, the rating, opening and saving.
#include "editor/EditorModel.h"

#include "app/Metric.h"
#include "app/TSettings.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "prefs/TPrefs.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

str EditorModel::gCurrentLayoutPath;

namespace {

bool InGrid(int layer, int column, int row) {
    return layer >= 0 && layer < kGridLayers && column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

bool InPlacementArea(int column, int row) {
    return column >= EditorModel::kAreaFirstColumn && column <= EditorModel::kAreaLastColumn &&
           row >= EditorModel::kAreaFirstRow && row <= EditorModel::kAreaLastRow;
}

bool IsUserPath(const str& path) {
    return strncasecmp(path.c_str(), "user:", 5) == 0;
}

// Two names of one file: the file layer lower-cases new per-user names, so
// "user:A.xml" and "user:a.xml" are the same file.
bool SameFile(const str& a, const str& b) {
    return a.length() && b.length() && TFile::TranslateResource(a, false) == TFile::TranslateResource(b, false);
}

int CountPositive(const signed char* cells, size_t n) {
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        count += cells[i] > 0;
    return count;
}

// The weights of scores 1 to 20 and above, in tenths: the average is then
// exact, so a layout never rates one lower for a rounding error at a whole
// number.
const int kWeightTenths[20] = {0, 4, 8, 12, 18, 26, 30, 35, 40, 45, 60, 75, 80, 85, 90, 85, 93, 100, 105, 150};

}  // namespace

EditorModel::EditorModel() : mBoardRect(12, 72, 905, 584) {
    memset(mGrid, 0, sizeof mGrid);
}

bool EditorModel::IsAdmin() {
    return TPlatform::IsEnabled(str("editor_admin"));
}

int EditorModel::TopLayer() {
    return IsAdmin() ? kAdminTopLayer : kPlayerTopLayer;
}

int EditorModel::GetCell(int layer, int column, int row) const {
    return InGrid(layer, column, row) ? mGrid[layer][column][row] : 0;
}

bool EditorModel::Holds(int layer, int column, int row) const {
    return GetCell(layer, column, row) != 0;
}

bool EditorModel::HoldsTile(int layer, int column, int row) const {
    int v = GetCell(layer, column, row);
    return v == 1 || v == 7;
}

// A tile is 20.5 pixels wide and 28.5 high, and each layer sits 6 pixels
// right and 7 up; doubled, the division stays in integers and truncates alike.
void EditorModel::CalcTileXYFromPoint(const TPoint& point, int& column, int& row) const {
    int dx = point.x - (mBoardRect.left + 6 * mCurrentLayer);
    int dy = point.y - (mBoardRect.top - 7 * mCurrentLayer);
    if (dx < 0 || dy < 0) {
        column = row = -1;
        return;
    }
    column = 2 * dx / 41;
    row = 2 * dy / 57;
}

bool EditorModel::HasFoundation(int layer, int column, int row) const {
    if (layer <= 0)
        return true;
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if (Holds(layer - 1, c, r))
                return true;
    return false;
}

bool EditorModel::CanWePlace(int layer, int column, int row) const {
    if (!HasFoundation(layer, column, row))
        return false;
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if ((c != column || r != row) && Holds(layer, c, r))
                return false;
    return true;
}

bool EditorModel::LayerIsSound(int layer) const {
    if (layer <= 0 || layer >= kGridLayers)
        return true;
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r)
            if (mGrid[layer][c][r] != 0 && !HasFoundation(layer, c, r))
                return false;
    return true;
}

bool EditorModel::IsStructurallySound() const {
    for (int layer = 1; layer < kGridLayers; ++layer)
        if (!LayerIsSound(layer))
            return false;
    return true;
}

bool EditorModel::EvenTiles() const {
    return mNumTiles > 0 && mNumTiles % 2 == 0;
}

void EditorModel::UsePointToToggleTile(const TPoint& point, bool place) {
    if (place && mNumTiles >= kMaxTiles)
        return;
    int column, row;
    CalcTileXYFromPoint(point, column, row);
    if (!IsAdmin() && !InPlacementArea(column, row))
        return;
    if (!InGrid(mCurrentLayer, column, row))
        return;
    if (place)
        PlaceAt(column, row);
    else
        RemoveAt(column, row);
}

void EditorModel::PlaceAt(int column, int row) {
    signed char& cell = mGrid[mCurrentLayer][column][row];
    if (cell != 0) {
        // Marking an antique place is the administrators' tool; a player's
        // click on a tile leaves a tile.
        signed char now = IsAdmin() ? (cell == 7 ? 1 : 7) : 1;
        int change = (now > 0) - (cell > 0);  // only for a value no editor writes
        cell = now;
        if (change != 0) {
            mNumTiles = int16_t(mNumTiles + change);
            UpdateChildren();
        }
        RedrawBoard();
        return;
    }
    if (!CanWePlace(mCurrentLayer, column, row))
        return;
    cell = 1;
    ++mNumTiles;
    PlayEditorSound(kPlaceSound);
    UpdateChildren();
    RedrawBoard();
}

// A tile covers its anchor cell and the cells right of and below it, so the
// tile under a point is anchored at the point's cell or one of the three
// cells up and to the left; the first of them taken is the one.
void EditorModel::RemoveAt(int column, int row) {
    const int candidates[4][2] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
    int c = -1, r = -1;
    for (const auto& d : candidates) {
        if (Holds(mCurrentLayer, column + d[0], row + d[1])) {
            c = column + d[0];
            r = row + d[1];
            break;
        }
    }
    if (c < 0)
        return;
    signed char& cell = mGrid[mCurrentLayer][c][r];
    signed char was = cell;
    cell = 0;
    // Only the tiles of the layer above that could rest on this one are
    // asked, so a layout that came unsound from a file can still be mended.
    for (int uc = c - 1; uc <= c + 1; ++uc)
        for (int ur = r - 1; ur <= r + 1; ++ur)
            if (Holds(mCurrentLayer + 1, uc, ur) && !HasFoundation(mCurrentLayer + 1, uc, ur)) {
                cell = was;
                return;
            }
    if (was > 0)
        --mNumTiles;
    PlayEditorSound(kDeleteSound);
    UpdateChildren();
    RedrawBoard();
}

void EditorModel::StrokeAt(const TPoint& point) {
    CalcTileXYFromPoint(point, mStrokeColumn, mStrokeRow);
    UsePointToToggleTile(point, !(mDeleteMode || mErasing));
}

void EditorModel::BeginStroke(const TPoint& point) {
    mMouseHeld = true;
    StrokeAt(point);
}

void EditorModel::BeginErasingStroke(const TPoint& point) {
    mMouseHeld = true;
    mErasing = true;
    StrokeAt(point);
}

// Acting again inside the same cell would flip an administrator's tile back
// and forth on every move.
void EditorModel::ContinueStroke(const TPoint& point) {
    if (!mMouseHeld)
        return;
    if (point.x < mBoardRect.left || point.x >= mBoardRect.right || point.y < mBoardRect.top ||
        point.y >= mBoardRect.bottom)
        return;
    int column, row;
    CalcTileXYFromPoint(point, column, row);
    if (column == mStrokeColumn && row == mStrokeRow)
        return;
    StrokeAt(point);
}

void EditorModel::EndStroke() {
    mMouseHeld = false;
    mStrokeColumn = mStrokeRow = -1;
}

void EditorModel::EndErasingStroke() {
    EndStroke();
    mErasing = false;
}

void EditorModel::ClearAll() {
    memset(mGrid, 0, sizeof mGrid);
    mCurrentLayer = 0;
    mNumTiles = 0;
    UpdateChildren();
    RedrawBoard();
}

bool EditorModel::ClearLayer() {
    int above = mCurrentLayer + 1;
    if (above < kGridLayers) {
        const signed char* cells = &mGrid[above][0][0];
        if (std::any_of(cells, cells + kGridColumns * kGridRows, [](signed char v) { return v != 0; }))
            return false;
    }
    signed char* layer = &mGrid[mCurrentLayer][0][0];
    mNumTiles = int16_t(mNumTiles - CountPositive(layer, size_t(kGridColumns * kGridRows)));
    memset(layer, 0, size_t(kGridColumns * kGridRows));
    UpdateChildren();
    RedrawBoard();
    return true;
}

void EditorModel::ClearAntiques() {
    for (auto& layer : mGrid)
        for (auto& column : layer)
            for (signed char& v : column)
                if (v == 7)
                    v = 1;
    RedrawBoard();
}

void EditorModel::LayerUp() {
    if (mCurrentLayer < TopLayer())
        ++mCurrentLayer;
    UpdateChildren();
    RedrawBoard();
}

void EditorModel::LayerDown() {
    if (mCurrentLayer > 0)
        --mCurrentLayer;
    UpdateChildren();
    RedrawBoard();
}

// The first tile met from the side the layer moves toward is its outermost
// one that way; a player's move keeps that tile in the placement area.
bool EditorModel::CanMoveLayer(int dx, int dy) const {
    const auto& layer = mGrid[mCurrentLayer];
    if (dy != 0) {
        for (int i = 0; i < kGridRows; ++i) {
            int r = dy < 0 ? i : kGridRows - 1 - i;
            for (int c = 0; c < kGridColumns; ++c)
                if (layer[c][r] != 0)
                    return InPlacementArea(c + dx, r + dy);
        }
        return true;
    }
    for (int i = 0; i < kGridColumns; ++i) {
        int c = dx < 0 ? i : kGridColumns - 1 - i;
        for (int r = 0; r < kGridRows; ++r)
            if (layer[c][r] != 0)
                return InPlacementArea(c + dx, r + dy);
    }
    return true;
}

bool EditorModel::CanMoveLayerUp() const {
    return CanMoveLayer(0, -1);
}

bool EditorModel::CanMoveLayerDown() const {
    return CanMoveLayer(0, 1);
}

bool EditorModel::CanMoveLayerLeft() const {
    return CanMoveLayer(-1, 0);
}

bool EditorModel::CanMoveLayerRight() const {
    return CanMoveLayer(1, 0);
}

bool EditorModel::ShiftTiles(int dx, int dy) {
    auto& layer = mGrid[mCurrentLayer];
    int left = kGridColumns, right = -1, top = kGridRows, bottom = -1;
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r)
            if (layer[c][r] != 0) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    if (right < 0 || left + dx < 0 || right + dx >= kGridColumns || top + dy < 0 || bottom + dy >= kGridRows)
        return false;
    signed char before[kGridColumns][kGridRows];
    memcpy(before, layer, sizeof before);
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            int fromC = c - dx, fromR = r - dy;
            bool inside = fromC >= 0 && fromC < kGridColumns && fromR >= 0 && fromR < kGridRows;
            layer[c][r] = inside ? before[fromC][fromR] : 0;
        }
    return true;
}

bool EditorModel::MoveLayer(int dx, int dy) {
    if (!IsAdmin() && !CanMoveLayer(dx, dy)) {
        PlayEditorSound(kNegativeSound);
        return false;
    }
    if (!ShiftTiles(dx, dy))
        return false;
    // A move changes what the moved layer rests on and what rests on it.
    if (!LayerIsSound(mCurrentLayer) || !LayerIsSound(mCurrentLayer + 1)) {
        ShiftTiles(-dx, -dy);
        PlayEditorSound(kNegativeSound);
        return false;
    }
    RedrawBoard();
    return true;
}

// Tiles beside a tile, every second column, the chain stepping a row up or
// down where the row it follows ends.
int EditorModel::ChainLength(int layer, int column, int row, int step) const {
    int count = 0;
    for (int c = column + step; c >= 0 && c < kGridColumns; c += step) {
        if (HoldsTile(layer, c, row)) {
            ++count;
        } else if (row > 0 && HoldsTile(layer, c, row - 1)) {
            ++count;
            --row;
        } else {
            ++row;
            if (row >= kGridRows || !HoldsTile(layer, c, row))
                break;
            ++count;
        }
    }
    return count;
}

void EditorModel::BlockingScores(ScoreGrid scores) const {
    memset(scores, 0, sizeof(ScoreGrid));
    // From the top down, so the scores of the tiles above are known.
    for (int layer = kGridLayers - 1; layer >= 0; --layer)
        for (int c = 0; c < kGridColumns; ++c)
            for (int r = 0; r < kGridRows; ++r) {
                if (!HoldsTile(layer, c, r))
                    continue;
                int left = ChainLength(layer, c, r, -2);
                int right = ChainLength(layer, c, r, 2);
                int score = 2 * std::min(left, right) + 1;
                if (layer + 1 < kGridLayers)
                    for (int uc = c - 1; uc <= c + 1; ++uc)
                        for (int ur = r - 1; ur <= r + 1; ++ur)
                            if (InGrid(layer + 1, uc, ur))
                                score += scores[layer + 1][uc][ur];
                scores[layer][c][r] = score;
            }
}

int EditorModel::RatingOfScores(const int* scores, int count) {
    if (count <= 0)
        return 1;
    long long tenths = 0;
    for (int i = 0; i < count; ++i)
        tenths += kWeightTenths[std::min(std::max(scores[i], 1), 20) - 1];
    long long rating = tenths / (10LL * count) + 1;
    return int(std::min(rating, 5LL));
}

int EditorModel::CalculateDifficulty() const {
    ScoreGrid scores;
    BlockingScores(scores);
    int list[kGridLayers * kGridColumns * kGridRows];
    int n = 0;
    for (auto& layer : scores)
        for (auto& column : layer)
            for (int s : column)
                if (s > 0)
                    list[n++] = s;
    return RatingOfScores(list, n);
}

bool EditorModel::OpenLayout(str path) {
    Layout layout;
    LayoutGrid grid;
    if (!Layout::LoadLayout(path, &layout, grid))
        return false;
    // Saving a built-in or shipped layout must write a player's file, never
    // mark the shipped one deleted.
    if (!IsUserPath(path)) {
        layout.mPath = str();
        layout.mName = str();
    }
    mLayout = layout;
    memcpy(mGrid, grid, sizeof mGrid);
    // The file's own counts are not trusted: a wrong layer count would put
    // the editor on a layer that does not exist.
    mNumTiles = int16_t(CountPositive(&mGrid[0][0][0], sizeof mGrid));
    mCurrentLayer = 0;
    for (int layer = 1; layer < kGridLayers; ++layer)
        if (CountPositive(&mGrid[layer][0][0], size_t(kGridColumns * kGridRows)) > 0)
            mCurrentLayer = int16_t(layer);
    UpdateChildren();
    RedrawBoard();
    return true;
}

bool EditorModel::SaveLayoutInfo(str title, str description) {
    Layout::CopyText(mLayout.mLevelTitle, sizeof mLayout.mLevelTitle, title);
    Layout::CopyText(mLayout.mLevelDescription, sizeof mLayout.mLevelDescription, description);
    return InfoSpecified();
}

bool EditorModel::InfoSpecified() const {
    return mLayout.mLevelTitle[0] != 0 && mLayout.mLevelDescription[0] != 0;
}

str EditorModel::GetLayoutTitle() const {
    return str(mLayout.mLevelTitle);
}

str EditorModel::GetLayoutDescription() const {
    return str(mLayout.mLevelDescription);
}

// The name is the one SaveLayout writes, so a layout found here is the one a
// save would replace.
bool EditorModel::FileExists() const {
    str path = Layout::UserLayoutPath(GetLayoutTitle());
    if (!path.length() || SameFile(path, mLayout.mPath) || !TFile::Exists(path))
        return false;
    Layout other;
    LayoutGrid unused;
    // A file of that name that does not read is still in the way.
    if (!Layout::LoadLayout(path, &other, unused))
        return true;
    return !other.mIsDeleted;
}

bool EditorModel::SaveLayout() {
    str path = Layout::UserLayoutPath(GetLayoutTitle());
    if (!path.length())
        return false;
    Layout before = mLayout;
    TSettings* settings = TSettings::GetInstance();
    str creator = settings ? settings->GetUserName(settings->GetCurrentUser()) : str();
    Layout::CopyText(mLayout.mCreatorName, sizeof mLayout.mCreatorName, creator);
    mLayout.mGameDifficulty = int16_t(CalculateDifficulty());
    // An edited copy of a shared layout is the player's own, not yet shared.
    mLayout.mLayoutId = -1;
    mLayout.mNumDownloads = 0;
    mLayout.mHasRated = false;
    mLayout.mRatingGiven = -1;
    mLayout.mRating = 0.0;
    mLayout.mIsDeleted = false;
    if (!WriteLayout(path)) {
        mLayout = before;
        return false;
    }
    if (Metric::IsStoring() && settings && settings->mPrefs) {
        int user = settings->GetCurrentUser();
        int created = settings->mPrefs->GetInt(str("metric_patternscreated"), 0, user);
        settings->mPrefs->SetInt(str("metric_patternscreated"), created + 1, user, true);
    }
    TGame::gCurrentLayoutName = path;
    gCurrentLayoutPath = path;
    return true;
}

bool EditorModel::WriteLayout(str path) {
    mLayout.FillInData(mGrid);
    return mLayout.WriteLayout(path);
}

void EditorModel::SetCurrentLayout() {
    TGame::gCurrentLayoutName = gCurrentLayoutPath;
}

void EditorModel::SaveEditorMetric(int action) {
    if (Metric::IsStoring())
        Metric::ForEditorAction(action).WriteMetric();
}
