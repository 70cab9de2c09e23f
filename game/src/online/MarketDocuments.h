// MarketDocuments: the sharing service's request documents, one per action, and the enciphered form that carries them.
#pragma once
#include "core/str.h"

#include <cstdint>

class Layout;
class TEncrypt;
class TSimpleHttp;

// A document is one line: the XML prologue, "<gamecontent>", one
// "<param name=... value=.../>" per parameter, each after a TAB (the upload's
// last one, "data", without it), then "</gamecontent>". Every value is written
// with the five XML escapes. The builders read the configuration ("version",
// "locale", "ugc_version") when they are called; an absent key sends "".

// Sort keys of the service's lists.
extern const char* const kMarketSortByRating;     // "rating_desc"
extern const char* const kMarketSortByAge;        // "age_desc"
extern const char* const kMarketSortByDownloads;  // "num_downloads_desc"

// The five XML escapes (ampersand, both angle brackets, both quote marks);
// every other byte, UTF-8 included, is kept as it is.
str MarketXmlEscape(const str& text);

// Four identifier words as "%x-%x-%x-%x", each an unsigned 32-bit value.
str MarketGuidText(const int32_t words[4]);

// The list of shared layouts in one of the three orders, 50 at most.
str MarketHeadersDocument(const str& sortKey);
// The level data of one shared layout.
str MarketGetDocument(int32_t id);
// The player's rating (0 to 10) of a shared layout.
str MarketRateDocument(int32_t id, int rating);
// A report of a shared layout as abusive.
str MarketAbuseDocument(int32_t id);
// One of the player's layouts, under a fresh identifier and the account;
// password null leaves the password parameter out. Built by appending: a
// full grid is far past a format buffer.
str MarketUploadDocument(const Layout& layout, const str& guid, const str& account, const str* password);

// Adds the form of one request to http (after its Init): "game", the
// configuration's "gamename", then "c", the document enciphered by cipher in
// Base64. Nothing of it is logged.
void AddMarketEnvelope(TSimpleHttp& http, TEncrypt& cipher, const str& document);
