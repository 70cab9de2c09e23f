// Classic scores: the best total per layout, its text form, and reading damaged texts.
#include "progress/ClassicScoreList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A vector of pairs keeps order and duplicates, both of which matter for the texts and the node
// lists below.
typedef std::vector<std::pair<std::string, int>> Scores;

// The nodes head to tail, checking the links and indexes on the way.
Scores Nodes(const ClassicScoreList& list) {
    // previous trails one node behind, and the number of nodes collected so far is the index the
    // current one must have. After the loop previous is the last node, or null for an empty list,
    // which is what tail must be.
    Scores out;
    const ClassicScoreNode* previous = nullptr;
    for (const ClassicScoreNode* node = list.head; node; node = node->next) {
        EXPECT_EQ(node->previous, previous);
        EXPECT_EQ(node->index, int(out.size()));
        out.push_back({node->name.c_str(), node->score});
        previous = node;
    }
    EXPECT_EQ(list.tail, previous);
    EXPECT_EQ(list.count, int(out.size()));
    return out;
}

}  // namespace

// A new name starts at 0 and only a higher score raises it, so -4 is kept as 0. AddNode returns
// the node of that name even when the score is not raised. Names differ by case.
TEST(ClassicScores, AddingKeepsOneNodePerNameRaisedOnlyByAHigherScore) {
    struct Case {
        Scores added;
        std::string text;
    } cases[] = {
        {{{"a", 5}, {"a", 3}, {"b", 7}}, "|a,5|b,7"},
        {{{"a", 3}, {"a", 8}}, "|a,8"},
        {{{"a", -4}}, "|a,0"},
        {{{"a", -4}, {"a", -1}}, "|a,0"},
        {{{"A", 1}, {"a", 2}}, "|A,1|a,2"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        ClassicScoreList list;
        for (const auto& add : c.added) {
            ClassicScoreNode* node = list.AddNode(str(add.first.c_str()), add.second);
            ASSERT_TRUE(node);
            EXPECT_EQ(std::string(node->name.c_str()), add.first);
        }
        EXPECT_EQ(std::string(list.Serialize().c_str()), c.text);
        // Called for its checks of the links; the returned scores are not needed here.
        Nodes(list);
    }
    ClassicScoreList list;
    list.AddNode(str("a"), 5);
    list.AddNode(str("b"), 7);
    EXPECT_EQ(list.GetNodeScore(str("a")), 5);
    EXPECT_EQ(list.GetNodeScore(str("b")), 7);
    // A name that is not in the list scores 0, just like one stored with 0.
    EXPECT_EQ(list.GetNodeScore(str("c")), 0);
}

// Damaged scores still give a node: "12x" reads as 12, a missing number as 0, and one too large
// for an int becomes 2147483647.
TEST(ClassicScores, ReadingATextAddsItsRecordsInOrder) {
    struct Case {
        const char* text;
        Scores nodes;
    } cases[] = {
        {"|a,5|b,7", {{"a", 5}, {"b", 7}}},
        {"", {}},
        {"|abc|d,4", {{"abc", 0}, {"d", 4}}},           // a record without ","
        {"x|a,5", {{"a", 5}}},                         // text before the first "|"
        {"no records", {}},
        {"|a,b,5|c,6", {{"a,b", 5}, {"c", 6}}},         // the score follows the last ","
        {"|a,5|a,9|a,2", {{"a", 9}}},
        {"|a,-3|b,12x|c,", {{"a", 0}, {"b", 12}, {"c", 0}}},
        {"||a,5|", {{"a", 5}}},                        // empty records
        {"|big,99999999999", {{"big", 2147483647}}},
    };
    for (const Case& c : cases) {
        ClassicScoreList list;
        list.DeSerialize(str(c.text));
        EXPECT_EQ(Nodes(list), c.nodes) << c.text;
    }
}

TEST(ClassicScores, ReadingAddsToWhatTheListHolds) {
    ClassicScoreList list;
    list.AddNode(str("a"), 10);
    // The lower 4 does not replace the 10 already held, while the new name is appended.
    list.DeSerialize(str("|a,4|b,7"));
    EXPECT_EQ(Nodes(list), (Scores{{"a", 10}, {"b", 7}}));

    ClassicScoreList copy;
    // Writing and reading back must keep names, scores and order.
    copy.DeSerialize(list.Serialize());
    EXPECT_EQ(Nodes(copy), Nodes(list));
}
