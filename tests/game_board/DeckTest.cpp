// The deck: which faces each game mode deals, the shuffled dealing list and taking tiles from it, and boards it refuses.
#include "HeadlessEngine.h"
#include "TilePrint.h"

#include "app/TSettings.h"
#include "board/Deck.h"
#include "board/Suit.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kClassic = TSettings::kModeClassic;
const int kAdventure = TSettings::kModeAdventure;
const int kSpeed = TSettings::kModeSpeed;
const int kEditor = TSettings::kModeEditor;

// These families are dealt in the paired modes only once 24 days are won. They account for 53
// faces, the difference between the 163 faces that can be dealt before that and the 216 after it.
const std::set<int> kLateFamilies = {5, 13, 17, 19, 23, 24, 27, 29, 30, 31, 32, 33, 38, 49};

// The engine, the tables and a record without a profile.
void WithProgress(const std::function<void(GameState&)>& body) {
    zvtest::RunHeadlessEngine({{"strings.xml", zvtest::StringSheet({})}}, [&](TPlatform*) {
        // The tables are created before the record, and the inner block ends the record's life
        // before DeleteGameState runs. Keep that nesting when adding state here.
        GameState::CreateGameTables();
        {
            GameState g(nullptr);
            body(g);
        }
        GameState::DeleteGameState();
    });
}

typedef std::map<std::pair<int, int>, int> Counts;

// Copies the list in its dealt order without taking anything. Comparing two results therefore
// compares the order too, while CountsOf ignores it.
std::vector<Tile> ListOf(const Deck& deck) {
    std::vector<Tile> tiles;
    for (int i = 0; i < deck.GetNumTiles(); ++i)
        tiles.push_back(deck.GetTile(i));
    return tiles;
}

// Keys are (suit, index) pairs, so the size of the result is the number of different faces and the
// values are their copies.
Counts CountsOf(const std::vector<Tile>& tiles) {
    Counts counts;
    for (const Tile& t : tiles)
        ++counts[{t.suit, t.index}];
    return counts;
}

// A deck for the mode, turned into its list.
std::vector<Tile> Dealt(int cells, int mode, const GameState* state, int location = 0) {
    // A refused board fails the expectation but does not stop the helper. The caller then gets an
    // empty list, since a refusal leaves the deck empty.
    Deck deck;
    EXPECT_TRUE(deck.CreateDeck(cells, mode, state, location)) << cells << " cells in mode " << mode;
    deck.CreateRandomList();
    return ListOf(deck);
}

// What is wrong with the ordinary faces of a deck: each comes in pairs, and
// the families present are whole and add up to `wanted` faces; families
// 45 and 46 never come, nor the late ones while they are closed.
std::string OrdinaryProblem(const Counts& ordinary, int wanted, bool lateOpen) {
    // Returns the first problem as text and an empty string when there is none, so that callers
    // compare with "" and a failure prints its reason. This map counts different faces in each
    // family, not tiles.
    std::map<int, int> facesOf;
    for (const auto& face : ordinary) {
        int suit = face.first.first;
        // Two or four copies both pass, since a face may get more than one pair. A negative odd
        // count fails as well, because -1 % 2 is -1 and not zero.
        if (face.second % 2)
            return "face (" + std::to_string(suit) + "," + std::to_string(face.first.second) + ") comes " +
                   std::to_string(face.second) + " times";
        if (suit == 45 || suit == 46)
            return "family " + std::to_string(suit) + " is dealt";
        if (!lateOpen && kLateFamilies.count(suit))
            return "late family " + std::to_string(suit) + " is dealt";
        ++facesOf[suit];
    }
    int sum = 0;
    for (const auto& family : facesOf) {
        // Only families with at least one face in the deck are in the map, so an absent family is
        // fine but a partly dealt one is not.
        if (family.second != Suit::mSuitSizes[family.first])
            return "family " + std::to_string(family.first) + " is not whole";
        sum += family.second;
    }
    // The sum is in faces and not in tiles. For 144 cells 58 faces are wanted; one pair of each
    // makes 116 tiles, so some faces must come in further pairs.
    if (sum != wanted)
        return "families add up to " + std::to_string(sum) + ", not " + std::to_string(wanted);
    return std::string();
}

// Suit 0 and everything from 78 up fall outside. Those are sorted into gifts or pieces by the
// caller.
bool IsOrdinary(int suit) {
    return suit >= 1 && suit <= 77;
}

}  // namespace

TEST(DeckComposition, EachModeDealsItsFacesForItsCells) {
    WithProgress([](GameState& g) {
        // The beaten column is the number of days already won, so "adventure day 10" has 9 there.
        // The copies and gift columns are tile counts, and 0 means that none are dealt.
        struct Case {
            const char* what;
            int mode;
            bool tutorialSeen;
            int beaten, speedPlayed, location, cells;
            // Ordinary cells are rounded up to an even number because faces come in pairs. On
            // adventure day 14, 101 cells lose 4 antiques and 2 gifts, the remaining 95 become 96
            // tiles, and the list holds 102.
            int tiles;           // in the list
            int ordinaryCells;   // cells left for the families
            int firstCopies, secondCopies, giftTiles;
            bool speedPiece;
        } cases[] = {
            {"classic, no cells", kClassic, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
            {"classic, 1 cell", kClassic, true, 0, 0, 0, 1, 2, 1, 0, 0, 0, false},
            {"classic, 7 cells", kClassic, true, 0, 0, 0, 7, 8, 7, 0, 0, 0, false},
            {"classic, 144 cells", kClassic, true, 0, 0, 0, 144, 144, 144, 0, 0, 0, false},
            {"classic, 24 days won", kClassic, true, 24, 0, 0, 144, 144, 144, 0, 0, 0, false},
            {"editor, 23 days won", kEditor, true, 23, 0, 0, 145, 146, 145, 0, 0, 0, false},
            {"adventure day 1", kAdventure, true, 0, 0, 0, 36, 36, 34, 2, 0, 0, false},
            {"adventure day 10", kAdventure, true, 9, 3, 1, 144, 144, 138, 2, 2, 2, false},
            {"adventure day 14", kAdventure, true, 13, 4, 2, 101, 102, 95, 4, 0, 2, false},
            {"adventure day 31", kAdventure, true, 30, 9, 6, 144, 144, 134, 4, 4, 2, false},
            // Fifteen fixed faces, three and four of them in sets, leave an odd
            // count; the dealing places the fixed ones alone.
            {"tutorial level", kAdventure, false, 0, 0, 0, 48, 49, 33, 0, 0, 0, false},
            {"speed, after an odd round", kSpeed, true, 6, 1, 0, 40, 40, 0, 0, 0, 0, true},
            {"speed, after an even round", kSpeed, true, 9, 2, 0, 40, 40, 0, 0, 0, 0, false},
        };
        // Thirteen of these are ordinary faces and the two of suit 126 are pieces. With 48 cells
        // that leaves 33 for families, which become 34 tiles, and 34 plus 15 gives the 49 in the
        // table.
        const Tile kTutorialFaces[] = {{75, 0}, {75, 0}, {63, 0}, {63, 0}, {58, 0}, {58, 0}, {58, 0}, {36, 0},
                                       {36, 1}, {36, 2}, {36, 3}, {73, 0}, {73, 0}, {126, 0}, {126, 0}};
        for (const Case& c : cases) {
            // The record is shared by all cases, so every field that varies is set again before
            // dealing. Otherwise a case would inherit the progress of the one before it.
            g.mTutorialSeen = c.tutorialSeen;
            g.mNumberBeaten = c.beaten;
            g.mSpeedLevelsPlayed = c.speedPlayed;
            for (uint32_t seed : {1u, 2u, 3u}) {
                // The seed holds for this pass of the loop, which makes a failure repeatable from
                // the seed in its message.
                RandomSeed::Scope fixed(seed);
                std::vector<Tile> tiles = Dealt(c.cells, c.mode, &g, c.location);
                std::string what = std::string(c.what) + ", seed " + std::to_string(seed);
                EXPECT_EQ(int(tiles.size()), c.tiles) << what;

                Counts ordinary, pieces;
                int gifts = 0;
                for (const Tile& t : tiles) {
                    // The order of the tests splits the deck into three groups: ordinary faces,
                    // gift tiles, and whatever remains as pieces. The gifts are only counted,
                    // since their faces do not matter here.
                    if (IsOrdinary(t.suit))
                        ++ordinary[{t.suit, t.index}];
                    else if (Suit::IsJarvoTile(t.suit))
                        ++gifts;
                    else
                        ++pieces[{t.suit, t.index}];
                }
                EXPECT_EQ(gifts, c.giftTiles) << what;

                if (c.mode == kSpeed) {
                    // Speed mode deals single faces, so the number of different faces must equal
                    // the number of tiles. The pair and family checks further down do not apply,
                    // hence the continue below.
                    EXPECT_EQ(CountsOf(tiles).size(), tiles.size()) << what << ": a face comes twice";
                    Counts expected;
                    if (c.speedPiece)
                        expected[{128, 0}] = 1;
                    // Whole maps are compared, so an unexpected piece fails as surely as a missing
                    // one. When the round brings no piece, the expected map is empty.
                    EXPECT_EQ(pieces, expected) << what;
                    continue;
                }
                if (!c.tutorialSeen) {
                    // The fixed faces are taken out of the counts first, so that the remainder can
                    // be held to the usual rule. Suit 58 alone has three fixed copies, which would
                    // fail the pair check if left in.
                    for (const Tile& t : kTutorialFaces) {
                        if (IsOrdinary(t.suit))
                            --ordinary[{t.suit, t.index}];
                        else
                            --pieces[{t.suit, t.index}];
                    }
                    for (const auto& p : pieces)
                        EXPECT_EQ(p.second, 0) << what;
                    // Zero entries must go, because OrdinaryProblem counts map entries as faces
                    // present and would see an incomplete family. A fixed face that was not dealt
                    // stays behind at -1 and is reported as odd.
                    for (auto it = ordinary.begin(); it != ordinary.end();)
                        it = it->second == 0 ? ordinary.erase(it) : std::next(it);
                } else {
                    // The day's antiques: distinct pieces of the location,
                    // in the copies of the days won.
                    int count = 0;
                    const Tile* list = GameState::GetAntiqueList(c.location, &count);
                    // Multisets, because both antiques can have the same number of copies. Day 31
                    // expects {4, 4}, which a plain set would reduce to a single 4.
                    std::multiset<int> copies, expected;
                    for (const auto& p : pieces) {
                        bool inList = false;
                        for (int i = 0; i < count; ++i)
                            inList = inList || list[i] == Tile(p.first.first, p.first.second);
                        EXPECT_TRUE(inList) << what << ": (" << p.first.first << "," << p.first.second << ")";
                        copies.insert(p.second);
                    }
                    // A zero in the table means no such antique, so it adds nothing to the
                    // expected copies.
                    for (int n : {c.firstCopies, c.secondCopies}) {
                        if (n)
                            expected.insert(n);
                    }
                    EXPECT_EQ(copies, expected) << what;
                }
                // The formula is two fifths of the cells, rounded up: 34 cells want 72 / 5 = 14
                // faces, 1 cell wants 1, and 0 cells want 0. Late families open at 24 wins, which
                // the cases for 23 and 24 days won bracket.
                EXPECT_EQ(OrdinaryProblem(ordinary, (2 * c.ordinaryCells + 4) / 5, c.beaten >= 24), "") << what;
            }
        }
    });
}

TEST(DeckComposition, OwnedAntiquesAreNotDealtAndTheSecondDiffersFromTheFirst) {
    WithProgress([](GameState& g) {
        g.mTutorialSeen = true;
        g.mNumberBeaten = 30;
        const Tile* attic = GameState::mGrammasAtticTiles;
        // Storing six of the attic's eight pieces leaves only entries 6 and 7 to deal. StoreTile
        // takes the index before the suit, the reverse of the order in Tile.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(g.mDisplayCase->StoreTile(attic[i].index, attic[i].suit));
        for (uint32_t seed = 0; seed < 50; ++seed) {
            RandomSeed::Scope fixed(seed);
            Counts pieces;
            for (const Tile& t : Dealt(100, kAdventure, &g, 0)) {
                if (Suit::IsAntiqueTile(t.suit))
                    ++pieces[{t.suit, t.index}];
            }
            // With two pieces left, both must come under every seed, four copies each after 30
            // days won. Comparing the whole map also shows that no owned piece slips in and that
            // the second is never the first again.
            EXPECT_EQ(pieces, Counts({{{attic[6].suit, attic[6].index}, 4}, {{attic[7].suit, attic[7].index}, 4}}))
                << "seed " << seed;
        }
        // One piece left: the first comes, the second is not dealt.
        ASSERT_TRUE(g.mDisplayCase->StoreTile(attic[6].index, attic[6].suit));
        Deck deck;
        ASSERT_TRUE(deck.CreateDeck(100, kAdventure, &g, 0));
        deck.CreateRandomList();
        // The four copies are those of the first antique alone. The cells that the second would
        // have taken go to ordinary faces, so the list still has 100 tiles.
        EXPECT_EQ(deck.GetNumberOfAntiques(), 4);
        EXPECT_EQ(deck.GetNumTiles(), 100);
        // Past the last location there are no antiques at all.
        ASSERT_TRUE(deck.CreateDeck(100, kAdventure, &g, 7));
        deck.CreateRandomList();
        EXPECT_EQ(deck.GetNumberOfAntiques(), 0);
    });
}

TEST(DeckComposition, TheSameSeedGivesTheSameList) {
    WithProgress([](GameState& g) {
        g.mTutorialSeen = true;
        g.mNumberBeaten = 13;
        for (int mode : {kClassic, kAdventure, kSpeed}) {
            std::vector<Tile> first, again, other;
            {
                // Both deals run under one scope without seeding again, so they match only if each
                // deal starts afresh from the seed and does not carry on from where the previous
                // one stopped.
                RandomSeed::Scope fixed(99u);
                first = Dealt(120, mode, &g);
                again = Dealt(120, mode, &g);
            }
            {
                RandomSeed::Scope fixed(100u);
                other = Dealt(120, mode, &g);
            }
            // Lists are compared entry by entry, so the same faces in another order would count as
            // different.
            EXPECT_EQ(first, again) << "mode " << mode;
            EXPECT_NE(first, other) << "mode " << mode;
        }
    });
}

TEST(DeckComposition, FamiliesAddUpExactlyEvenWhenEveryOpenFamilyIsNeeded) {
    WithProgress([](GameState& g) {
        // k = 163 takes every family open before day 25, k = 216 every one
        // after; a search ends where drawing one by one could hang.
        struct Range {
            int beaten, firstWanted, lastWanted;
        } ranges[] = {{0, 155, 163}, {24, 208, 216}};
        for (const Range& r : ranges) {
            g.mNumberBeaten = r.beaten;
            int runs = 0;
            for (uint32_t seed = 0; seed < 1000; ++seed) {
                // The seed walks through the nine values of the range in turn: 0 gives 155, 8
                // gives 163 and 9 gives 155 again. Each value is therefore tried with more than a
                // hundred seeds.
                int wanted = r.firstWanted + int(seed % uint32_t(r.lastWanted - r.firstWanted + 1));
                // For 163 faces this gives 407 cells, and (2 * 407 + 4) / 5 is 163 again. One cell
                // more would ask for 164, which the refusal test expects to fail.
                int cells = (5 * wanted) / 2;  // the fewest cells that want k faces
                RandomSeed::Scope fixed(seed);
                Deck deck;
                // A refusal stops the whole search at the first bad seed, and the message names
                // the face count and seed needed to repeat it.
                ASSERT_TRUE(deck.CreateDeck(cells, kClassic, &g, 0)) << "k = " << wanted << ", seed " << seed;
                deck.CreateRandomList();
                Counts ordinary = CountsOf(ListOf(deck));
                ASSERT_EQ(OrdinaryProblem(ordinary, (2 * cells + 4) / 5, r.beaten >= 24), "")
                    << "k = " << wanted << ", seed " << seed;
                ++runs;
            }
            EXPECT_EQ(runs, 1000);
        }
    });
}

TEST(DeckRefusal, BoardsTheModeCannotFillAreRefusedAndLeaveTheDeckEmpty) {
    WithProgress([](GameState& g) {
        g.mTutorialSeen = true;
        struct Case {
            const char* what;
            int mode, beaten, speedPlayed, cells;
            // The cases come in pairs around each limit. Speed mode uses each face once, so 231
            // cells need 231 different faces, and 232 fit only when the odd round adds its piece.
            bool filled;
        } cases[] = {
            {"classic, k 163 before day 25", kClassic, 0, 0, 407, true},
            {"classic, k 164 before day 25", kClassic, 0, 0, 408, false},
            {"classic, k 216 after day 24", kClassic, 24, 0, 540, true},
            {"classic, k 217 after day 24", kClassic, 24, 0, 541, false},
            {"classic, 600 cells", kClassic, 0, 0, 600, false},
            {"classic, past the list", kClassic, 50, 0, 1331, false},
            {"classic, negative cells", kClassic, 0, 0, -1, false},
            {"adventure, k 163 and two antiques", kAdventure, 4, 0, 411, true},
            {"speed, every ordinary face", kSpeed, 0, 0, 231, true},
            {"speed, every ordinary face and the piece", kSpeed, 0, 1, 232, true},
            {"speed, one face too many", kSpeed, 0, 0, 232, false},
            {"speed, 300 cells", kSpeed, 0, 1, 300, false},
        };
        for (const Case& c : cases) {
            g.mNumberBeaten = c.beaten;
            g.mSpeedLevelsPlayed = c.speedPlayed;
            Deck deck;
            // The deck is filled with a valid board first, so an empty list after a refusal proves
            // that the old contents were dropped and not merely that nothing was added.
            ASSERT_TRUE(deck.CreateDeck(10, kClassic, &g, 0));
            EXPECT_EQ(deck.CreateDeck(c.cells, c.mode, &g, 0), c.filled) << c.what;
            deck.CreateRandomList();
            if (c.filled) {
                // A filled board may hold one tile more than its cells, because an odd count of
                // paired cells is rounded up: 407 cells give 408 tiles.
                EXPECT_GE(deck.GetNumTiles(), c.cells) << c.what;
                EXPECT_LE(deck.GetNumTiles(), c.cells + 1) << c.what;
            } else {
                EXPECT_EQ(deck.GetNumTiles(), 0) << c.what;
            }
        }
    });
}

TEST(DeckRefusal, WithoutSettingsTheDeckIsClassicForNoProgress) {
    WithProgress([](GameState&) {
        // The short form of CreateDeck is tested for the case where no settings exist, so that has
        // to hold before anything else is checked.
        ASSERT_FALSE(TSettings::GetInstance());
        Deck deck;
        ASSERT_TRUE(deck.CreateDeck(7));
        deck.CreateRandomList();
        EXPECT_EQ(deck.GetNumTiles(), 8);
        // Seven cells want 18 / 5 = 3 faces, with the late families closed as for a new player.
        // The 600 cells below want 240 faces, more than the 163 open then.
        EXPECT_EQ(OrdinaryProblem(CountsOf(ListOf(deck)), 3, false), "");
        EXPECT_FALSE(deck.CreateDeck(600));
    });
}

TEST(DeckDealing, OrdinaryAndAntiqueTakesEachFindTheirOwnAndThenNothing) {
    WithProgress([](GameState& g) {
        g.mTutorialSeen = true;
        g.mNumberBeaten = 9;  // two antiques of two copies, two gift tiles
        // Both orders are tried because each kind of take must leave the other kind's tiles alone,
        // whichever runs first.
        for (bool antiquesFirst : {false, true}) {
            RandomSeed::Scope fixed(antiquesFirst ? 5u : 6u);
            Deck deck;
            ASSERT_TRUE(deck.CreateDeck(80, kAdventure, &g, 0));
            deck.CreateRandomList();
            // The full counts are recorded before anything is taken, to be compared with what all
            // the takes together return.
            Counts all = CountsOf(ListOf(deck)), taken;
            ASSERT_EQ(deck.GetNumberOfAntiques(), 4);
            int ordinaryTaken = 0, antiquesTaken = 0;
            if (antiquesFirst) {
                for (int i = 0; i < 4; ++i) {
                    Tile t = deck.GetAntiqueTileFromDeck();
                    EXPECT_TRUE(Suit::IsAntiqueTile(t.suit)) << t.suit;
                    ++taken[{t.suit, t.index}];
                    ++antiquesTaken;
                }
                EXPECT_EQ(deck.GetNumberOfAntiques(), 0);
                // Then the antique take falls back to ordinary tiles.
                Tile t = deck.GetAntiqueTileFromDeck();
                // A negative suit would mean that no tile came back, so both an antique and an
                // empty result are ruled out.
                EXPECT_FALSE(Suit::IsAntiqueTile(t.suit) || t.suit < 0) << t.suit;
                ++taken[{t.suit, t.index}];
                ++ordinaryTaken;
            }
            // A default Tile means nothing was left to take, which is what ends the loop. Gift
            // tiles come out through this take too, while antiques stay behind.
            for (Tile t = deck.GetTileFromDeck(); t != Tile(); t = deck.GetTileFromDeck()) {
                EXPECT_FALSE(Suit::IsAntiqueTile(t.suit) || Suit::IsSpeedTile(t.suit)) << t.suit;
                ++taken[{t.suit, t.index}];
                ++ordinaryTaken;
            }
            // Of 80 cells, 4 go to antiques and 2 to gifts, so 74 family tiles and the 2 gifts
            // make 76. With antiques first, the one fallback tile above is already in this count.
            EXPECT_EQ(ordinaryTaken, 76);
            EXPECT_EQ(deck.GetNumTiles(), 80);  // taken entries stay counted
            // Takes the antiques that are still there: four when the ordinary tiles went first,
            // none when the antiques did.
            for (int i = 0; i < 4 - antiquesTaken; ++i) {
                Tile t = deck.GetAntiqueTileFromDeck();
                EXPECT_TRUE(Suit::IsAntiqueTile(t.suit)) << t.suit;
                ++taken[{t.suit, t.index}];
            }
            EXPECT_EQ(taken, all) << "every entry taken once";
            EXPECT_EQ(deck.GetTileFromDeck(), Tile());
            EXPECT_EQ(deck.GetAntiqueTileFromDeck(), Tile());
            EXPECT_EQ(deck.GetNumberOfAntiques(), 0);
        }
    });
}

TEST(DeckDealing, AFaceIsTakenByNameUntilItsCopiesAreGone) {
    WithProgress([](GameState& g) {
        Deck deck;
        ASSERT_TRUE(deck.CreateDeck(20, kClassic, &g, 0));
        deck.CreateRandomList();
        Tile face = deck.GetTile(7);
        // The copies are counted before the first take, and the face is picked by position so that
        // it is certain to be in the deck.
        int copies = CountsOf(ListOf(deck))[{face.suit, face.index}];
        for (int i = 0; i < copies; ++i)
            EXPECT_EQ(deck.GetTileFromDeck(face.suit, face.index), face);
        // A face that has run out and names that no face has all give the same empty Tile, so a
        // caller needs only one check.
        EXPECT_EQ(deck.GetTileFromDeck(face.suit, face.index), Tile());
        EXPECT_EQ(deck.GetTileFromDeck(-1, -1), Tile());
        EXPECT_EQ(deck.GetTileFromDeck(129, 0), Tile());

        // Destroying the list leaves nothing to count or take. Making it again below restores all
        // 20 tiles, including those taken above, so takes do not use up the buckets.
        deck.DestroyRandomList();
        EXPECT_EQ(deck.GetNumTiles(), 0);
        EXPECT_EQ(deck.GetTileFromDeck(), Tile());
        // The buckets stay: the list can be made again.
        deck.CreateRandomList();
        EXPECT_EQ(deck.GetNumTiles(), 20);
    });
}

TEST(DeckList, AReshuffleAppendsFacesAndTakesThemFromTheEnd) {
    WithProgress([](GameState&) {
        Deck deck;
        // Faces are appended straight to the list here, without CreateDeck or CreateRandomList, so
        // the deck starts out empty.
        EXPECT_EQ(deck.TakeLastTile(), Tile());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(deck.AppendTile(Tile(1 + i, 0)));
        EXPECT_EQ(deck.GetNumTiles(), 3);
        deck.Shuffle();
        Counts shuffled = CountsOf(ListOf(deck));
        EXPECT_EQ(shuffled, Counts({{{1, 0}, 1}, {{2, 0}, 1}, {{3, 0}, 1}}));
        Tile last = deck.GetTile(2);
        // Unlike GetTileFromDeck, this take shortens the list: the count drops from 3 to 2, and
        // the old last position then reads as an empty Tile.
        EXPECT_EQ(deck.TakeLastTile(), last);
        EXPECT_EQ(deck.GetNumTiles(), 2);
        EXPECT_EQ(deck.GetTile(2), Tile());

        Deck full;
        for (int i = 0; i < Deck::kCapacity; ++i)
            ASSERT_TRUE(full.AppendTile(Tile(1, 0)));
        // A full list refuses one more tile and keeps its count.
        EXPECT_FALSE(full.AppendTile(Tile(1, 0)));
        EXPECT_EQ(full.GetNumTiles(), Deck::kCapacity);
    });
}

TEST(DeckList, AddingRefusesWhatNoBoardCanHold) {
    WithProgress([](GameState&) {
        Deck deck;
        Tile book(4, 3);
        EXPECT_FALSE(deck.AddTile(nullptr, 1));
        // Each of these breaks one bound: an index just past the end of suit 4, a suit that is too
        // high, a negative suit, a second face in suit 0 and a negative index.
        Tile outside[] = {{4, 4}, {130, 0}, {-1, -1}, {0, 1}, {77, -1}};
        for (const Tile& t : outside)
            EXPECT_FALSE(deck.AddTile(&t, 1)) << t.suit << "," << t.index;
        EXPECT_FALSE(deck.AddTile(&book, -1));
        EXPECT_TRUE(deck.AddTile(&book, Deck::kCapacity - 1));
        // An amount that does not fit is refused whole. With one place left, adding 2 fails and
        // uses none of it, so the single copy below still fits.
        EXPECT_FALSE(deck.AddTile(&book, 2));
        EXPECT_TRUE(deck.AddTile(&book, 1));
        EXPECT_FALSE(deck.AddTile(&book, 1));
        deck.CreateRandomList();
        EXPECT_EQ(deck.GetNumTiles(), Deck::kCapacity);
        EXPECT_EQ(CountsOf(ListOf(deck)), Counts({{{4, 3}, Deck::kCapacity}}));
    });
}
