// Moving pieces between the display case and the collection slots, and taking them out again.
#include "ProgressTestSupport.h"
#include "TilePrint.h"

#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// Runs tables of piece moves against a GameState and compares where the pieces lie afterwards.
// Each table row pairs a callback with the expected contents of six watched places, and RunMoves
// restores the same arrangement before every row, so rows do not build on each other. The moves go
// through the GameState's place and remove calls, while the expected result is read straight from
// the slot arrays. The last test uses no table: it captures stderr to check what removing a piece
// logs.
const Tile A(83, 3), B(81, 1), C(90, 0), D(112, 1), E(100, 3);

// Case slots 0..2, then collection slots 0, 1 and 10 (10 are owned).
std::vector<Tile> Places(const GameState& g) {
    // The rows below are written in this order, so {C, B, _, A, _, D} means C in case slot 0 and A
    // in collection slot 0. Both sides are plain vectors of Tile, so reordering this list compiles
    // and silently changes the meaning of every row.
    return {g.mDisplayCase->mSlots[0], g.mDisplayCase->mSlots[1], g.mDisplayCase->mSlots[2],
            g.mCollectionSlots[0],     g.mCollectionSlots[1],     g.mCollectionSlots[10]};
}

// A and B in the case, C in the first collection slot, D in a slot not owned.
void Arrange(GameState& g) {
    // Wiping the whole case also removes a piece that the previous row left outside the three
    // watched case slots.
    g.mDisplayCase->ClearCase();
    // Runs over the whole array rather than the owned part, so slot 10 is reset as well.
    for (Tile& slot : g.mCollectionSlots)
        slot = Tile();
    g.mDisplayCase->mSlots[0] = A;
    g.mDisplayCase->mSlots[1] = B;
    g.mCollectionSlots[0] = C;
    // With ten slots owned, indexes 0 to 9 count as owned and 10 is the first that does not. D is
    // expected to stay here in every row.
    g.mCollectionSlots[10] = D;
}

// Failure text with the suit before the index, as in Tile's constructor: A and B print as "(83,3)
// (81,1) ".
std::string Describe(const std::vector<Tile>& places) {
    std::string s;
    for (const Tile& t : places)
        s += "(" + std::to_string(t.suit) + "," + std::to_string(t.index) + ") ";
    return s;
}

// One table row. The callback takes the whole GameState, so a row can also prepare something of
// its own before the call it tests, as the row with a piece in two slots does.
struct Move {
    const char* what;
    std::function<void(GameState&)> move;
    std::vector<Tile> after;
};

void RunMoves(const std::vector<Move>& moves) {
    RunProgress([&] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        // The rows treat slot 1 as owned and slot 10 as not owned. With another count their
        // expected results would make no sense, so the assertion leaves the lambda before the
        // first move.
        ASSERT_EQ(g.mSlotsPurchased, 10);
        for (const Move& m : moves) {
            Arrange(g);
            m.move(g);
            // EXPECT rather than ASSERT: a failing row is reported with its name and the six
            // places, and the rows after it still run from a fresh arrangement.
            EXPECT_EQ(Places(g), m.after) << m.what << ": " << Describe(Places(g));
        }
    });
}

const Tile _;  // empty

}  // namespace

// A drop exchanges two places and closes no gaps: A dropped on empty slot 2 leaves slot 0 empty.
// The exchange also crosses areas: C dropped on B puts B into collection slot 0, where C came
// from. Refused drops must leave all six places as they were. Index 115 is one past the last case
// slot.
TEST(CollectionMoves, DropOnTheCaseSwapsWithTheSlotDroppedOn) {
    RunMoves({
        {"case piece on an empty case slot", [](GameState& g) { g.PlaceTileInGallery(A, 2); }, {_, B, A, C, _, D}},
        {"case piece on another", [](GameState& g) { g.PlaceTileInGallery(A, 1); }, {B, A, _, C, _, D}},
        {"case piece on itself", [](GameState& g) { g.PlaceTileInGallery(A, 0); }, {A, B, _, C, _, D}},
        {"slot piece on an empty case slot", [](GameState& g) { g.PlaceTileInGallery(C, 2); }, {A, B, C, _, _, D}},
        {"slot piece on a case piece", [](GameState& g) { g.PlaceTileInGallery(C, 1); }, {A, C, _, B, _, D}},
        {"piece in a slot not owned", [](GameState& g) { g.PlaceTileInGallery(D, 2); }, {A, B, _, C, _, D}},
        {"piece held nowhere", [](GameState& g) { g.PlaceTileInGallery(E, 2); }, {A, B, _, C, _, D}},
        {"the empty tile", [](GameState& g) { g.PlaceTileInGallery(Tile(), 0); }, {A, B, _, C, _, D}},
        {"past the case", [](GameState& g) { g.PlaceTileInGallery(A, 115); }, {A, B, _, C, _, D}},
        {"before the case", [](GameState& g) { g.PlaceTileInGallery(A, -1); }, {A, B, _, C, _, D}},
    });
}

// The same exchange in the other direction: A dropped on C sends C to case slot 0. Slot 10 exists
// in the array, yet it refuses a drop while only ten are owned, and D cannot be picked up from it
// either.
TEST(CollectionMoves, DropOnAnOwnedSlotSwapsWithTheSlotDroppedOn) {
    RunMoves({
        {"slot piece on an empty slot", [](GameState& g) { g.PlaceTileInCollection(C, 1); }, {A, B, _, _, C, D}},
        {"case piece on an empty slot", [](GameState& g) { g.PlaceTileInCollection(A, 1); }, {_, B, _, C, A, D}},
        {"case piece on a slot piece", [](GameState& g) { g.PlaceTileInCollection(A, 0); }, {C, B, _, A, _, D}},
        // A piece dropped on a slot not bought would no longer be owned.
        {"case piece on a slot not owned", [](GameState& g) { g.PlaceTileInCollection(A, 10); }, {A, B, _, C, _, D}},
        {"slot piece past the slots", [](GameState& g) { g.PlaceTileInCollection(C, 25); }, {A, B, _, C, _, D}},
        {"piece in a slot not owned", [](GameState& g) { g.PlaceTileInCollection(D, 1); }, {A, B, _, C, _, D}},
        {"piece held nowhere", [](GameState& g) { g.PlaceTileInCollection(E, 1); }, {A, B, _, C, _, D}},
        {"the empty tile", [](GameState& g) { g.PlaceTileInCollection(Tile(), 0); }, {A, B, _, C, _, D}},
    });
}

// Each call searches its own area only, so asking the case for C or the slots for A changes
// nothing.
TEST(CollectionMoves, RemovingEmptiesTheFirstPlaceHoldingThePiece) {
    RunMoves({
        {"case piece from the case", [](GameState& g) { g.RemoveTileFromGallery(B); }, {A, _, _, C, _, D}},
        {"slot piece from the case", [](GameState& g) { g.RemoveTileFromGallery(C); }, {A, B, _, C, _, D}},
        {"slot piece from the slots", [](GameState& g) { g.RemoveTileFromCollection(C); }, {A, B, _, _, _, D}},
        {"case piece from the slots", [](GameState& g) { g.RemoveTileFromCollection(A); }, {A, B, _, C, _, D}},
        {"piece in a slot not owned", [](GameState& g) { g.RemoveTileFromCollection(D); }, {A, B, _, C, _, D}},
        {"a piece in two slots",
         [](GameState& g) {
             // Adds a second C behind the one in slot 0. Afterwards slot 0 is empty and slot 1
             // still holds C, so one call takes out a single copy, the one with the lowest index.
             g.mCollectionSlots[1] = C;
             g.RemoveTileFromCollection(C);
         },
         {A, B, _, _, C, D}},
        {"the empty tile", [](GameState& g) { g.RemoveTileFromGallery(Tile()); g.RemoveTileFromCollection(Tile()); },
         {A, B, _, C, _, D}},
    });
}

TEST(CollectionMoves, RemovingWritesADiagnosticLine) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        // Starts after the GameState is built, so output from its construction stays out of the
        // text. The capture has to be ended by GetCapturedStderr before another one can begin.
        testing::internal::CaptureStderr();
        // The test puts neither piece anywhere first, so the lines are expected from the calls
        // themselves and not from finding a piece.
        g.RemoveTileFromGallery(A);
        g.RemoveTileFromCollection(C);
        std::string log = testing::internal::GetCapturedStderr();
        // Searches instead of comparing the whole text, so other output may surround the line. The
        // newline is part of the search, which pins the end of the line right after the
        // coordinates.
        EXPECT_NE(log.find("GAMESTATE: REMOVING TILE FROM GALLERY (83,3)\n"), std::string::npos) << log;
        EXPECT_NE(log.find("GAMESTATE: REMOVING TILE FROM COLLECTION (90,0)\n"), std::string::npos) << log;
    });
}
