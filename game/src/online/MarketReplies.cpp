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

// Visits node's children in document order until visit returns false.
template <class Visit>
void EachChild(TXmlNode* node, Visit visit) {
    node->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (node->GetNextChild(&name, &child)) {
        if (!visit(name, child))
            return;
    }
}

// False when a protocol error ends the reading.
bool ReadContent(TXmlNode* content, Layout* layout) {
    bool whole = true;
    EachChild(content, [&](const str& name, TXmlNode* child) {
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
            whole = false;
        }
        return whole;
    });
    return whole;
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
    MarketReplyEnd end = MarketReplyEnd::kRead;
    EachChild(top, [&](const str& name, TXmlNode* child) {
        if (*count >= capacity)
            return false;
        // A refusal of the whole request ends the list as one inside a
        // content does: the player is told, not shown a short list.
        if (name == "protocolError") {
            end = MarketReplyEnd::kProtocolError;
            return false;
        }
        if (name != "content")
            return true;
        Layout* layout = new Layout();
        layout->ClearData();
        slots[*count] = layout;
        bool whole = ReadContent(child, layout);
        if (!whole || (hidden && hidden(layout->mLayoutId))) {
            delete layout;
            slots[*count] = nullptr;
            if (!whole)
                end = MarketReplyEnd::kProtocolError;
            return whole;
        }
        ++*count;
        return true;
    });
    return end;
}

MarketLayoutReply ReadMarketLayout(const char* body, unsigned int size) {
    MarketLayoutReply reply;
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return reply;
    reply.end = MarketReplyEnd::kRead;
    EachChild(top, [&](const str& name, TXmlNode* child) {
        if (name == "protocolError") {
            // A refusal stores nothing, whatever came before it.
            reply.end = MarketReplyEnd::kProtocolError;
            reply.data = str();
            return false;
        }
        if (name == "content") {
            EachChild(child, [&](const str& inner, TXmlNode* data) {
                if (inner == "data")
                    reply.data = data->GetContent();
                return true;
            });
        }
        return true;
    });
    return reply;
}

MarketUploadReply ReadMarketUpload(const char* body, unsigned int size) {
    MarketUploadReply reply;
    TXmlNode document;
    TXmlNode* top = GameContent(document, body, size);
    if (!top)
        return reply;
    reply.end = MarketReplyEnd::kRead;
    EachChild(top, [&](const str& name, TXmlNode* child) {
        if (name == "upload") {
            reply.uploaded = true;
            reply.id = child->GetContent().to_int();
            return false;
        }
        if (name == "protocolError") {
            reply.end = MarketReplyEnd::kProtocolError;
            return false;
        }
        if (name == "message") {
            // The service's words are shown, never obeyed as mark-up.
            reply.messages += ZvEscapeRichText(child->GetContent());
            reply.messages += str("<br>");
        }
        return true;
    });
    return reply;
}
