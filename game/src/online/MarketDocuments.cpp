// MarketDocuments: building the sharing service's request documents and their enciphered form.
#include "online/MarketDocuments.h"

#include "board/Layout.h"
#include "crypto/TEncrypt.h"
#include "net/TSimpleHttp.h"
#include "platform/TPlatform.h"

#include <cstdio>
#include <cstring>

// Builds the XML request text for each market action and puts it, enciphered, into an HTTP form.
// The builders chain parameters onto a temporary Document, which opens the XML when constructed
// and closes it in Close(). String and integer values alike pass through MarketXmlEscape on their
// way in. The finished string then goes to AddMarketEnvelope, which needs an http object already
// initialised for the request.
const char* const kMarketSortByRating = "rating_desc";
const char* const kMarketSortByAge = "age_desc";
const char* const kMarketSortByDownloads = "num_downloads_desc";

namespace {

const char kPrologue[] = "<?xml version=\"1.0\"?><gamecontent>";
const char kEpilogue[] = "</gamecontent>";
// An upload with a full grid and description stays well below this.
const unsigned int kUploadReserve = 65535;

str Config(const char* key) {
    return TPlatform::GetConfig(str(key));
}

// One document, appended to piece by piece: a title or the level data may
// hold anything and any length, so no value ever passes through a format.
class Document {
public:
    // The reserve must come before the prologue is added, so that a large document gets its room
    // before any text goes in; 0 leaves growth to the string.
    explicit Document(unsigned int reserve = 0) {
        if (reserve)
            mText._reserve(reserve);
        Add(kPrologue);
    }
    Document& Param(const char* name, const str& value, bool tab = true) {
        if (tab)
            Add("\t");
        Add("<param name=\"");
        // Names are written unescaped, so they must be plain literals; only the value may hold
        // markup characters.
        Add(name);
        Add("\" value=\"");
        mText += MarketXmlEscape(value);
        Add("\"/>");
        return *this;
    }
    // Digits go through the string overload, so numbers get the same escaping and the leading tab.
    Document& Param(const char* name, int value) { return Param(name, str::getFormatted("%d", value)); }
    Document& Version() { return Param("game_version", Config(TPlatform::kGameVersion)); }
    Document& Lang() { return Param("lang", Config("locale")); }
    Document& Ver() { return Param("ver", Config("ugc_version")); }
    // Each call appends the closing tag again, so call it once, after the last parameter.
    str Close() {
        Add(kEpilogue);
        return mText;
    }

private:
    void Add(const char* text) { mText.append(text, strlen(text)); }

    str mText;
};

}  // namespace

str MarketXmlEscape(const str& text) {
    str out;
    const char* s = text.c_str();
    int n = text.length();
    // Start of the run not yet copied. For "a<b" the loop stops at i = 1, appends "a" and "&lt;",
    // and sets from to 2; the final append adds "b".
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const char* entity = nullptr;
        switch (s[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        // Continues the for loop, not the switch, so ordinary bytes just lengthen the pending run.
        default: continue;
        }
        out.append(s + from, (unsigned long)(i - from));
        out += str(entity);
        from = i + 1;
    }
    out.append(s + from, (unsigned long)(n - from));
    return out;
}

str MarketGuidText(const int32_t words[4]) {
    // Four words of at most 8 hex digits, three dashes and the terminator need 36 bytes. Words are
    // not zero-padded: {1, -1, 16, 0} gives "1-ffffffff-10-0".
    char text[40];
    snprintf(text, sizeof text, "%x-%x-%x-%x", unsigned(uint32_t(words[0])), unsigned(uint32_t(words[1])),
             unsigned(uint32_t(words[2])), unsigned(uint32_t(words[3])));
    return str(text);
}

// Each action keeps the parameter order the service has always been sent.
str MarketHeadersDocument(const str& sortKey) {
    return Document()
        .Param("action", str("headers"))
        .Version()
        .Lang()
        .Ver()
        .Param("max_results", 50)
        .Param("sort_by", sortKey)
        .Close();
}

str MarketGetDocument(int32_t id) {
    return Document().Version().Lang().Ver().Param("action", str("get")).Param("id", id).Close();
}

str MarketRateDocument(int32_t id, int rating) {
    return Document()
        .Param("action", str("rate"))
        .Version()
        .Lang()
        .Ver()
        .Param("id", id)
        .Param("rating", rating)
        .Close();
}

// A report is a rating marked by its last parameter.
str MarketAbuseDocument(int32_t id) {
    return Document()
        .Param("action", str("rate"))
        .Param("id", id)
        .Version()
        .Lang()
        .Ver()
        .Param("abuse", str("1"))
        .Close();
}

str MarketUploadDocument(const Layout& layout, const str& guid, const str& account, const str* password) {
    Document document(kUploadReserve);
    document.Param("action", str("upload")).Version().Lang().Ver().Param("guid", guid).Param("username", account);
    // Null drops the parameter entirely, while an empty password is still sent as value="".
    if (password)
        document.Param("password", *password);
    return document.Param("name", str(layout.mLevelTitle))
        .Param("desc", str(layout.mLevelDescription))
        .Param("attribute_numtiles", layout.mNumTiles)
        .Param("attribute_numlayers", layout.mNumLayers)
        .Param("attribute_gamedifficulty", layout.mGameDifficulty)
        .Param("data", layout.mLevelData, false)
        .Close();
}

void AddMarketEnvelope(TSimpleHttp& http, TEncrypt& cipher, const str& document) {
    http.AddArg("game", Config(TPlatform::kGameName).c_str());
    http.AddArg("c", cipher.EncryptStr(document).c_str());
}
