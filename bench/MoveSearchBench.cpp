// The loss test after a pair (a pair, else a run, searched) on the largest built-in layout beside a board with every layer full, and beside the same search rescanning the grid for every candidate.
#include "BoardBenchSupport.h"

#include "board/Deck.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "progress/RandomSeed.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Faces that leave no move on a board whose free tiles lie at its edges:
// consecutive tiles of the grid order step 37 suits on (of 77, coprime), so
// tiles that touch, or that one tile's going frees, never share a family.
Tile FewMovesFace(int k) {
    return Tile(1 + (k * 37) % 77, (k / 77) % 4);
}

struct TBoards {
    std::unique_ptr<TTileManager> boards[3];
    std::string largestName;
    bool ok = false;

    TBoards() {
        if (!boardbench::Host())
            return;
        LayoutGrid best;
        int most = boardbench::LargestLayout(best, &largestName);
        if (most == 0)
            return;
        // 0: the largest layout with few moves; 1: every layer full with few
        // moves; 2: the largest layout dealt as classic play deals it.
        for (auto& board : boards)
            board.reset(new TTileManager(nullptr));
        int k = 0;
        for (short l = 0; l < kGridLayers; ++l)
            for (short c = 0; c < kGridColumns; ++c)
                for (short r = 0; r < kGridRows; ++r)
                    if (best[l][c][r] == 1 || best[l][c][r] == 7) {
                        Tile face = FewMovesFace(k++);
                        boards[0]->AddTile(l, c, r, face.suit, face.index);
                    }
        k = 0;
        for (short l = 0; l < kGridLayers; ++l)
            for (short c = 0; c < kGridColumns - 1; c += 2)
                for (short r = 0; r < kGridRows; r += 2) {
                    Tile face = FewMovesFace(k++);
                    boards[1]->AddTile(l, c, r, face.suit, face.index);
                }
        RandomSeed::Scope seed(20u);
        Deck deck;
        if (!deck.CreateDeck(most, 0, nullptr, 0))
            return;
        deck.CreateRandomList();
        for (short l = 0; l < kGridLayers; ++l)
            for (short c = 0; c < kGridColumns; ++c)
                for (short r = 0; r < kGridRows; ++r)
                    if (best[l][c][r] == 1 || best[l][c][r] == 7) {
                        Tile face = deck.GetTileFromDeck();
                        boards[2]->AddTile(l, c, r, face.suit, face.index);
                    }
        ok = boards[0]->mTilesLeft == most && boards[1]->mTilesLeft == 1064 && boards[2]->mTilesLeft == most;
    }
};

TBoards& Boards() {
    static TBoards boards;
    return boards;
}

bool Indexed(TTileManager& board) {
    return board.LossConditionExists();
}

// The same test finding each tile by a scan of the whole grid.
bool Crowded(const TTileManager& board, const TTile* tile) {
    return Suit::IsAntiqueTile(tile->mSuit) && board.IsMoreThanTwo(tile);
}

bool Rescanning(TTileManager& board) {
    std::vector<TTile*> free;
    for (TTile* tile : board.GetTiles())
        if (tile->AmIClear())
            free.push_back(tile);
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (free[i]->mSuit == free[j]->mSuit && free[i]->mIndex == free[j]->mIndex && !Crowded(board, free[i]))
                return false;
    for (TTile* p : free) {
        p->mRemoved = true;
        TTile* partner = Crowded(board, p) ? nullptr : board.GetMatchingTile(p->mSuit, p->mIndex);
        p->mRemoved = false;
        if (partner)
            return false;
    }
    for (TTile* p : free) {
        bool antique = Suit::IsAntiqueTile(p->mSuit);
        int needed = 3;
        if (antique) {
            needed = 0;
            for (const TTile* t : board.GetTiles())
                needed += !t->mRemoved && t->mSuit == p->mSuit && t->mIndex == p->mIndex;
            if (needed == 1)
                continue;
        }
        TTile* found[4] = {};
        int count = 0;
        for (TTile* last = p; last && count < needed && count < 4;) {
            found[count++] = last;
            last->mRemoved = true;
            last = count < needed ? (antique ? board.GetMatchingTile(p->mSuit, p->mIndex) : board.GetMatchingTile(p->mSuit))
                                  : nullptr;
        }
        for (int i = 0; i < count; ++i)
            found[i]->mRemoved = false;
        if (count >= needed)
            return false;
    }
    return true;
}

void Run(benchmark::State& state, bool (*lossTest)(TTileManager&)) {
    TBoards& b = Boards();
    if (!b.ok) {
        state.SkipWithError("the built assets are missing (build the assets target)");
        return;
    }
    TTileManager& board = *b.boards[state.range(0)];
    bool loss = false;
    for (auto _ : state) {
        loss = lossTest(board);
        benchmark::DoNotOptimize(loss);
    }
    state.counters["tiles"] = board.mTilesLeft;
    state.counters["loss"] = loss;
    if (state.range(0) != 1)
        state.SetLabel(b.largestName + (state.range(0) ? ", dealt" : ", few moves"));
}

// Arg 0: the largest built-in layout with few moves; 1: every layer full
// (1,064 tiles) with few moves; 2: the largest layout dealt by the deck.
void BM_MoveSearch_LossTest(benchmark::State& state) {
    Run(state, &Indexed);
}
BENCHMARK(BM_MoveSearch_LossTest)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MoveSearch_LossTestRescanning(benchmark::State& state) {
    Run(state, &Rescanning);
}
BENCHMARK(BM_MoveSearch_LossTestRescanning)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
