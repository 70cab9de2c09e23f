// Tests of str: searches, replacement, editing, ordering, formatting, sharing.
#include "core/str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// These are unsigned so that the tables can join them with | and keep the result in their flags
// fields.
const unsigned kIc = str::kIgnoreCase;
const unsigned kAll = str::kAll;
const unsigned kBack = str::kBackward;

// ---- searching ----

struct FindCase {
    const char* text;
    const char* needle;
    unsigned flags;
    // Forward, this is the first position tried. Backward, it counts positions skipped from the
    // end: the first candidate is text length - needle length - start, so "an" in "banana" with
    // start 1 begins at 6 - 2 - 1 = 3.
    unsigned start;
    // The position is counted from the front in both directions; -1 stands for no match.
    int expected;
};

TEST(StrSearch, FindTextForwardBackwardAndIgnoringCase) {
    // An empty needle matches in a text that has bytes, but a text without bytes answers -1 even
    // for an empty needle. Starts at or behind the end find nothing in either direction.
    const FindCase cases[] = {
        {"banana", "an", 0, 0, 1},
        {"banana", "an", 0, 2, 3},
        {"banana", "an", 0, 4, -1},
        {"banana", "AN", kIc, 0, 1},
        {"banana", "AN", 0, 0, -1},
        {"BaNaNa", "nan", kIc, 0, 2},
        {"banana", "an", kBack, 0, 3},
        {"banana", "an", kBack, 1, 3},  // first candidate 3
        {"banana", "an", kBack, 2, 1},  // first candidate 2
        {"banana", "an", kBack, 4, -1},  // first candidate 0: "ba" is no match
        {"banana", "AN", kBack | kIc, 0, 3},
        {"banana", "banana", 0, 0, 0},
        {"banana", "banana", kBack, 0, 0},
        {"banana", "bananas", 0, 0, -1}, // a needle longer than the text finds nothing
        {"banana", "bananas", kBack, 0, -1},
        {"ab", "abcdefgh", kBack | kIc, 0, -1},
        {"banana", "", 0, 2, 2},          // an empty needle matches at once
        {"banana", "", kBack, 1, 5},      // at the first candidate
        {"banana", "a", 0, 6, -1},        // start at the end
        {"banana", "a", kBack, 6, -1},
        {"banana", "a", 0, 1000, -1},
        {"", "a", 0, 0, -1},
        {"", "", 0, 0, -1},
        {"x\xe9y", "\xc9", kIc, 0, -1},   // only ASCII letters fold
        {"x\xe9y\xff", "\xff", kIc, 0, 3}, // high bytes search safely ignoring case
        {"x\xe9y\xff", "\xe9Y", kIc | kBack, 0, 1},
        {"abc", "c", 0, 0, 2},            // the last candidate position
        {"abc", "bc", 0, 1, 1},
        {"abcab", "abx", 0, 1, -1},
        {"aaa", "aa", 0, 0, 0},
        {"aaa", "aa", kBack, 0, 1},
    };
    for (const FindCase& c : cases) {
        // The trace names the table row, since the line number of a failure is the same for all of
        // them.
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle + " flags " + std::to_string(c.flags) +
                     " start " + std::to_string(c.start));
        EXPECT_EQ(str(c.text).find(str(c.needle), c.flags, c.start), c.expected);
    }
    // A default-constructed handle is tested apart from str(""), so that both ways to be empty
    // give the same answer.
    EXPECT_EQ(str().find(str("a")), -1);
    EXPECT_EQ(str().find(str()), -1);
}

struct FindCharCase {
    const char* text;
    char c;
    unsigned flags;
    // The same rule as for texts with a needle length of 1: backward in "banana" with start 1
    // tries 6 - 1 - 1 = 4 first, an 'n', and then finds the 'a' at 3.
    unsigned start;
    int expected;
};

TEST(StrSearch, FindByteForwardBackwardAndIgnoringCase) {
    // Searching for NUL fails although c_str() ends in one: the terminator is not part of the
    // text. '\xff' is negative where char is signed, so folding case must treat it as an unsigned
    // byte.
    const FindCharCase cases[] = {
        {"banana", 'a', kBack, 0, 5},
        {"banana", 'a', kBack, 1, 3},
        {"banana", 'a', 0, 6, -1},
        {"banana", 'a', 0, 2, 3},
        {"banana", 'b', kBack, 0, 0},
        {"banana", 'b', kBack, 6, -1},
        {"banana", 'N', kIc, 0, 2},
        {"banana", 'N', 0, 0, -1},
        {"BANANA", 'n', kIc | kBack, 0, 4},
        {"banana", 'x', 0, 0, -1},
        {"banana", '\0', 0, 0, -1},
        {"a\xff", '\xff', kIc, 0, 1},
        {"a\xff", '\xff', kIc | kBack, 0, 1},
        {"", 'a', 0, 0, -1},
    };
    for (const FindCharCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.c + " flags " + std::to_string(c.flags));
        EXPECT_EQ(str(c.text).find(c.c, c.flags, c.start), c.expected);
    }
    EXPECT_EQ(str().find('a', kBack, 0), -1);
}

// Unlike find, a miss is reported as the text length and not as -1, so callers have to compare
// with length(). A start behind the end is pulled back to it: start 99 in "a,b;c" gives 5.
TEST(StrSearch, FindFirstOfAnswersLengthWhenNoneMatches) {
    struct {
        const char* text;
        const char* set;
        unsigned start;
        int expected;
    } const cases[] = {
        {"abc", ",;", 0, 3},
        {"a,b;c", ",;", 0, 1},
        {"a,b;c", ",;", 2, 3},
        {"a,b;c", ",;", 5, 5},
        {"a,b;c", ",;", 99, 5},
        {"abc", "", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(c.text).find_first_of(str(c.set), c.start), c.expected);
    }
    // An empty handle has length 0, so 0 here means that nothing was found, not a match at the
    // front.
    EXPECT_EQ(str().find_first_of(str(",")), 0);
}

// ---- replacing ----

struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    unsigned flags;
    // Has the same meaning as in find, counted from the end when kBack is set.
    unsigned start;
    const char* expected;
};

TEST(StrReplace, FirstEveryAndBackwardOccurrences) {
    // With start 2, only the occurrences from there on go: "banana" loses the 'a' at 3 and at 5
    // but keeps the one at 1, giving "bann". Backward without kAll, the first match met from the
    // end is the one replaced.
    const ReplaceCase cases[] = {
        {"banana", "a", "oo", kAll, 0, "boonoonoo"},
        {"banana", "na", "", 0, 0, "bana"},
        {"banana", "na", "", kAll, 0, "ba"},
        {"banana", "a", "", kAll, 2, "bann"},
        {"banana", "A", "o", kAll | kIc, 0, "bonono"},
        {"banana", "an", "AN", 0, 2, "banANa"},
        {"aaa", "a", "aa", kAll, 0, "aaaaaa"}, // never matches inside inserted text
        {"aaaa", "aa", "b", kAll, 0, "bb"},
        {"abcabc", "abc", "xyzxyz", kAll, 0, "xyzxyzxyzxyz"},
        {"banana", "a", "o", kBack, 0, "banano"},
        {"banana", "a", "o", kBack, 1, "banona"},
        {"a_a_a", "a", "bb", kAll | kBack, 0, "bb_bb_bb"},
        {"axxxxxxxxx", "a", "a", kAll | kBack, 8, "axxxxxxxxx"}, // terminates
        {"abab", "ab", "", kAll | kBack, 0, ""},
        {"banana", "x", "y", kAll, 0, "banana"},
        {"banana", "a", "o", kAll, 6, "banana"},
        {"banana", "", "<", 0, 2, "ba<nana"},
        {"banana", "", "<", kAll, 0, "<banana"}, // an empty from is put in once
        {"", "a", "b", kAll, 0, ""},
        {"short", "shorter", "x", kAll, 0, "short"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.from + " -> " + c.to + " flags " +
                     std::to_string(c.flags));
        str s(c.text);
        s.replace(str(c.from), str(c.to), c.flags, c.start);
        EXPECT_STREQ(s.c_str(), c.expected);
        // The stored length is checked apart from the bytes, because strlen stops at the first NUL
        // and would not notice a length left over from before the replacement.
        EXPECT_EQ(s.length(), int(std::strlen(c.expected)));
    }
}

// An empty from is inserted into a text with bytes, but an empty handle has no position where it
// could match, so nothing is inserted here.
TEST(StrReplace, EmptyHandleStaysEmpty) {
    str s;
    s.replace(str("a"), str("b"), kAll);
    EXPECT_EQ(s.length(), 0);
    s.replace(str(), str("b"));
    EXPECT_STREQ(s.c_str(), "");
}

// Reference: replace every occurrence exactly as the step-by-step definition
// reads (find, splice, resume behind the inserted text).
std::string StepwiseReplaceAll(std::string text, const std::string& from, const std::string& to,
                               bool icase, size_t start) {
    // Folding changes no lengths, so a position found in the folded copy is valid in the original
    // text. Only ASCII letters are folded, as in str.
    auto up = [](std::string s) {
        for (char& ch : s)
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 32);
        return s;
    };
    // A start at or behind the end finds nothing. The loop needs a from that is not empty: each
    // round then either moves start forward or, with an empty to, shortens the text.
    while (start < text.size()) {
        size_t pos = icase ? up(text).find(up(from), start) : text.find(from, start);
        if (pos == std::string::npos)
            break;
        text.replace(pos, from.size(), to);
        // Resuming behind the inserted bytes keeps replacements from being replaced again. With
        // "aaa" and a -> aa, start goes 2, 4, 6 while the text grows to 4, 5 and 6 bytes, and the
        // loop ends.
        start = pos + to.size();
    }
    return text;
}

TEST(StrReplace, EveryOccurrenceAgreesWithStepwiseDefinition) {
    // A fixed seed makes a failing round repeatable; std::mt19937 produces the same numbers with
    // every standard library.
    std::mt19937 gen(7);
    // Few letters in both cases make matches frequent, adjacent and often dependent on case, which
    // longer alphabets would rarely give.
    const char alphabet[] = "abAB";
    // The longest length comes first and the shortest second. The index stays below 4, so the
    // array's terminating NUL is never picked.
    auto word = [&](int maxLen, int minLen) {
        std::string w;
        int n = minLen + int(gen() % unsigned(maxLen - minLen + 1));
        for (int i = 0; i < n; ++i)
            w += alphabet[gen() % 4];
        return w;
    };
    for (int round = 0; round < 3000; ++round) {
        // The minimum of 1 for from keeps the reference loop finite, while text and to may be
        // empty.
        std::string text = word(40, 0), from = word(3, 1), to = word(5, 0);
        bool icase = gen() % 2;
        // Starts from 0 to 7 sometimes lie behind the end of a short text, where both versions
        // must leave it alone.
        unsigned start = gen() % 8;
        str s(text.c_str());
        // The second handle shares the text before the change, so each round also checks that
        // replace writes to a copy of its own.
        str copy = s;
        s.replace(str(from.c_str()), str(to.c_str()), kAll | (icase ? kIc : 0), start);
        std::string want = StepwiseReplaceAll(text, from, to, icase, start);
        ASSERT_STREQ(s.c_str(), want.c_str()) << text << ": " << from << " -> " << to;
        ASSERT_EQ(s.length(), int(want.size()));
        ASSERT_STREQ(copy.c_str(), text.c_str());
    }
}

// ---- substr, erase, overlay ----

TEST(StrEdit, SubstrTakesWhatTheTextHolds) {
    // A length of -1 means up to the end, any other negative length gives an empty text, and a
    // length that is too large is cut: 10 bytes from position 4 of "banana" are "na".
    struct {
        const char* text;
        unsigned pos;
        int len;
        const char* expected;
    } const cases[] = {
        {"banana", 2, -1, "nana"}, {"banana", 6, 2, ""},  {"banana", 0, 3, "ban"},
        {"banana", 4, 10, "na"},   {"banana", 1, 0, ""},   {"banana", 99, -1, ""},
        {"banana", 0, -5, ""},     {"", 0, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.pos) + " " + std::to_string(c.len));
        str sub = str(c.text).substr(c.pos, c.len);
        EXPECT_STREQ(sub.c_str(), c.expected);
        EXPECT_EQ(sub.length(), int(std::strlen(c.expected)));
    }
}

TEST(StrEdit, EraseRemovesInsideAndIgnoresRangesPastTheEnd) {
    // Unlike substr, erase does not shorten a range that is too long, it ignores the call: in
    // "abc", position 1 with 2 bytes ends exactly at 3 and works, while 3 bytes would end at 4 and
    // change nothing. Only -1 means up to the end.
    struct {
        const char* text;
        unsigned pos;
        int n;
        const char* expected;
    } const cases[] = {
        {"abc", 1, -1, "a"},   {"abc", 3, 1, "abc"},  {"abc", 0, 1, "bc"},
        {"abcde", 1, 2, "ade"}, {"abc", 1, 2, "a"},    {"abc", 1, 3, "abc"}, // past the end
        {"abc", 2, 99, "abc"}, {"abc", 0, 0, "abc"},  {"abc", 0, -1, ""},
        {"abc", 0, -7, "abc"}, {"", 0, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.pos) + " " + std::to_string(c.n));
        str s(c.text);
        s.erase(c.pos, c.n);
        EXPECT_STREQ(s.c_str(), c.expected);
        EXPECT_EQ(s.length(), int(std::strlen(c.expected)));
    }
}

TEST(StrEdit, OverlayWritesRawBytesAndGrows) {
    str s("ab");
    // Position -1 stands for the current end. The result is the offset behind the last byte
    // written, here 2 + 2 = 4, and not the length of the text, as the unterminated write below
    // shows.
    EXPECT_EQ(s.overlay(-1, "xy", 2, true), 4);
    EXPECT_STREQ(s.c_str(), "abxy");

    str t("abcdef");
    EXPECT_EQ(t.overlay(1, "XY", 2, false), 3); // inside, unterminated: text stays whole
    EXPECT_STREQ(t.c_str(), "aXYdef");
    EXPECT_EQ(t.overlay(1, "Z", 1, true), 2);   // terminated: cut behind it
    EXPECT_STREQ(t.c_str(), "aZ");
    EXPECT_EQ(t.length(), 2);

    str u("abcdef");
    // The x lands at 2 and the NUL at 3, so the length becomes 3 even though the caller asked for
    // no termination and older bytes follow.
    u.overlay(2, "x\0y", 3, false); // a raw NUL ends the text
    EXPECT_EQ(u.length(), 3);
    EXPECT_STREQ(u.c_str(), "abx");

    str e;
    EXPECT_EQ(e.overlay(-1, "hello", 5, true), 5);
    EXPECT_STREQ(e.c_str(), "hello");
}

TEST(StrEdit, OverlayBuildsTextPieceByPieceThenTerminates) {
    str s;
    std::string want;
    for (int i = 0; i < 5000; ++i) {
        char ch = char('a' + i % 26);
        // No terminator is written in these rounds, so the end that -1 refers to has to come from
        // the stored length and not from a scan for NUL.
        s.overlay(-1, &ch, 1, false);
        want += ch;
    }
    EXPECT_EQ(s.length(), int(want.size()));
    // Writing no bytes with the last argument true only closes the text. The bytes are read
    // through c_str() after this call, not before.
    s.overlay(-1, "", 0, true);
    EXPECT_EQ(std::string(s.c_str()), want);
}

TEST(StrEdit, AppendStopsAtEmbeddedNulAndDowncaseFoldsAsciiOnly) {
    str s("ab");
    // The count is an upper limit: of the five bytes offered, only the two in front of the NUL are
    // taken.
    s.append("cd\0ef", 5);
    EXPECT_STREQ(s.c_str(), "abcd");
    s.append("xyz", 2);
    EXPECT_STREQ(s.c_str(), "abcdxy");
    s += str("Q");
    // Two bytes at first, then "cd", "xy" and "Q" make 7; a count that included the dropped bytes
    // would show here.
    EXPECT_EQ(s.length(), 7);

    // Bytes above 127 stay as they are, so the result does not depend on a locale.
    str d("MiXeD \xC9\xFF 123");
    d.downcase();
    EXPECT_STREQ(d.c_str(), "mixed \xC9\xFF 123");
    str empty;
    empty.downcase();
    EXPECT_EQ(empty.length(), 0);
}

TEST(StrEdit, AppendingInALoopKeepsEveryByte) {
    str s;
    std::string want;
    // The pieces add up to 13,890 bytes, so the text has to grow many times, and the limit on one
    // formatted piece must not apply to the sum.
    for (int i = 0; i < 3000; ++i) {
        str piece = str::getFormatted("%d,", i);
        s += piece;
        want += piece.c_str();
    }
    EXPECT_EQ(s.length(), int(want.size()));
    EXPECT_EQ(std::string(s.c_str()), want);
}

TEST(StrEdit, ReserveKeepsTextAndUnshares) {
    str s("keep");
    str other = s;
    // Reserving gives s its own block with the old text in it, so the append that follows has room
    // and cannot reach the handle that shared the text.
    s._reserve(100);
    EXPECT_STREQ(s.c_str(), "keep");
    s += str("!");
    EXPECT_STREQ(other.c_str(), "keep");
    EXPECT_STREQ(s.c_str(), "keep!");
    str e;
    // A block made for an empty handle must already hold a terminator, or c_str() would show stray
    // bytes.
    e._reserve(4);
    EXPECT_STREQ(e.c_str(), "");
}

// ---- construction, reading, ordering ----

TEST(StrBasics, EmptyFormsBehaveAlike) {
    // The cast chooses the constructor taking const char*. All three forms must be
    // indistinguishable to callers, and c_str() must give a readable empty text rather than null.
    str none, fromEmpty(""), fromNull(static_cast<const char*>(nullptr));
    for (const str* s : {&none, &fromEmpty, &fromNull}) {
        EXPECT_EQ(s->length(), 0);
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_NE(s->c_str(), nullptr);
        EXPECT_EQ(s->compare(none), 0);
        EXPECT_TRUE(*s == fromEmpty);
        EXPECT_EQ((*s)[0], 0);
        EXPECT_EQ(s->to_int(), 0);
        EXPECT_EQ(s->to_float(), 0.0f);
    }
}

TEST(StrBasics, CountedConstructionStopsAtNul) {
    EXPECT_EQ(str("a\0b", 3).length(), 1);
    EXPECT_STREQ(str("abcdef", 3).c_str(), "abc");
    // A null pointer gives an empty text whatever the count says, so the four bytes are never
    // read.
    EXPECT_EQ(str(nullptr, 4).length(), 0);
}

TEST(StrBasics, IndexingAndNumbers) {
    str s("7\xe9");
    EXPECT_EQ(s[0], '7');
    // The cast is needed because operator[] gives a char: where char is signed, the byte is
    // negative and would not equal the int 0xe9.
    EXPECT_EQ(s[1], char(0xe9));
    // Reading at or behind the length gives 0 instead of touching memory outside the text, so
    // loops may stop on the 0.
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[100], 0);
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit. Integers beyond the range of int stop at its limits, while the float keeps the
    // size. The lowest int is written as a difference because 2147483648 does not fit in an int.
    struct {
        const char* text;
        int i;
        float f;
    } const nums[] = {
        {"42", 42, 42.0f},   {"  -17xyz", -17, -17.0f}, {"+3.75", 3, 3.75f},
        {"abc", 0, 0.0f},    {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const auto& n : nums) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(str(n.text).to_int(), n.i);
        EXPECT_FLOAT_EQ(str(n.text).to_float(), n.f);
    }
}

TEST(StrBasics, JoiningWithCharAndText) {
    EXPECT_STREQ((str("ab") + 'c').c_str(), "abc");
    EXPECT_STREQ((str() + 'c').c_str(), "c");
    // Joining a NUL adds nothing, so no text ever holds one inside its length.
    EXPECT_EQ((str("ab") + '\0').length(), 2);
    EXPECT_STREQ((str("ab") + str("cd")).c_str(), "abcd");
    EXPECT_STREQ((str() + str()).c_str(), "");
    EXPECT_STREQ(("x" + str("y")).c_str(), "xy");
}

TEST(StrCompare, BytewiseUnsignedOrder) {
    struct {
        const char* a;
        const char* b;
        // Only the sign of compare is fixed, not its size, so the test reduces the result to -1, 0
        // or 1 before checking.
        int sign;
    } const cases[] = {
        {"abc", "abd", -1},     {"ab", "abc", -1},      {"abc", "abc", 0},
        {"", "a", -1},          {"\x80", "z", 1},       {"\xff", "\x7f", 1},
        {"a\xe9", "az", 1},     {"Abc", "abc", -1},     {"\xc3\xa9", "\xc3\xa8", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int r = str(c.a).compare(str(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Swapping the operands must flip the sign. Together with < and == this gives the
        // consistent order that sorted containers depend on.
        int back = str(c.b).compare(str(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
        EXPECT_EQ(str(c.a) < str(c.b), c.sign < 0);
        EXPECT_EQ(str(c.a) == str(c.b), c.sign == 0);
    }
}

// With signed chars, the key starting with \xe9 would sort before "apple"; unsigned order puts it
// last.
TEST(StrCompare, MapKeysOrderHighBytesLast) {
    std::map<str, int> m;
    m[str("\xe9t\xe9")] = 3;
    m[str("zebra")] = 2;
    m[str("apple")] = 1;
    m[str("")] = 0;
    std::vector<int> order;
    for (const auto& kv : m)
        order.push_back(kv.second);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // A default-constructed handle finds the entry stored under "", because both compare as equal.
    EXPECT_EQ(m.count(str()), 1u);
}

// ---- formatting ----

TEST(StrFormat, CutsAt4095Bytes) {
    std::string big(5000, 'q');
    str s = str::getFormatted("%s", big.c_str());
    EXPECT_EQ(s.length(), 4095);
    EXPECT_EQ(std::string(s.c_str()), big.substr(0, 4095));

    str t;
    // 4,094 bytes and the '!' fill the limit exactly. With one more 'w' below, the result would be
    // 4,096 bytes and the '!' is what gets cut.
    t.format("%s!", std::string(4094, 'w').c_str());
    EXPECT_EQ(t.length(), 4095);
    EXPECT_EQ(t[4094], '!');
    t.format("%s!", std::string(4095, 'w').c_str());
    EXPECT_EQ(t.length(), 4095);
    EXPECT_EQ(t[4094], 'w');

    EXPECT_STREQ(str::getFormatted("%d-%s-%.2f", 7, "x", 1.5).c_str(), "7-x-1.50");
}

TEST(StrFormat, LongerTextsAreBuiltByAppending) {
    str s;
    for (int i = 0; i < 10; ++i)
        s += str::getFormatted("%s", std::string(1000, char('0' + i)).c_str());
    EXPECT_EQ(s.length(), 10000);
    // Each piece is 1,000 bytes, so offset 9,999 falls in the tenth piece and offset 4,095 in the
    // fifth. The limit holds for one format call, not for a text.
    EXPECT_EQ(s[9999], '9');
    EXPECT_EQ(s[4095], '4');
}

// ---- copy on write ----

TEST(StrSharing, ChangingACopyLeavesTheOriginal) {
    // Every entry must really alter the sample text, since the loop checks that the changed copy
    // differs. That is why the reserve entry also writes a byte: reserving alone leaves the text
    // the same.
    const std::vector<std::pair<const char*, std::function<void(str&)>>> changes = {
        {"+=", [](str& s) { s += str("!"); }},
        {"append", [](str& s) { s.append("xy", 2); }},
        {"replace", [](str& s) { s.replace(str("a"), str("o"), kAll); }},
        {"replace shrinking", [](str& s) { s.replace(str("an"), str(""), kAll); }},
        {"replace once", [](str& s) { s.replace(str("n"), str("NN")); }},
        {"overlay", [](str& s) { s.overlay(0, "X", 1, false); }},
        {"overlay grow", [](str& s) { s.overlay(-1, "0123456789012345", 16, true); }},
        {"downcase", [](str& s) { s.downcase(); }},
        {"erase", [](str& s) { s.erase(1, 2); }},
        {"format", [](str& s) { s.format("%d", 5); }},
        {"assign", [](str& s) { s = "other"; }},
        {"reserve", [](str& s) { s._reserve(64); s.overlay(0, "Z", 1, false); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        // Upper and lower case halves give downcase something to fold and still leave lower-case
        // matches for the replace entries.
        str original("BANANA banana");
        str copy = original;
        // Equal pointers prove that copying a handle did not copy the bytes; without this check,
        // the test would also pass if nothing were ever shared.
        EXPECT_EQ(copy.c_str(), original.c_str()); // shared until changed
        change.second(copy);
        EXPECT_STREQ(original.c_str(), "BANANA banana");
        EXPECT_STRNE(copy.c_str(), "BANANA banana");
        // and the other way round
        str first("BANANA banana");
        str second = first;
        // Here the handle that was copied from is the one changed, so neither side may count as
        // the owner that can write in place.
        change.second(first);
        EXPECT_STREQ(second.c_str(), "BANANA banana");
    }
}

TEST(StrSharing, AlwaysUniqueCopiesInsteadOfSharing) {
    // The flag is global. It is switched off before any check runs, because the other sharing
    // tests expect copies to share.
    gbStrAlwaysUnique = true;
    str a("text");
    str b = a;
    str c;
    c = a;
    gbStrAlwaysUnique = false;
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_NE(a.c_str(), c.c_str());
    EXPECT_STREQ(b.c_str(), "text");
    EXPECT_STREQ(c.c_str(), "text");
    // Sharing depends on the flag at the time of the copy: a was made while it was on, yet it is
    // shared again now.
    str d = a;
    EXPECT_EQ(a.c_str(), d.c_str());
}

// ---- self-aliasing ----

TEST(StrAliasing, OperationsOnTheirOwnText) {
    // The argument lies in the text being changed, so each operation must finish with its source
    // before it overwrites, moves or frees it. The entries with _reserve cover the case where the
    // block stays in place; "overlay own shifted" overlaps by one byte, and a plain forward copy
    // would give "aaaa" instead of "aabc".
    const std::vector<std::tuple<const char*, std::function<void(str&)>, const char*>> cases = {
        {"s += s", [](str& s) { s += s; }, "abcabc"},
        {"s += s twice", [](str& s) { s += s; s += s; }, "abcabcabcabc"},
        {"s = s", [](str& s) { s = s; }, "abc"},
        {"s = s moved", [](str& s) { str& r = s; s = std::move(r); }, "abc"},
        {"s = own c_str", [](str& s) { s = s.c_str() + 1; }, "bc"},
        {"replace(s, x)", [](str& s) { s.replace(s, str("x"), kAll); }, "x"},
        {"replace(b, s)", [](str& s) { s.replace(str("b"), s, kAll); }, "aabcc"},
        {"replace(s, s)", [](str& s) { s.replace(s, s, kAll); }, "abc"},
        {"append own bytes", [](str& s) { s.append(s.c_str() + 1, 2); }, "abcbc"},
        {"append own bytes with room",
         [](str& s) { s._reserve(64); s.append(s.c_str() + 1, 2); }, "abcbc"},
        {"s += s with room", [](str& s) { s._reserve(64); s += s; }, "abcabc"},
        {"overlay own bytes", [](str& s) { s.overlay(-1, s.c_str(), 3, true); }, "abcabc"},
        {"overlay own shifted", [](str& s) { s.overlay(1, s.c_str(), 3, true); }, "aabc"},
        {"format own text", [](str& s) { s.format("%s-%s", s.c_str(), s.c_str()); }, "abc-abc"},
        {"substr into self", [](str& s) { s = s.substr(1); }, "bc"},
        {"joined into self", [](str& s) { s = s + s; }, "abcabc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::get<0>(c));
        str s("abc");
        std::get<1>(c)(s);
        EXPECT_STREQ(s.c_str(), std::get<2>(c));
        EXPECT_EQ(s.length(), int(std::strlen(std::get<2>(c))));
        // The same through a second handle on the record.
        str t("abc");
        // A second handle forces the change onto a fresh block, while the argument may still point
        // into the old one. The old block has to stay intact, as other still reads it.
        str other = t;
        std::get<1>(c)(t);
        EXPECT_STREQ(t.c_str(), std::get<2>(c));
        EXPECT_STREQ(other.c_str(), "abc");
    }
}

TEST(StrAliasing, AppendingSelfAcrossGrowth) {
    str s("0123456789abcdef"); // exactly fills its block: the next append moves it
    // Six doublings take 16 bytes to 16 * 64 = 1,024, with the source of each append being the
    // block that may have to move.
    for (int i = 0; i < 6; ++i)
        s += s;
    EXPECT_EQ(s.length(), 16 * 64);
    // Checking in steps of 16 finds a damaged repetition wherever a move may have gone wrong, not
    // just at the ends.
    for (int i = 0; i < s.length(); i += 16)
        ASSERT_EQ(std::string(s.c_str() + i, 16), "0123456789abcdef");
}

} // namespace
