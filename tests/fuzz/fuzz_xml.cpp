// Fuzz target: the XML parser on raw bytes (plain or "ZXML"), writing the tree and reading it again, and the
// byte-by-byte tokenizer checked against the in-memory one.
#include "xml/TGetChar.h"
#include "xml/TXmlNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A source without a memory window, so the parser reads it one byte at a time.
class ByteSource : public TGetChar {
public:
    ByteSource(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    int DoGetChar() override { return mPos < mSize ? mData[mPos++] : -1; }
    int UngetChar(int c) override {
        if (mPos == 0)
            return -1;
        --mPos;
        return c;
    }
    void Rewind() override { mPos = 0; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode root;
    bool ok = root.ParseString(reinterpret_cast<const char*>(data), size);
    str text = root.AsString();
    TXmlNode again;
    again.ParseString(text.c_str());

    if (size < 4 || memcmp(data, "ZXML", 4) != 0) {
        TXmlNode slow;
        ByteSource source(data, size);
        bool slowOk = slow.Parse(&source);
        if (slowOk != ok || !(slow.AsString() == text))
            abort(); // the two tokenizers disagree
    }

    root.ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (root.GetNextChild(&name, &child)) {
        child->GetAttribute("a");
        child->GetChildContent("b");
        str an, av;
        child->ResetAttributes();
        while (child->GetNextAttribute(&an, &av)) {
        }
    }
    return 0;
}
