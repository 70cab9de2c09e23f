// TXmlNode: the engine's lenient XML document model, its tokenizer, parser and writer.
#pragma once
#include "core/str.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TGetChar;

// One attribute; quoted: the value was written in double quotes, and the
// writer quotes only such values.
struct TXmlAttribute {
    str mName;
    str mValue;
    bool mQuoted;
};

// The accepted syntax is looser than standard XML on purpose: text content is
// its words joined by single blanks, closing tags close the innermost open
// element whatever their name, declarations and comments become elements, and
// numeric references carry byte values.
class TXmlNode {
public:
    // Elements nest at most this deep; a deeper document is refused.
    static const int kMaxDepth = 256;

    TXmlNode();
    explicit TXmlNode(char const* name);
    virtual ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    void Clear();
    str GetName() const { return mName; }
    void SetName(char const* name) { mName = str(name); }
    str GetContent() const { return mContent; }
    void SetContent(char const* text);

    TXmlNode* CreateChild(char const* name);
    bool HasChildren() const { return mFirstChild != nullptr; }
    // The first child of exactly this name (case matters), or null.
    TXmlNode* GetChild(char const* name) const;
    str GetChildContent(char const* name) const;
    void ResetChildren() { mChildCursor = nullptr; }
    bool GetNextChild(str* name, TXmlNode** child);
    size_t ChildCount() const { return mChildCount; }

    // "" when absent; when found and quoted is given, stores its quoted flag.
    str GetAttribute(char const* name, bool* quoted = nullptr) const;
    void SetAttribute(char const* name, char const* value);
    void SetAttribute(char const* name, int value);
    void ResetAttributes() { mAttributeCursor = nullptr; }
    bool GetNextAttribute(str* name, str* value);

    // The parse operations add the document's elements as children of this
    // node. Each returns false, leaving the node as it was, when the input does
    // not open, a "ZXML" container is damaged, or elements nest too deep.
    bool ParseFile(char const* name);
    // A NUL-terminated text (a "ZXML" container needs the form with a length).
    bool ParseString(char const* text);
    bool ParseString(char const* data, unsigned long length);
    bool DecompressAndParse(char const* data, unsigned long length);
    bool Parse(TGetChar* source);
    // Reads one tag after its "<": the new element for an opening tag whose
    // content follows, else null (*closing tells a closing tag).
    TXmlNode* ParseTag(TGetChar* source, bool* closing);

    str AsString();
    void AsString(str* out, unsigned int* position, int indent);

    // Parser hooks.
    virtual TXmlNode* OnOpenTag(str const& name);
    virtual void OnEndTag(str const& token);
    virtual void OnContent(str const& text, int length);
    virtual void OnAttribute(str const& name, str const& value, bool quoted);

private:
    struct NameCache;
    struct Pool;
    struct AttributeRecord;
    TXmlNode* ReadTag(TGetChar* source, bool* closing, NameCache* names);
    TXmlNode* NewChild();
    void AppendChild(TXmlNode* child);
    AttributeRecord* NewAttribute();
    // Deletes first and the siblings after it, with their subtrees.
    static void DestroyTree(TXmlNode* first);
    void DestroyAttributes();

    str mName;
    str mContent;
    int32_t mContentLength = 0;
    uint32_t mSizeHint = 4096;
    // Children and attributes are singly linked in document order; a cursor
    // is the entry handed out last, null before the first.
    TXmlNode* mNext = nullptr;
    TXmlNode* mFirstChild = nullptr;
    TXmlNode* mLastChild = nullptr;
    TXmlNode* mChildCursor = nullptr;
    size_t mChildCount = 0;
    AttributeRecord* mFirstAttribute = nullptr;
    AttributeRecord* mLastAttribute = nullptr;
    AttributeRecord* mAttributeCursor = nullptr;
    // A parsed document's nodes and attribute records come from one pool,
    // owned by the node the parse was called on; nodes of that pool hand it
    // on to the children and attributes added to them.
    Pool* mPool = nullptr;
    bool mPooled = false;   // this node's memory belongs to mPool
    bool mOwnsPool = false; // mPool was made for this node and dies with it
};

// The next token of source; *length must be 0 on entry and receives the
// token's byte count after escape decoding.
str zvGetToken(TGetChar* source, bool* quoted, bool* startsWithEntity, int* length);
// Decodes escapes in the first *length bytes of text in place.
void removeXMLEscapeChars(str& text, int* length, bool* startsWithEntity);
// The escaped form of text: bytes below 0x20 and from 0x80 as "&#N;", the
// five special characters by name.
str xmlSafeString(char const* text);
