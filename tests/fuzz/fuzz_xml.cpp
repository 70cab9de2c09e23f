// Fuzz target: the XML parser on raw bytes (plain or "ZXML"), then writing the tree and reading it again.
#include "xml/TXmlNode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode root;
    root.ParseString(reinterpret_cast<const char*>(data), size);
    str text = root.AsString();
    TXmlNode again;
    again.ParseString(text.c_str());
    // Walk the tree through the query interface.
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
