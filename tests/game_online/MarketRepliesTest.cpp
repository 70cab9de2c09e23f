// The sharing service's replies read into the list, a layout's data and an upload's answer, defensively.
#include "board/Layout.h"
#include "online/MarketReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The readers accept nothing but a gamecontent root, so bodies that are meant to be understood go
// through here. The cases for a wrong root, plain text or an empty body are written out by hand
// instead.
std::string Reply(const std::string& inner) {
    return "<?xml version=\"1.0\"?>\n<gamecontent>" + inner + "</gamecontent>\n";
}

std::string Content(int id, const std::string& more = std::string()) {
    return "<content><id>" + std::to_string(id) + "</id><name>Layout " + std::to_string(id) + "</name>" + more +
           "</content>";
}

// The ids run on from first, so a record's slot can be worked out from its id: Contents(1000, 120)
// gives 1000 to 1119, and slot 99 should hold 1099.
std::string Contents(int first, int count) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += Content(first + i);
    return all;
}

// A list of a hundred slots, read into as the window's list is.
struct List {
    // Null means an empty slot. The destructor and Filled both walk the whole array, so the slots
    // have to start as null.
    Layout* slots[100] = {};
    int count = 0;
    ~List() {
        // Walks all hundred slots rather than the first count, so that a record a failing reader
        // left past the count is freed too. Deleting null does nothing.
        for (Layout* l : slots)
            delete l;
    }
    // The count is passed by address and not reset, so a second Read on the same list would append
    // after the first. The predicate answers true for an id that is to be left out.
    MarketReplyEnd Read(const std::string& body, std::set<int> hidden = {}) {
        return ReadMarketList(body.data(), unsigned(body.size()), slots, 100, &count,
                              [&](int32_t id) { return hidden.count(id) > 0; });
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        // A null slot below the count becomes -999, which no case expects, so a gap shows up as a
        // failed comparison instead of a crash.
        for (int i = 0; i < count; ++i)
            ids.push_back(slots[i] ? slots[i]->mLayoutId : -999);
        return ids;
    }
    // Counts records over the whole array without looking at count. The two numbers agree only
    // when no record lies outside the count and unnoticed.
    int Filled() const {
        int n = 0;
        for (Layout* l : slots)
            n += l != nullptr;
        return n;
    }
};

// The body is well formed and full of readable contents, so its size is the one reason left for a
// reader to answer kUnreadable. The loop ends at the first length of 2 MiB or more, before the
// wrapper is added.
std::string TwoMegabytes() {
    std::string inner;
    while (inner.size() < 2 * 1024 * 1024)
        inner += Content(1);
    return Reply(inner);
}

}  // namespace

// An error keeps what was finished before it and drops the record it interrupts: in the second
// case id 2 has already been read, yet only 1 is listed. A hidden id uses no slot, so 11, 12, 13,
// 12 with 12 hidden puts 13 in slot 1. Element names are matched by case, which is why Content
// with a capital is passed over.
TEST(MarketReplies, ListKeepsAtMostAHundredDropsHiddenAndStopsAtAnError) {
    const struct {
        const char* what;
        std::string body;
        std::set<int> hidden;
        MarketReplyEnd end;
        std::vector<int> ids;
    } cases[] = {
        {"120 contents", Reply(Contents(1000, 120)), {}, MarketReplyEnd::kRead, {}},
        {"error in the second", Reply(Content(1) + "<content><id>2</id><protocolError>x</protocolError></content>" +
                                      Content(3)),
         {}, MarketReplyEnd::kProtocolError, {1}},
        {"error between contents", Reply(Content(1) + "<protocolError>busy</protocolError>" + Content(3)), {},
         MarketReplyEnd::kProtocolError, {1}},
        {"hidden ones give up their slots", Reply(Content(11) + Content(12) + Content(13) + Content(12)), {12},
         MarketReplyEnd::kRead, {11, 13}},
        {"other elements are passed over", Reply("<note>hi</note>" + Content(5) + "<Content><id>6</id></Content>"), {},
         MarketReplyEnd::kRead, {5}},
        {"an empty list is an answer", Reply(""), {}, MarketReplyEnd::kRead, {}},
        {"not XML", "This is not the service.", {}, MarketReplyEnd::kUnreadable, {}},
        {"no gamecontent", "<?xml version=\"1.0\"?><hiscore>" + Content(1) + "</hiscore>", {},
         MarketReplyEnd::kUnreadable, {}},
        {"a 2 MiB body", TwoMegabytes(), {}, MarketReplyEnd::kUnreadable, {}},
        {"empty", "", {}, MarketReplyEnd::kUnreadable, {}},
    };
    for (const auto& c : cases) {
        List list;
        EXPECT_EQ(list.Read(c.body, c.hidden), c.end) << c.what;
        // This case leaves ids empty in the table, as writing out a hundred of them would hide the
        // point. The count and both ends are checked here instead.
        if (std::string(c.what) == "120 contents") {
            // Has to stop the test on failure, since the next lines dereference slots 0 and 99.
            ASSERT_EQ(list.count, 100) << c.what;
            EXPECT_EQ(list.slots[0]->mLayoutId, 1000);
            EXPECT_EQ(list.slots[99]->mLayoutId, 1099);
        } else {
            EXPECT_EQ(list.Ids(), c.ids) << c.what;
        }
        // No stray record past the count.
        EXPECT_EQ(list.Filled(), list.count) << c.what;
    }
}

// With one slot taken, 99 are free, so ids 1 to 99 land in the slots of the same number and the
// other 51 of the 150 are dropped. The record that was there first must be neither replaced nor
// moved.
TEST(MarketReplies, ListFillsFromTheCountAndStopsAtTheCapacity) {
    List list;
    // The list owns this record from here on and deletes it with the others.
    list.slots[0] = new Layout();
    list.slots[0]->mLayoutId = 7;
    list.count = 1;
    EXPECT_EQ(list.Read(Reply(Contents(1, 150))), MarketReplyEnd::kRead);
    ASSERT_EQ(list.count, 100);
    EXPECT_EQ(list.slots[0]->mLayoutId, 7);
    EXPECT_EQ(list.slots[1]->mLayoutId, 1);
    EXPECT_EQ(list.slots[99]->mLayoutId, 99);
}

TEST(MarketReplies, ListRecordTakesEveryFieldCutOnLetterBoundaries) {
    // The creator is expected as the 48 letters before the accented one. A cut after byte 49 would
    // leave half a letter, and nothing of the tail may close up behind the gap.
    const std::string author = std::string(48, 'a') + "\xc3\xa9" + "tail";   // the 49th and 50th bytes are one letter
    // The whole title is 61 bytes, 58 plus the three of the sign. The sign is dropped entirely
    // when it does not fit, so 58 remain.
    const std::string title = std::string(58, 't') + "\xe2\x82\xac";          // a euro sign from byte 59
    const std::string description(1500, 'd');
    List list;
    // The first content mixes what is taken with what is not: an attribute of an unknown name, and
    // a capitalised Rating after the proper one, which must not turn 7.5 into 1. The three short
    // contents after it each try one rating outside the range.
    EXPECT_EQ(list.Read(Reply("<content><author>" + author + "</author><name>" + title + "</name><description>" +
                              description + "</description><data>01000a04|</data>"
                              "<attribute name=\"numtiles\" value=\"144\"/><attribute name=\"numlayers\" value=\"5\"/>"
                              "<attribute name=\"gamedifficulty\" value=\"99999\"/>"
                              "<attribute name=\"other\" value=\"3\"/><id>abc</id><rating>7.5</rating>"
                              "<numDownloads>12</numDownloads><Rating>1</Rating></content>"
                              "<content><id>5</id><rating>nan</rating></content>"
                              "<content><id>6</id><rating>42</rating></content>"
                              "<content><id>7</id><rating>-3</rating></content>")),
              MarketReplyEnd::kRead);
    ASSERT_EQ(list.count, 4);
    const Layout& l = *list.slots[0];
    EXPECT_EQ(std::string(l.mCreatorName), std::string(48, 'a'));
    EXPECT_EQ(std::string(l.mLevelTitle), std::string(58, 't'));
    EXPECT_EQ(std::string(l.mLevelDescription), std::string(1023, 'd'));
    EXPECT_STREQ(l.mLevelData.c_str(), "01000a04|");
    EXPECT_EQ(l.mNumTiles, 144);
    EXPECT_EQ(l.mNumLayers, 5);
    // Held at the largest signed 16-bit value. Plain narrowing of 99999 would give -31073 instead.
    EXPECT_EQ(l.mGameDifficulty, 32767);
    // The unreadable id costs the record nothing but its id: it is still listed, with the other
    // fields filled.
    EXPECT_EQ(l.mLayoutId, 0);  // a text that is no number
    EXPECT_DOUBLE_EQ(l.mRating, 7.5);
    EXPECT_EQ(l.mNumDownloads, 12);
    // An average rating stays within 0 to 10.
    EXPECT_DOUBLE_EQ(list.slots[1]->mRating, 0.0);
    // 42 comes down to 10 and -3 goes up to 0. The nan of the record before needs its own
    // handling, because comparisons with it are false and a simple range check can let it through.
    EXPECT_DOUBLE_EQ(list.slots[2]->mRating, 10.0);
    EXPECT_DOUBLE_EQ(list.slots[3]->mRating, 0.0);
}

// Each data element replaces the one before, also across contents: aa, bb, cc ends as cc. A
// refusal empties what was already read. A reply without data still ends in kRead, so a caller has
// to look at the data's length and not only at the end.
TEST(MarketReplies, LayoutDataIsTheLastDataOfTheContentsAndNoneAfterARefusal) {
    const struct {
        const char* what;
        std::string body;
        MarketReplyEnd end;
        const char* data;
    } cases[] = {
        {"data", Reply("<content><id>3</id><data>01000a04|</data></content>"), MarketReplyEnd::kRead, "01000a04|"},
        {"the last data wins", Reply("<content><data>aa</data><data>bb</data></content><content><data>cc</data>"
                                     "</content>"),
         MarketReplyEnd::kRead, "cc"},
        {"a content without data", Reply("<content><id>3</id></content>"), MarketReplyEnd::kRead, ""},
        {"an empty content", Reply("<content/>"), MarketReplyEnd::kRead, ""},
        {"data outside a content", Reply("<data>01000a04|</data>"), MarketReplyEnd::kRead, ""},
        {"a refusal after data", Reply("<content><data>aa</data></content><protocolError>no</protocolError>"),
         MarketReplyEnd::kProtocolError, ""},
        {"not XML", "<<<>>>\x01\x02", MarketReplyEnd::kUnreadable, ""},
        {"a 2 MiB body", TwoMegabytes(), MarketReplyEnd::kUnreadable, ""},
    };
    for (const auto& c : cases) {
        MarketLayoutReply reply = ReadMarketLayout(c.body.data(), unsigned(c.body.size()));
        EXPECT_EQ(reply.end, c.end) << c.what;
        EXPECT_STREQ(reply.data.c_str(), c.data) << c.what;
    }
}

// Messages are joined in order, each closed by a br tag. An id stops the reading, so B after
// upload 9 is never collected, and a refusal stops it before an upload that follows. Unlike a
// layout's data, messages read before a refusal are kept. Without an id the result holds -1.
TEST(MarketReplies, UploadAnswerIsItsIdARefusalOrTheServiceMessagesAsText) {
    // In the mark-up case the decoded text is a bold tag pair with a backslash before the closing
    // tag. The reader puts a backslash before each opening angle bracket and doubles the backslash
    // itself, while the br it adds stays bare and so still works as a line break.
    const struct {
        const char* what;
        std::string body;
        MarketReplyEnd end;
        bool uploaded;
        int id;
        const char* messages;
    } cases[] = {
        {"an id", Reply("<upload>77</upload>"), MarketReplyEnd::kRead, true, 77, ""},
        {"two messages", Reply("<message>A</message><message>B</message>"), MarketReplyEnd::kRead, false, -1,
         "A<br>B<br>"},
        {"mark-up in a message shows as text", Reply("<message>&lt;b&gt;bold\\&lt;/b&gt;</message>"),
         MarketReplyEnd::kRead, false, -1, "\\<b>bold\\\\\\</b><br>"},
        {"an id ends the reading", Reply("<message>A</message><upload>9</upload><message>B</message>"),
         MarketReplyEnd::kRead, true, 9, "A<br>"},
        {"a refusal", Reply("<message>A</message><protocolError>no</protocolError><upload>9</upload>"),
         MarketReplyEnd::kProtocolError, false, -1, "A<br>"},
        {"neither", Reply("<other/>"), MarketReplyEnd::kRead, false, -1, ""},
        {"not XML", "plain words", MarketReplyEnd::kUnreadable, false, -1, ""},
        {"a 2 MiB body", TwoMegabytes(), MarketReplyEnd::kUnreadable, false, -1, ""},
    };
    for (const auto& c : cases) {
        MarketUploadReply reply = ReadMarketUpload(c.body.data(), unsigned(c.body.size()));
        EXPECT_EQ(reply.end, c.end) << c.what;
        EXPECT_EQ(reply.uploaded, c.uploaded) << c.what;
        EXPECT_EQ(reply.id, c.id) << c.what;
        EXPECT_STREQ(reply.messages.c_str(), c.messages) << c.what;
    }
}

// A bare gamecontent counts as an answer, whatever else it holds, unless it carries a
// protocolError. The HTML page is well formed but has another root, so a server's error page
// cannot pass for a success.
TEST(MarketReplies, AnswerCountsOnlyTheServiceOwnWords) {
    const struct {
        std::string body;
        MarketReplyEnd end;
    } cases[] = {
        {Reply("<rated/>"), MarketReplyEnd::kRead},
        {Reply(""), MarketReplyEnd::kRead},
        {Reply("<protocolError>no</protocolError>"), MarketReplyEnd::kProtocolError},
        {"<html><body>Internal Server Error</body></html>", MarketReplyEnd::kUnreadable},
        {"", MarketReplyEnd::kUnreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMarketAnswer(c.body.data(), unsigned(c.body.size())), c.end) << c.body;
}
