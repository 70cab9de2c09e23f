// The sharing service's request documents, golden one per action, and the enciphered form that carries them.
#include "NetTestSupport.h"

#include "board/Layout.h"
#include "crypto/TEncrypt.h"
#include "net/TSimpleHttp.h"
#include "online/MarketDocuments.h"
#include "platform/TPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The configuration the builders read, set for one test and put back after.
class ConfigScope {
public:
    // Saves the present value of each key before overwriting it. Name a key once per scope: the
    // destructor puts values back in list order, so a repeated key would end on the value its
    // first entry set.
    ConfigScope(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& v : values) {
            mSaved.emplace_back(v.first, TPlatform::GetConfig(str(v.first)).c_str());
            TPlatform::SetConfig(str(v.first), str(v.second));
        }
    }
    ~ConfigScope() {
        for (const auto& v : mSaved)
            TPlatform::SetConfig(str(v.first.c_str()), str(v.second.c_str()));
    }

private:
    // Key and old value are held as std::string copies, so they outlast both the caller's literals
    // and the later SetConfig calls.
    std::vector<std::pair<std::string, std::string>> mSaved;
};

// Keep the result in a named variable: a discarded temporary would put the old values back at the
// end of its own statement, before a document is built.
ConfigScope ClientConfig() {
    return ConfigScope{{"version", "2.1"}, {"locale", "en"}, {"ugc_version", "1.0"}, {"gamename", "TileFair"}};
}

const std::string kHead = "<?xml version=\"1.0\"?><gamecontent>";
// The three values are those ClientConfig sets, so the two must change together. The tab in front
// belongs to each parameter.
const std::string kVersions =
    "\t<param name=\"game_version\" value=\"2.1\"/>\t<param name=\"lang\" value=\"en\"/>"
    "\t<param name=\"ver\" value=\"1.0\"/>";

// Inserts the value as given. Callers pass it already escaped, which keeps the expected text
// independent of MarketXmlEscape.
std::string Param(const std::string& name, const std::string& value) {
    return "\t<param name=\"" + name + "\" value=\"" + value + "\"/>";
}

Layout Tower() {
    Layout layout;
    // The title holds all five characters that XML escapes; the description repeats four of them
    // in another order.
    Layout::CopyText(layout.mLevelTitle, sizeof layout.mLevelTitle, str("Tom's \"Big\" <Tower> & Co"));
    Layout::CopyText(layout.mLevelDescription, sizeof layout.mLevelDescription, str("a<b, 'tall' & \"wide\""));
    // The counts are set by hand, not through FillInData, and agree with the two records in
    // mLevelData.
    layout.mNumTiles = 2;
    layout.mNumLayers = 1;
    layout.mGameDifficulty = 3;
    layout.mLevelData = str("01000a04|01000c04|");
    return layout;
}

}  // namespace

TEST(MarketDocuments, EachActionIsOneLineInItsParameterOrder) {
    ConfigScope config = ClientConfig();
    const int32_t guid[4] = {0x0000000a, int32_t(0xffffffff), 0x00012345, 0};
    const str account("ann & co");
    const str password("p<w>'d\"");
    const Layout tower = Tower();
    // Split after the user name because the optional password goes exactly there; with a null
    // password the two halves join directly.
    const std::string upload =
        kHead + Param("action", "upload") + kVersions + Param("guid", "a-ffffffff-12345-0") +
        Param("username", "ann &amp; co");
    const std::string uploadRest =
        Param("name", "Tom&apos;s &quot;Big&quot; &lt;Tower&gt; &amp; Co") +
        Param("desc", "a&lt;b, &apos;tall&apos; &amp; &quot;wide&quot;") + Param("attribute_numtiles", "2") +
        Param("attribute_numlayers", "1") + Param("attribute_gamedifficulty", "3") +
        "<param name=\"data\" value=\"01000a04|01000c04|\"/></gamecontent>";
    // The order is not uniform: "get" puts the version parameters before the action, and an abuse
    // report goes out as action "rate" with its id before the versions. The documents are built
    // right here, so the configuration must already be set.
    const struct {
        const char* what;
        str document;
        std::string expected;
    } cases[] = {
        {"headers by rating", MarketHeadersDocument(str(kMarketSortByRating)),
         kHead + Param("action", "headers") + kVersions + Param("max_results", "50") +
             Param("sort_by", "rating_desc") + "</gamecontent>"},
        {"headers by age", MarketHeadersDocument(str(kMarketSortByAge)),
         kHead + Param("action", "headers") + kVersions + Param("max_results", "50") + Param("sort_by", "age_desc") +
             "</gamecontent>"},
        {"headers by downloads", MarketHeadersDocument(str(kMarketSortByDownloads)),
         kHead + Param("action", "headers") + kVersions + Param("max_results", "50") +
             Param("sort_by", "num_downloads_desc") + "</gamecontent>"},
        {"get", MarketGetDocument(42), kHead + kVersions + Param("action", "get") + Param("id", "42") + "</gamecontent>"},
        {"rate", MarketRateDocument(42, 8),
         kHead + Param("action", "rate") + kVersions + Param("id", "42") + Param("rating", "8") + "</gamecontent>"},
        {"abuse", MarketAbuseDocument(-7),
         kHead + Param("action", "rate") + Param("id", "-7") + kVersions + Param("abuse", "1") + "</gamecontent>"},
        {"upload with a password", MarketUploadDocument(tower, MarketGuidText(guid), account, &password),
         upload + Param("password", "p&lt;w&gt;&apos;d&quot;") + uploadRest},
        {"upload without accounts", MarketUploadDocument(tower, MarketGuidText(guid), account, nullptr),
         upload + uploadRest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.document.c_str()), c.expected) << c.what;
        // MarketXmlEscape lets a newline through, so the single line also depends on the texts
        // above having none.
        EXPECT_EQ(std::string(c.document.c_str()).find('\n'), std::string::npos) << c.what;
    }
}

TEST(MarketDocuments, AbsentConfigurationSendsEmptyValues) {
    // With empty settings the three parameters stay in the document with empty values; they are
    // not dropped.
    ConfigScope config{{"version", ""}, {"locale", ""}, {"ugc_version", ""}};
    EXPECT_EQ(std::string(MarketGetDocument(3).c_str()),
              kHead + Param("game_version", "") + Param("lang", "") + Param("ver", "") + Param("action", "get") +
                  Param("id", "3") + "</gamecontent>");
}

TEST(MarketDocuments, EscapesAreTheFiveAndLettersPassWhole) {
    // Escaping is not idempotent: "&amp;" becomes "&amp;amp;", so a text must pass through it
    // exactly once. UTF-8 bytes, tabs and newlines come out unchanged.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
        {"&amp;", "&amp;amp;"},
        {"Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Caf\xc3\xa9 R\xc3\xb6st\xc3\xad"},
        {"tab\tand\nline", "tab\tand\nline"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MarketXmlEscape(str(c.text)).c_str(), c.escaped) << c.text;
}

TEST(MarketDocuments, GuidWordsPrintUnsignedWithoutLeadingZeros) {
    const struct {
        // The words are signed but print as their 32-bit pattern in lower-case hex: -2 gives
        // fffffffe, 16 gives 10, and zero still prints one digit.
        int32_t words[4];
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, "0-0-0-0"},
        {{0x0000000a, int32_t(0xffffffff), int32_t(0x80000000), 0x7fffffff}, "a-ffffffff-80000000-7fffffff"},
        {{-1, -2, 16, 0x00abcdef}, "ffffffff-fffffffe-10-abcdef"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MarketGuidText(c.words).c_str(), c.text);
}

TEST(MarketDocuments, UploadOfAFullGridComesWholePastAnyFormatBuffer) {
    ConfigScope config = ClientConfig();
    LayoutGrid grid = {};
    // Sets every second column and row on each layer, the fullest board this test needs for a long
    // data text.
    for (int layer = 0; layer < kGridLayers; ++layer)
        for (int column = 0; column < kGridColumns; column += 2)
            for (int row = 0; row < kGridRows; row += 2)
                grid[layer][column][row] = 1;
    Layout layout;
    layout.FillInData(grid);
    std::string data = layout.mLevelData.c_str();
    // 7 * 19 * 8 = 1064 tiles at nine characters each, eight digits and a bar, make 9576
    // characters, so the data alone is longer than the 4095 checked below.
    ASSERT_EQ(data.size(), size_t(7 * 19 * 8 * 9));
    const int32_t guid[4] = {1, 2, 3, 4};
    std::string document = MarketUploadDocument(layout, MarketGuidText(guid), str("ann"), nullptr).c_str();
    EXPECT_GT(document.size(), 4095u);
    const std::string tail = "<param name=\"data\" value=\"" + data + "\"/></gamecontent>";
    // Guards the subtraction below: with a shorter document the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(document.size(), tail.size());
    EXPECT_EQ(document.substr(document.size() - tail.size()), tail);
    EXPECT_EQ(document.compare(0, kHead.size(), kHead), 0);
}

TEST(MarketEnvelope, CipherRoundTripsUnderTheKeyAsItIsPrepared) {
    // A short key is completed with "A"; the last three characters are
    // always "AAA", whatever they were.
    const struct {
        // Worked through: "abc" is filled up to twelve characters; "NetTestK3y12" keeps its first
        // nine and gets "AAA" for "y12"; the longest key is first cut to twelve, then treated the
        // same way.
        const char* a;
        const char* b;
    } sameKeys[] = {
        {"abc", "abcAAAAAAAAA"},
        {"NetTestK3y12", "NetTestK3AAA"},
        {"NetTestK3y12-and-more", "NetTestK3y12"},
    };
    const str document("<?xml version=\"1.0\"?><gamecontent>\t<param name=\"a\" value=\"b\"/></gamecontent>");
    for (const auto& k : sameKeys) {
        TEncrypt a{str(k.a)}, b{str(k.b)};
        str cipher = a.EncryptStr(document);
        // Two empty results would compare equal, so the cipher text is first shown to hold
        // something.
        EXPECT_GT(cipher.length(), 0) << k.a;
        EXPECT_EQ(cipher, b.EncryptStr(document)) << k.a;
        EXPECT_EQ(b.DecryptStr(cipher), document) << k.a;
    }
    // These two keys already differ in their first characters, before the part that is replaced.
    TEncrypt test{str(nettest::kKey)}, other{str("Other1234567")};
    EXPECT_NE(test.EncryptStr(document), other.EncryptStr(document));
    // The plaintext is the text and its NUL, always padded by 1 to 8 bytes:
    // a text of 6 bytes fills one block, one of 7 takes two.
    EXPECT_EQ(test.EncryptStr(str("123456")).length(), 12);
    // Seven bytes and the NUL make 8, so a whole block of 8 is added: 16 bytes are 24 Base64
    // characters. The shorter text stops at 8 bytes, which are 12.
    EXPECT_EQ(test.EncryptStr(str("1234567")).length(), 24);
}

TEST(MarketEnvelope, FormIsGameThenTheCipherWithBase64SignsPercentEncoded) {
    // The space in the name shows that the game value is percent-encoded too.
    ConfigScope config{{"gamename", "Tile Fair"}};
    TEncrypt cipher{str(nettest::kKey)};
    // A document whose cipher text holds all three Base64 signs.
    std::string document;
    std::string base64;
    // Tries counters until one cipher text has all three signs. The break leaves document and
    // base64 as a matching pair, which the comparison at the end relies on.
    for (int i = 0; i < 2000; ++i) {
        document = "<?xml version=\"1.0\"?><gamecontent>" + std::to_string(i) + "</gamecontent>";
        base64 = cipher.EncryptStr(str(document.c_str())).c_str();
        if (base64.find('+') != std::string::npos && base64.find('/') != std::string::npos &&
            base64.find('=') != std::string::npos)
            break;
    }
    // If the search ran out, the test stops here instead of passing without having tried each
    // replacement.
    ASSERT_NE(base64.find('+'), std::string::npos);
    ASSERT_NE(base64.find('/'), std::string::npos);
    ASSERT_NE(base64.find('='), std::string::npos);
    std::string encoded;
    // The other Base64 characters are letters and digits, which need no encoding. A bare plus
    // would be read as a space in a form.
    for (char c : base64)
        encoded += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);

    TSimpleHttp http;
    http.Init("http://127.0.0.1:9/ugc", true, nullptr);
    // Enciphers the document a second time with the same object, so the result must not depend on
    // earlier calls. The test sends nothing; it reads the arguments back.
    AddMarketEnvelope(http, cipher, str(document.c_str()));
    EXPECT_EQ(std::string(http.GetArguments().c_str()), "game=Tile%20Fair&c=" + encoded);
}
