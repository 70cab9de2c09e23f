// The board's free list (every live tile's free-tile test) on the largest built-in layout beside a board with every layer full, and beside a walk over every cell.
#include "BoardBenchSupport.h"

#include "board/TTile.h"
#include "board/TTileManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The engine on the headless host over the built assets, and the two boards.
struct TBoards {
    std::unique_ptr<TTileManager> largest;  // the built-in layout with the most tiles
    std::unique_ptr<TTileManager> full;     // every layer full: 7 x 19 x 8 tiles
    std::string largestName;
    bool ok = false;

    TBoards() {
        if (!boardbench::Host())
            return;
        LayoutGrid best;
        if (boardbench::LargestLayout(best, &largestName) == 0)
            return;
        // Boards without a screen: their tiles are windows without a parent.
        largest.reset(new TTileManager(nullptr));
        for (short l = 0; l < kGridLayers; ++l)
            for (short c = 0; c < kGridColumns; ++c)
                for (short r = 0; r < kGridRows; ++r)
                    if (best[l][c][r] == 1 || best[l][c][r] == 7)
                        largest->AddTile(l, c, r, 1, 0);
        full.reset(new TTileManager(nullptr));
        for (short l = 0; l < kGridLayers; ++l)
            for (short c = 0; c < kGridColumns - 1; c += 2)
                for (short r = 0; r < kGridRows; r += 2)
                    full->AddTile(l, c, r, 1, 0);
        ok = largest->mTilesLeft > 0 && full->mTilesLeft == 1064;
    }
};

TBoards& Boards() {
    static TBoards boards;
    return boards;
}

int FreeList(const TTileManager& board) {
    int free = 0;
    for (const TTile* tile : board.GetTiles())
        free += !tile->mRemoved && board.IsSlotClear(tile->mLayer, tile->mColumn, tile->mRow);
    return free;
}

// The same answer found by visiting every cell of the grid.
int FreeListByCells(const TTileManager& board) {
    int free = 0;
    for (short l = 0; l < kGridLayers; ++l)
        for (short c = 0; c < kGridColumns; ++c)
            for (short r = 0; r < kGridRows; ++r)
                free += board.IsLive(l, c, r) && board.IsSlotClear(l, c, r);
    return free;
}

void Run(benchmark::State& state, int (*list)(const TTileManager&)) {
    TBoards& b = Boards();
    if (!b.ok) {
        state.SkipWithError("the built assets are missing (build the assets target)");
        return;
    }
    const TTileManager& board = state.range(0) ? *b.full : *b.largest;
    int free = 0;
    for (auto _ : state) {
        free = list(board);
        benchmark::DoNotOptimize(free);
    }
    state.counters["tiles"] = board.mTilesLeft;
    state.counters["free"] = free;
    if (!state.range(0))
        state.SetLabel(b.largestName);
}

// Arg 0: the largest built-in layout; arg 1: every layer full.
void BM_Board_FreeList(benchmark::State& state) {
    Run(state, &FreeList);
}
BENCHMARK(BM_Board_FreeList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Board_FreeListByCells(benchmark::State& state) {
    Run(state, &FreeListByCells);
}
BENCHMARK(BM_Board_FreeListByCells)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
