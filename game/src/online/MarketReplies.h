// MarketReplies: reading the sharing service's replies: the list of shared layouts, one layout's data, an upload's answer.
#pragma once
#include "core/str.h"

#include <cstdint>
#include <functional>

class Layout;

// A reply is read only when it is at most kMaxMarketReply bytes, parses as
// XML and has a top-level "gamecontent" element (an empty one says nothing);
// element names match exactly. Texts are cut to the record's fields on a
// letter boundary.
constexpr unsigned int kMaxMarketReply = 1024 * 1024;

enum class MarketReplyEnd {
    kUnreadable,     // too large, not XML, or no "gamecontent"
    kRead,           // read to its end (or to the list's capacity)
    kProtocolError,  // a "protocolError" element ended the reading
};

// Whether a reply whose words do not matter (a rating's) is the service's
// answer: kRead, unless it is unreadable or holds a top-level protocol error.
MarketReplyEnd ReadMarketAnswer(const char* body, unsigned int size);

// Each "content" element becomes a new record in slots[*count], and *count
// grows by one, until it reaches capacity; a record whose id hidden() names
// is deleted and its slot cleared. A protocol error, inside a content or
// beside them, ends the reading (deleting the record it interrupts); those
// counted before it stay. Slots from *count on must be
// empty.
MarketReplyEnd ReadMarketList(const char* body, unsigned int size, Layout* slots[], int capacity, int* count,
                              const std::function<bool(int32_t)>& hidden);

// The level data of a "get" reply: the text of the last "data" element of
// the "content" elements; none after a protocol error.
struct MarketLayoutReply {
    MarketReplyEnd end = MarketReplyEnd::kUnreadable;
    str data;
};
MarketLayoutReply ReadMarketLayout(const char* body, unsigned int size);

// An upload's answer: its "upload" id, a protocol error, or the service's
// messages, each escaped as rich text and followed by "<br>". Reading ends at
// the first "upload" or "protocolError".
struct MarketUploadReply {
    MarketReplyEnd end = MarketReplyEnd::kUnreadable;
    bool uploaded = false;
    int32_t id = -1;
    str messages;
};
MarketUploadReply ReadMarketUpload(const char* body, unsigned int size);
