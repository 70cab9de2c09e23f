// MarketReplies: reading the sharing service's replies into layout records, level data and upload answers.
#include "online/MarketReplies.h"

#include "board/Layout.h"
#include "text/TTextGraphic.h"
#include "xml/TXmlNode.h"

#include <climits>
#include <cmath>

namespace {

// The document's "gamecontent" element when the reply is to be read at all;
// an empty one is read as saying nothing.
TXmlNode* GameContent(TXmlNode& document, const char* body, unsigned int size) {
    if (!body || size == 0 || size > kMaxMarketReply)
        return nullptr;
    if (!document.ParseString(body, size) || !document.HasChildren())
        return nullptr;
    return document.GetChild("gamecontent");
}

int16_t ToInt16(const str& text) {
    int v = text.to_int();
    return int16_t(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
}

// An average rating runs from 0 to 10; anything else the service sends is
// brought into that range, so the stars are never asked for a "nan".
double ToRating(const str& text) {
    double v = text.to_float();
    if (!std::isfinite(v) || v < 0)
        return 0;
    return v > 10 ? 10 : v;
}

// False when a protocol error ends the reading.
bool ReadContent(TXmlNode* content, Layout* layout) {
    content->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (content->GetNextChild(&name, &child)) {
        str text = child->GetContent();
        if (name == "author") {
            Layout::CopyText(layout->mCreatorName, sizeof layout->mCreatorName, text);
        } else if (name == "name") {
            Layout::CopyText(layout->mLevelTitle, sizeof layout->mLevelTitle, text);
        } else if (name == "description") {
            Layout::CopyText(layout->mLevelDescription, sizeof layout->mLevelDescription, text);
        } else if (name == "data") {
            layout->mLevelData = text;
        } else if (name == "attribute") {
            str which = child->GetAttribute("name");
            int16_t value = ToInt16(child->GetAttribute("value"));
            if (which == "numtiles")
                layout->mNumTiles = value;
            else if (which == "numlayers")
                layout->mNumLayers = value;
            else if (which == "gamedifficulty")
                layout->mGameDifficulty = value;
        } else if (name == "id") {
            layout->mLayoutId = text.to_int();
        } else if (name == "rating") {
            layout->mRating = ToRating(text);
        } else if (name == "numDownloads") {
            layout->mNumDownloads = text.to_int();
        } else if (name == "protocolError") {
            return false;
        }
    }
    return true;
}

}  // namespace

MarketReplyEnd ReadMarketAnswer(const char* body, unsigned int size) {
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return MarketReplyEnd::kUnreadable;
    return top->GetChild("protocolError") ? MarketReplyEnd::kProtocolError : MarketReplyEnd::kRead;
}

MarketReplyEnd ReadMarketList(const char* body, unsigned int size, Layout* slots[], int capacity, int* count,
                              const std::function<bool(int32_t)>& hidden) {
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return MarketReplyEnd::kUnreadable;
    top->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (*count < capacity && top->GetNextChild(&name, &child)) {
        // A refusal of the whole request ends the list as one inside a
        // content does: the player is told, not shown a short list.
        if (name == "protocolError")
            return MarketReplyEnd::kProtocolError;
        if (name != "content")
            continue;
        Layout* layout = new Layout();
        layout->ClearData();
        slots[*count] = layout;
        bool whole = ReadContent(child, layout);
        if (!whole || (hidden && hidden(layout->mLayoutId))) {
            delete layout;
            slots[*count] = nullptr;
            if (!whole)
                return MarketReplyEnd::kProtocolError;
            continue;
        }
        ++*count;
    }
    return MarketReplyEnd::kRead;
}

MarketLayoutReply ReadMarketLayout(const char* body, unsigned int size) {
    MarketLayoutReply reply;
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return reply;
    reply.end = MarketReplyEnd::kRead;
    top->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (top->GetNextChild(&name, &child)) {
        if (name == "protocolError") {
            // A refusal stores nothing, whatever came before it.
            reply.end = MarketReplyEnd::kProtocolError;
            reply.data = str();
            break;
        }
        if (name != "content")
            continue;
        child->ResetChildren();
        str inner;
        TXmlNode* data = nullptr;
        while (child->GetNextChild(&inner, &data)) {
            if (inner == "data")
                reply.data = data->GetContent();
        }
    }
    return reply;
}

MarketUploadReply ReadMarketUpload(const char* body, unsigned int size) {
    MarketUploadReply reply;
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return reply;
    reply.end = MarketReplyEnd::kRead;
    top->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (top->GetNextChild(&name, &child)) {
        if (name == "upload") {
            reply.uploaded = true;
            reply.id = child->GetContent().to_int();
            break;
        }
        if (name == "protocolError") {
            reply.end = MarketReplyEnd::kProtocolError;
            break;
        }
        if (name == "message") {
            // The service's words are shown, never obeyed as mark-up.
            reply.messages += ZvEscapeRichText(child->GetContent());
            reply.messages += str("<br>");
        }
    }
    return reply;
}
