// TXmlNode: building, querying, parsing and writing XML trees.
#include "xml/TXmlNode.h"

#include "files/TFile.h"
#include "xml/TGetChar.h"
#include "xml/XmlToken.h"
#include "xml/ZxmlContainer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Reads a whole logical file, up to the container cap.
bool sReadWhole(TFile& f, std::string* out) {
    unsigned long size = f.Size();
    // Checked before the buffer is sized, so a file over the cap costs no memory. A Read that
    // returns fewer bytes is continued from got; one that returns 0 ends the loop, and the text
    // shrinks to what arrived.
    if (size > kZxmlTextMax + 12)
        return false;
    out->resize(size);
    unsigned long got = 0;
    while (got < size) {
        unsigned long n = f.Read(&(*out)[got], size - got);
        if (n == 0)
            break;
        got += n;
    }
    out->resize(got);
    return true;
}

// Keeps the token text in one str whose buffer is reused from token to token.
inline void sSetText(str* s, std::string_view text) {
    s->overlay(0, text.data(), static_cast<unsigned int>(text.size()), true);
}

} // namespace

// Element and attribute names repeat through a document, and so do many
// short attribute values; the parser hands out one shared str per text
// instead of a new copy each time.
struct TXmlNode::NameCache {
    static const size_t kShortValue = 32;
    str names[64];
    str values[64];
    // The hash picks one of 64 slots, and a different text landing on the same slot replaces the
    // one there. Length and bytes are both compared, so a collision costs a new copy but does not
    // return the wrong text.
    static str Lookup(str* slots, std::string_view text) {
        unsigned h = 2166136261u;
        for (unsigned char c : text)
            h = (h ^ c) * 16777619u;
        str& slot = slots[h & 63];
        if (static_cast<size_t>(slot.length()) != text.size() || memcmp(slot.c_str(), text.data(), text.size()) != 0 ||
            text.empty())
            slot = str(text.data(), text.size());
        return slot;
    }
    str Get(std::string_view text) { return Lookup(names, text); }
    str GetValue(std::string_view text) {
        return text.size() <= kShortValue ? Lookup(values, text) : str(text.data(), text.size());
    }
};

// An attribute with its link; pooled: its memory belongs to the node's pool.
struct TXmlNode::AttributeRecord {
    TXmlAttribute attribute;
    AttributeRecord* next = nullptr;
    bool pooled = false;
};

// Nodes and attribute records of one document, carved from a few large blocks
// so that building and freeing a big tree costs a pointer bump per record
// instead of a heap call. Freed records go on a list for reuse; the blocks
// are given back when the owning node is cleared or deleted.
struct TXmlNode::Pool {
    // Laid over the memory of a record already destroyed, so the list needs no storage of its own.
    struct Free {
        Free* next;
    };
    struct Block {
        Block* next;
    };

    // Records are carved back to back from blocks aligned for any type.
    static_assert(alignof(TXmlNode) <= alignof(std::max_align_t) && sizeof(TXmlNode) % alignof(TXmlNode) == 0 &&
                      sizeof(TXmlNode) % alignof(AttributeRecord) == 0,
                  "nodes keep the records behind them aligned");
    static_assert(sizeof(AttributeRecord) % alignof(TXmlNode) == 0 &&
                      sizeof(AttributeRecord) % alignof(AttributeRecord) == 0,
                  "attribute records keep the records behind them aligned");

    Block* blocks = nullptr;
    char* cur = nullptr;
    char* end = nullptr;
    size_t nextSize = 8192;
    Free* freeNodes = nullptr;
    Free* freeAttributes = nullptr;
    Pool* nextDoomed = nullptr; // while a tree is freed: pools to drop at its end

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        while (blocks) {
            Block* b = blocks;
            blocks = b->next;
            ::operator delete(b);
        }
    }
    // Hands out size bytes from the current block, or starts a new one; the unused tail of the old
    // block then stays idle until the pool goes. Both pointers start null, so the first call
    // allocates.
    void* Carve(size_t size) {
        if (static_cast<size_t>(end - cur) < size) {
            // Rounds the link up to the largest alignment so that the first record is aligned: an
            // 8-byte Block with 16-byte alignment gives (8 + 15) & ~15 = 16.
            size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
            size_t bytes = nextSize > header + size ? nextSize : header + size;
            // Blocks double from 8192 bytes up to 262144 and then stay at that size, except where
            // a single request needs more.
            if (nextSize < (size_t(1) << 18))
                nextSize *= 2;
            Block* b = static_cast<Block*>(::operator new(bytes));
            b->next = blocks;
            blocks = b;
            cur = reinterpret_cast<char*>(b) + header;
            end = reinterpret_cast<char*>(b) + bytes;
        }
        void* p = cur;
        cur += size;
        return p;
    }
    void* Take(Free** list, size_t size) {
        if (Free* f = *list) {
            *list = f->next;
            return f;
        }
        return Carve(size);
    }
    // The record must already be destroyed, since the link overwrites its first bytes. The list
    // must be the one for its type, because Take reuses an entry without checking its size.
    static void Give(Free** list, void* p) {
        Free* f = static_cast<Free*>(p);
        f->next = *list;
        *list = f;
    }
};

TXmlNode::TXmlNode() {}

TXmlNode::TXmlNode(char const* name) : mName(name) {}

TXmlNode::~TXmlNode() {
    Clear();
}

// The child is not linked yet; callers pass it to AppendChild. A pooled child borrows the pool
// without owning it, and mPooled records that its memory must go back through Pool::Give, not
// delete.
TXmlNode* TXmlNode::NewChild() {
    if (!mPool)
        return new TXmlNode;
    TXmlNode* child = new (mPool->Take(&mPool->freeNodes, sizeof(TXmlNode))) TXmlNode;
    child->mPool = mPool;
    child->mPooled = true;
    return child;
}

void TXmlNode::AppendChild(TXmlNode* child) {
    child->mNext = nullptr;
    if (mLastChild)
        mLastChild->mNext = child;
    else
        mFirstChild = child;
    mLastChild = child;
    ++mChildCount;
}

// Unlike NewChild, this also links the record, at the end of the list, so attributes keep the
// order they were added in.
TXmlNode::AttributeRecord* TXmlNode::NewAttribute() {
    AttributeRecord* a;
    if (mPool) {
        a = new (mPool->Take(&mPool->freeAttributes, sizeof(AttributeRecord))) AttributeRecord;
        a->pooled = true;
    } else {
        a = new AttributeRecord;
    }
    if (mLastAttribute)
        mLastAttribute->next = a;
    else
        mFirstAttribute = a;
    mLastAttribute = a;
    return a;
}

void TXmlNode::DestroyTree(TXmlNode* first) {
    // Deep trees are freed without recursion: each node's children are
    // linked in right behind it before it goes, so every node is deleted
    // childless, and in document order, which is the order the parser
    // allocated their strings in. A pool that a node of the tree owns
    // outlives that node until the whole list is done, as its records may
    // still be waiting in the list.
    Pool* doomed = nullptr;
    for (TXmlNode* n = first; n;) {
        // With A followed by B, and A holding x and y, the list becomes A, x, y, B before A is
        // freed. A's child pointers are cleared so that its destructor does not free x and y a
        // second time.
        if (n->mFirstChild) {
            n->mLastChild->mNext = n->mNext;
            n->mNext = n->mFirstChild;
            n->mFirstChild = n->mLastChild = nullptr;
            n->mChildCount = 0;
        }
        // The attributes go first, while mPool is still set, because pooled ones are returned
        // through it. Clearing mOwnsPool then keeps the destructor's Clear from deleting a pool
        // whose nodes are further down the list.
        if (n->mOwnsPool) {
            n->DestroyAttributes();
            n->mPool->nextDoomed = doomed;
            doomed = n->mPool;
            n->mPool = nullptr;
            n->mOwnsPool = false;
        }
        TXmlNode* next = n->mNext;
        if (n->mPooled) {
            // The pool pointer is read first: after the destructor call the node's fields can't be
            // used, and Give writes its link into the same memory.
            Pool* pool = n->mPool;
            n->~TXmlNode();
            Pool::Give(&pool->freeNodes, n);
        } else {
            delete n;
        }
        n = next;
    }
    while (doomed) {
        Pool* p = doomed;
        doomed = p->nextDoomed;
        delete p;
    }
}

// Each record remembers where it came from, because a node can hold heap records made before Parse
// gave it a pool next to pooled ones made after.
void TXmlNode::DestroyAttributes() {
    for (AttributeRecord* a = mFirstAttribute; a;) {
        AttributeRecord* next = a->next;
        if (a->pooled) {
            a->~AttributeRecord();
            Pool::Give(&mPool->freeAttributes, a);
        } else {
            delete a;
        }
        a = next;
    }
    mFirstAttribute = mLastAttribute = mAttributeCursor = nullptr;
}

// The order matters: children, then attributes, then the pool, as both kinds of record may live in
// its blocks. A node that borrows its pool keeps the pointer, so children added later are still
// carved from it.
void TXmlNode::Clear() {
    TXmlNode* first = mFirstChild;
    mFirstChild = mLastChild = mChildCursor = nullptr;
    mChildCount = 0;
    DestroyTree(first);
    DestroyAttributes();
    if (mOwnsPool) {
        delete mPool;
        mPool = nullptr;
        mOwnsPool = false;
    }
    mName = str();
    mContent = str();
    mContentLength = 0;
}

void TXmlNode::SetContent(char const* text) {
    mContent = str(text);
    mContentLength = mContent.length();
}

TXmlNode* TXmlNode::CreateChild(char const* name) {
    TXmlNode* child = NewChild();
    child->mName = str(name);
    AppendChild(child);
    return child;
}

TXmlNode* TXmlNode::GetChild(char const* name) const {
    for (TXmlNode* c = mFirstChild; c; c = c->mNext) {
        if (strcmp(c->mName.c_str(), name ? name : "") == 0)
            return c;
    }
    return nullptr;
}

str TXmlNode::GetChildContent(char const* name) const {
    TXmlNode* c = GetChild(name);
    return c ? c->mContent : str();
}

// The cursor stays on the last child returned. At the end it does not move, so further calls
// return false until another child is appended; Clear sets it back to the start.
bool TXmlNode::GetNextChild(str* name, TXmlNode** child) {
    TXmlNode* c = mChildCursor ? mChildCursor->mNext : mFirstChild;
    if (!c)
        return false;
    mChildCursor = c;
    if (name)
        *name = c->mName;
    if (child)
        *child = c;
    return true;
}

// The first match wins, and quoted is left as it was when the name is absent. OnAttribute appends
// without looking for duplicates, so a name repeated in a parsed tag gives its first value here.
str TXmlNode::GetAttribute(char const* name, bool* quoted) const {
    for (AttributeRecord* r = mFirstAttribute; r; r = r->next) {
        const TXmlAttribute& a = r->attribute;
        if (strcmp(a.mName.c_str(), name ? name : "") == 0) {
            if (quoted)
                *quoted = a.mQuoted;
            return a.mValue;
        }
    }
    return str();
}

// Changes the first attribute of that name in place, or appends a new one. Either way the value is
// marked as quoted, which makes AsString write it in quotes.
void TXmlNode::SetAttribute(char const* name, char const* value) {
    for (AttributeRecord* r = mFirstAttribute; r; r = r->next) {
        TXmlAttribute& a = r->attribute;
        if (strcmp(a.mName.c_str(), name ? name : "") == 0) {
            a.mValue = str(value);
            a.mQuoted = true;
            return;
        }
    }
    NewAttribute()->attribute = TXmlAttribute{str(name), str(value), true};
}

void TXmlNode::SetAttribute(char const* name, int value) {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 is enough.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetAttribute(name, text);
}

bool TXmlNode::GetNextAttribute(str* name, str* value) {
    AttributeRecord* r = mAttributeCursor ? mAttributeCursor->next : mFirstAttribute;
    if (!r)
        return false;
    mAttributeCursor = r;
    if (name)
        *name = r->attribute.mName;
    if (value)
        *value = r->attribute.mValue;
    return true;
}

TXmlNode* TXmlNode::OnOpenTag(str const& name) {
    TXmlNode* child = NewChild();
    child->mName = name;
    AppendChild(child);
    return child;
}

void TXmlNode::OnEndTag(str const&) {}

// Joins text tokens with one space: "red" then "car" gives "red car" and a length of 7.
// mContentLength is counted separately, and where it differs from mContent.length() the new text
// is placed by that count instead of being appended.
void TXmlNode::OnContent(str const& text, int length) {
    if (length <= 0)
        return;
    if (mContentLength == mContent.length() && length <= text.length()) {
        // The usual case, appending whole words to a text without NULs, on
        // the inline path.
        if (mContentLength > 0)
            mContent.append(" ", 1);
        else if (length < 64)
            mContent._reserve(64);
        mContent.append(text.c_str(), static_cast<unsigned long>(length));
        mContentLength = mContent.length();
        return;
    }
    if (mContentLength > 0)
        mContentLength = mContent.overlay(mContentLength, " ", 1, false);
    else if (length < 64)
        mContent._reserve(64);
    mContentLength = mContent.overlay(mContentLength, text.c_str(), static_cast<unsigned int>(length), true);
}

void TXmlNode::OnAttribute(str const& name, str const& value, bool quoted) {
    TXmlAttribute& a = NewAttribute()->attribute;
    a.mName = name;
    a.mValue = value;
    a.mQuoted = quoted;
}

// The first four bytes decide the route. A ZXML container is opened again with kFileRead, as its
// compressed bytes are not text; otherwise the file is rewound so that those four bytes are parsed
// too. A file shorter than that is taken as text.
bool TXmlNode::ParseFile(char const* name) {
    TFile f;
    if (!name || !f.Open(str(name), kFileReadText))
        return false;
    char magic[4];
    unsigned long got = f.Read(magic, 4);
    std::string data;
    if (got == 4 && memcmp(magic, "ZXML", 4) == 0) {
        f.Close();
        if (!f.Open(str(name), kFileRead) || !sReadWhole(f, &data))
            return false;
        return DecompressAndParse(data.data(), data.size());
    }
    f.Seek(0, kSeekStart);
    if (!sReadWhole(f, &data))
        return false;
    return ParseString(data.data(), data.size());
}

bool TXmlNode::ParseString(char const* text) {
    if (!text)
        return false;
    return ParseString(text, strlen(text));
}

bool TXmlNode::ParseString(char const* data, unsigned long length) {
    if (!data)
        return false;
    if (ZvIsZxml(data, length))
        return DecompressAndParse(data, length);
    // The source below takes its length as an int, so a longer text is refused.
    if (length > 0x7FFFFFFFul)
        return false;
    TGetCharString source(data, static_cast<int>(length));
    return Parse(&source);
}

bool TXmlNode::DecompressAndParse(char const* data, unsigned long length) {
    std::string text;
    if (!ZvInflateZxml(data, length, &text))
        return false;
    TGetCharString source(text.data(), static_cast<int>(text.size()));
    return Parse(&source);
}

// Adds to what the node already holds instead of replacing it. The open stack runs from this node
// down to the innermost unclosed element, and its top receives text and new tags. False means that
// nesting went past kMaxDepth; input that ends with elements still open succeeds.
bool TXmlNode::Parse(TGetChar* source) {
    TXmlNode* keptLast = mLastChild;
    size_t keptCount = mChildCount;
    TXmlNode* keptCursor = mChildCursor;
    // A pool is made just for a node that has none; a node inside a parsed tree goes on using the
    // one it borrows.
    if (!mPool) {
        mPool = new Pool;
        mOwnsPool = true;
    }
    str keptContent = mContent;
    int32_t keptLength = mContentLength;

    std::vector<TXmlNode*> open;
    open.push_back(this);
    TXmlToken token;
    str text;
    NameCache names;
    bool ok = true;
    for (;;) {
        ZvReadToken(source, &token);
        if (token.AtEnd())
            break;
        TXmlNode* node = open.back();
        // A '<' opens a tag only when it is plain. Quoted text, or a token that began with an
        // entity, stays content even if it starts with that character.
        if (token.quoted || token.text[0] != '<' || token.startsWithEntity) {
            if (token.text.empty())
                continue;
            sSetText(&text, token.text);
            node->OnContent(text, static_cast<int>(token.text.size()));
            continue;
        }
        bool closing = false;
        TXmlNode* child = node->ReadTag(source, &closing, &names);
        if (child) {
            // The stack also counts this node, so with n elements open its size is n + 1. Nesting
            // kMaxDepth elements deep is accepted and one level more fails.
            if (static_cast<int>(open.size()) > kMaxDepth) {
                ok = false;
                break;
            }
            open.push_back(child);
        } else if (closing) {
            // Closing tags are not matched by name: each closes the innermost element, and one met
            // at this node's own level ends the parse with the later input unread.
            if (open.size() == 1)
                break;
            open.pop_back();
        }
    }
    if (!ok) {
        // Put the node back as it was.
        TXmlNode* added = keptLast ? keptLast->mNext : mFirstChild;
        // Cuts the list after the last old child, so that the added ones are freed alone. The pool
        // stays with the node and takes their records back for reuse.
        if (keptLast)
            keptLast->mNext = nullptr;
        else
            mFirstChild = nullptr;
        mLastChild = keptLast;
        mChildCount = keptCount;
        // A cursor that moved onto an added child would dangle once that child is freed.
        for (TXmlNode* c = added; c; c = c->mNext) {
            if (c == mChildCursor)
                mChildCursor = keptCursor;
        }
        DestroyTree(added);
        mContent = keptContent;
        mContentLength = keptLength;
    }
    return ok;
}

TXmlNode* TXmlNode::ParseTag(TGetChar* source, bool* closing) {
    NameCache names;
    return ReadTag(source, closing, &names);
}

// Called after the '<' has been read. Returns an element that is still open and may take children.
// Null means a closing tag, an element complete in itself, or the end of the source; an element
// already created then stays in the tree. Parse uses closing to decide whether to leave a level.
TXmlNode* TXmlNode::ReadTag(TGetChar* source, bool* closing, NameCache* names) {
    enum { kName, kAttribute, kValue } state = kName;
    *closing = false;
    TXmlNode* element = nullptr;
    bool special = false;
    str pending;
    TXmlToken token;
    for (;;) {
        ZvReadToken(source, &token);
        if (token.AtEnd())
            return nullptr;
        // Quoted text is never tag punctuation.
        bool plain = !token.quoted && !token.startsWithEntity;
        std::string_view t = token.text;
        if (plain && t.size() == 1 && t[0] == '>') {
            if (!element)
                return nullptr;
            // pending holds the last token that got no value, so a '/' or '?' just before the '>'
            // shows up here and marks the element as complete. In a tag with b=1 followed by c,
            // pending is c, which is dropped because attributes are stored only with a value.
            char p = pending[0];
            if (p == '/' || p == '?' || special)
                return nullptr;
            return element;
        }
        switch (state) {
        case kName:
            if (plain && !t.empty() && t[0] == '/') {
                *closing = true;
                OnEndTag(names->Get(t));
            } else {
                element = OnOpenTag(names->Get(t));
                // These become child nodes but are not returned as open, so the text and tags
                // after them go to the parent.
                special = t == "?xml" || t == "!DOCTYPE" || t.compare(0, 3, "!--") == 0;
            }
            state = kAttribute;
            break;
        case kAttribute:
            if (plain && t.size() == 1 && t[0] == '=')
                state = kValue;
            else
                pending = names->Get(t);
            break;
        case kValue:
            if (element)
                element->OnAttribute(pending, names->GetValue(t), token.quoted);
            pending = str();
            state = kAttribute;
            break;
        }
    }
}

// mSizeHint grows to one more than the longest output so far, so that writing a similar tree again
// can reserve enough at once.
str TXmlNode::AsString() {
    str out;
    out._reserve(mSizeHint);
    unsigned int position = 0;
    AsString(&out, &position, 0);
    if (position == 0)
        return str();
    if (position > mSizeHint)
        mSizeHint = position + 1;
    return out;
}

// The write offset in position is shared by the whole recursion, each call continuing where the
// last one stopped. Children are indented by 4 more than their parent; each attribute gets its own
// line, also 4 deeper, and the '>' follows the last one.
void TXmlNode::AsString(str* out, unsigned int* position, int indent) {
    std::string s;
    std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    auto put = [&](const char* p, size_t n) {
        *position = static_cast<unsigned int>(out->overlay(static_cast<int>(*position), p, static_cast<unsigned int>(n), true));
    };
    auto puts = [&](const std::string& t) { put(t.data(), t.size()); };
    s = pad + "<" + mName.c_str();
    puts(s);
    for (AttributeRecord* r = mFirstAttribute; r; r = r->next) {
        const TXmlAttribute& a = r->attribute;
        s = "\n" + pad + "    " + xmlSafeString(a.mName.c_str()).c_str() + "=";
        if (a.mQuoted)
            s = s + "\"" + xmlSafeString(a.mValue.c_str()).c_str() + "\"";
        else
            s += xmlSafeString(a.mValue.c_str()).c_str();
        puts(s);
    }
    put(">\n", 2);
    if (mContent.length() != 0) {
        s = pad + xmlSafeString(mContent.c_str()).c_str() + "\n";
        puts(s);
    }
    for (TXmlNode* c = mFirstChild; c; c = c->mNext)
        c->AsString(out, position, indent + 4);
    s = pad + "</" + xmlSafeString(mName.c_str()).c_str() + ">\n";
    puts(s);
}

str zvGetToken(TGetChar* source, bool* quoted, bool* startsWithEntity, int* length) {
    TXmlToken token;
    ZvReadToken(source, &token);
    if (quoted)
        *quoted = token.quoted;
    if (startsWithEntity)
        *startsWithEntity = token.startsWithEntity;
    if (length)
        *length = static_cast<int>(token.text.size());
    return str(token.text.data(), token.text.size());
}

// Decodes the first length bytes and keeps the rest as it is. For "a&amp;bcd" with a length of 6,
// the first part becomes "a&" and the rest is "bcd", so text ends as "a&bcd" and length as 2.
void removeXMLEscapeChars(str& text, int* length, bool* startsWithEntity) {
    int n = length ? *length : text.length();
    if (n > text.length())
        n = text.length();
    // Without an ampersand nothing needs decoding, but the outputs are still set, and a negative
    // length comes back as 0.
    if (n <= 0 || !strchr(text.c_str(), '&')) {
        if (startsWithEntity)
            *startsWithEntity = false;
        if (length)
            *length = n < 0 ? 0 : n;
        return;
    }
    std::string buf(text.c_str(), static_cast<size_t>(n));
    size_t got = ZvDecodeEscapes(&buf[0], buf.size(), startsWithEntity);
    buf.resize(got);
    str rest(text.c_str() + n);
    text = str(buf.data(), buf.size()) + rest;
    if (length)
        *length = static_cast<int>(got);
}

// Works on single bytes, not on characters: byte 0xE9 becomes "&#233;" and a line feed "&#10;", so
// the result is plain printable ASCII. Null gives an empty text.
str xmlSafeString(char const* text) {
    if (!text)
        return str();
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 0x20 || c >= 0x80) {
                // The longest form, "&#255;", is 6 characters plus the terminator.
                char num[8];
                snprintf(num, sizeof num, "&#%u;", c);
                out += num;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return str(out.data(), out.size());
}
