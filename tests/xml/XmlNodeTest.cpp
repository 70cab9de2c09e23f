// Tests of the XML tree: tokens, escapes, tags, comments, nesting limits, the writer and the ZXML container.
#include "../files/FileFixture.h"
#include "xml/TGetChar.h"
#include "xml/TXmlNode.h"
#include "xml/ZxmlContainer.h"

#include <cstring>
#include <zlib.h>

using zvtest::FileSystemTest;
using zvtest::WriteFile;

namespace {

// The tree in a compact form: name{attr=value|"quoted"}(content)[children].
std::string Dump(TXmlNode* node) {
    std::string out = node->GetName().c_str();
    str an, av;
    // The cursor lives in the node, so without the reset a second dump of the same node would
    // start where the first one stopped.
    node->ResetAttributes();
    std::string attrs;
    while (node->GetNextAttribute(&an, &av)) {
        bool quoted = false;
        // The iteration gives name and value only; whether the value was quoted takes a second
        // lookup by name.
        node->GetAttribute(an.c_str(), &quoted);
        attrs += std::string(attrs.empty() ? "" : " ") + an.c_str() + "=" + (quoted ? "\"" : "") + av.c_str() +
                 (quoted ? "\"" : "");
    }
    if (!attrs.empty())
        out += "{" + attrs + "}";
    if (node->GetContent().length())
        out += std::string("(") + node->GetContent().c_str() + ")";
    if (node->HasChildren()) {
        out += "[";
        // Each node keeps its own child cursor, so the recursive Dump of a child does not disturb
        // this loop.
        node->ResetChildren();
        str cn;
        TXmlNode* child = nullptr;
        bool first = true;
        while (node->GetNextChild(&cn, &child)) {
            out += (first ? "" : ",") + Dump(child);
            first = false;
        }
        out += "]";
    }
    return out;
}

// Dumps the document root, which has no name, so the result starts with "(" for top-level text or
// "[" for elements. A failed parse is reported, but the dump is still returned and compared.
std::string ParseDump(const std::string& text) {
    TXmlNode root;
    EXPECT_TRUE(root.ParseString(text.c_str()));
    return Dump(&root);
}

// Least significant byte first, whatever the host's byte order: 21 becomes 15 00 00 00 in hex.
std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string Zxml(const std::string& text) {
    std::string out;
    EXPECT_TRUE(ZvDeflateZxml(text.data(), text.size(), &out));
    return out;
}

} // namespace

TEST(XmlNodeTest, TreeTable) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // The rows pin down a lenient parser. A closing tag need not match the name of the open
    // element, and text on both sides of a child is joined by one space. Numeric references become
    // one byte, so 233 gives E9, while 0 and 256 are out of range and stay as written.
    const Case cases[] = {
        {"<a x=1 y=\"p q\">hello   big\n world</a>", "[a{x=1 y=\"p q\"}(hello big world)]"},
        {"<a><b/><c></wrong></a>", "[a[b,c]]"},
        {"<?xml version=\"1.0\"?><settings/>", "[?xml{version=\"1.0\"},settings]"},
        {"<a>&lt;b&gt;</a>", "[a(<b>)]"},
        {"<a>&#233;</a>", "[a(\xe9)]"},
        {"<a>&unknown; &#65 x&#;y &#0; &#256;</a>", "[a(&unknown; &#65 x&#;y &#0; &#256;)]"},
        {"<a>&#65;&amp;&quot;&apos;</a>", "[a(A&\"')]"},
        {"<!-- note here --><a/>", "[!--,a]"},
        {"<!DOCTYPE html><a/>", "[!DOCTYPE,a]"},
        {"<a>one<b>two</b>three</a>", "[a(one three)[b(two)]]"},
        {"<a><b><c>", "[a[b[c]]]"},                     // unclosed elements end with the input
        {"<a b=\"unterminated", "[a{b=\"unterminated\"}]"}, // the input ends inside a tag
        {"<a x=\">\" y=\"/\">t</a>", "[a{x=\">\" y=\"/\"}(t)]"},
        {"<a>\"quoted <words>\" x = y</a>", "[a(quoted <words> x = y)]"},
        {"<a>\"\"</a>", "[a]"},
        {"text before <a/> after", "(text before after)[a]"},
        {"</stray><a/>", ""},                           // a closing tag at the top ends the document
        {"<a k='v'/>", "[a{k='v'}]"},                   // single quotes are plain bytes
        {"<w/>", "[w]"},
        {"<a\xc3>b</a>", "[a\xc3>b]"}, // a lead byte takes the next byte with it
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDump(c.text), c.tree);
    }
}

TEST(XmlNodeTest, TokenizerSplitsWordBeforeSlashClose) {
    // The literal has 18 characters; 19 counts its terminating NUL, and the -1 takes that off
    // again so that the tokenizer does not read it.
    TGetCharString source("word/> \"a b\" &lt;x", -1 + 19);
    std::vector<std::string> tokens;
    for (;;) {
        bool quoted = false, entity = false;
        int length = 0;
        str t = zvGetToken(&source, &quoted, &entity, &length);
        // An empty quoted string also has length 0, so only an empty token without quotes marks
        // the end of input.
        if (length == 0 && !quoted)
            break;
        tokens.push_back(std::string(t.c_str()) + (quoted ? "|q" : "") + (entity ? "|e" : ""));
    }
    // The entity flag on the last token tells its "<" from one that opens a tag.
    EXPECT_EQ(tokens, (std::vector<std::string>{"word", "/", ">", "a b|q", "<x|e"}));
}

// Names are compared with their case. A missing child is a null pointer, but missing content or a
// missing attribute reads as an empty string, so callers cannot tell it from an empty value.
TEST(XmlNodeTest, LookupsAreExact) {
    TXmlNode root;
    ASSERT_TRUE(root.ParseString("<Settings><Key>v</Key></Settings>"));
    EXPECT_EQ(root.GetChild("settings"), nullptr);
    ASSERT_NE(root.GetChild("Settings"), nullptr);
    EXPECT_STREQ(root.GetChild("Settings")->GetChildContent("Key").c_str(), "v");
    EXPECT_STREQ(root.GetChild("Settings")->GetChildContent("key").c_str(), "");
    EXPECT_STREQ(root.GetChild("Settings")->GetAttribute("none").c_str(), "");
}

TEST(XmlNodeTest, WriterGivesOpeningAndClosingTags) {
    TXmlNode n("n");
    n.SetAttribute("k", "v");
    n.SetContent("t");
    // Each attribute and the content get a line of their own, and an element without content still
    // gets a closing tag rather than the short form.
    EXPECT_STREQ(n.AsString().c_str(), "<n\n    k=\"v\">\nt\n</n>\n");
    TXmlNode e("e");
    EXPECT_STREQ(e.AsString().c_str(), "<e>\n</e>\n");
    TXmlNode b("b");
    // Control bytes and bytes above ASCII are written as decimal references: E9 becomes &#233; and
    // 01 becomes &#1;.
    b.SetContent("\xe9<&>\x01");
    EXPECT_STREQ(b.AsString().c_str(), "<b>\n&#233;&lt;&amp;&gt;&#1;\n</b>\n");
    // Setting an existing name replaces its value, and a number is stored as its decimal text.
    n.SetAttribute("k", 12);
    EXPECT_STREQ(n.GetAttribute("k").c_str(), "12");
}

TEST(XmlNodeTest, WrittenTreeReadsBack) {
    TXmlNode doc("doc");
    TXmlNode* a = doc.CreateChild("a");
    a->SetAttribute("title", "Tom's \"best\" <layout> & more");
    a->SetAttribute("n", 5);
    a->SetContent("caf\xc3\xa9 tab\there");
    TXmlNode* b = a->CreateChild("b");
    // Looks like a reference but is plain text: if the writer left the ampersand alone, it would
    // read back as "A literal".
    b->SetContent("&#65; literal");
    doc.CreateChild("empty");
    str text = doc.AsString();
    TXmlNode back;
    ASSERT_TRUE(back.ParseString(text.c_str()));
    // The parse root is only a holder, so the written doc element comes back as its child.
    TXmlNode* d = back.GetChild("doc");
    ASSERT_NE(d, nullptr);
    TXmlNode* a2 = d->GetChild("a");
    ASSERT_NE(a2, nullptr);
    EXPECT_STREQ(a2->GetAttribute("title").c_str(), "Tom's \"best\" <layout> & more");
    EXPECT_STREQ(a2->GetAttribute("n").c_str(), "5");
    EXPECT_STREQ(a2->GetContent().c_str(), "caf\xc3\xa9 tab\there");
    ASSERT_NE(a2->GetChild("b"), nullptr);
    EXPECT_STREQ(a2->GetChild("b")->GetContent().c_str(), "&#65; literal");
    EXPECT_NE(d->GetChild("empty"), nullptr);
}

TEST(XmlNodeTest, LargeOutputGrowsTheSizeHint) {
    TXmlNode doc("doc");
    // An item takes at least 25 bytes in the written form, so the 2000 of them need 50000 or more,
    // far past the 4096 checked below. The second write must give the same text as the first.
    for (int i = 0; i < 2000; ++i)
        doc.CreateChild("item")->SetAttribute("i", i);
    str first = doc.AsString();
    EXPECT_GT(first.length(), 4096);
    EXPECT_STREQ(doc.AsString().c_str(), first.c_str());
}

TEST(XmlNodeTest, NestingIsBounded) {
    std::string ok, deep;
    // Exactly kMaxDepth open elements must still be accepted; the limit is inclusive.
    for (int i = 0; i < TXmlNode::kMaxDepth; ++i)
        ok += "<e>";
    TXmlNode root;
    EXPECT_TRUE(root.ParseString(ok.c_str()));
    for (int i = 0; i < 100000; ++i)
        deep += "<e>";
    TXmlNode other;
    other.ParseString("<kept/>");
    EXPECT_FALSE(other.ParseString(deep.c_str()));
    EXPECT_EQ(Dump(&other), "[kept]"); // nothing of the refused document is left
    std::string closed;
    // The limit is on open elements, not on their total: these are closed at once, so the depth
    // never passes one.
    for (int i = 0; i < 100000; ++i)
        closed += "<e></e>";
    TXmlNode wide;
    EXPECT_TRUE(wide.ParseString(closed.c_str()));
    EXPECT_EQ(wide.ChildCount(), 100000u);
}

// CreateChild has no depth limit, unlike the parser. The test passes by surviving the delete,
// since freeing such a chain with one nested call per level could exhaust the stack. Dump recurses
// and would be no use on this tree.
TEST(XmlNodeTest, DeepTreeBuiltByCodeIsFreed) {
    TXmlNode* root = new TXmlNode("r");
    TXmlNode* n = root;
    for (int i = 0; i < 200000; ++i)
        n = n->CreateChild("c");
    delete root;
}

TEST(XmlNodeTest, ZxmlStringRoundTrip) {
    TXmlNode root;
    std::string z = Zxml("<r/>");
    EXPECT_TRUE(root.ParseString(z.data(), z.size()));
    EXPECT_EQ(Dump(&root), "[r]");
    TXmlNode three;
    // One byte short of the ZXML tag, so it is read as ordinary text.
    EXPECT_TRUE(three.ParseString("ZXM"));
    EXPECT_EQ(Dump(&three), "(ZXM)");
    // Without its length a container cannot be read (its header holds NUL bytes).
    TXmlNode unsized;
    EXPECT_FALSE(unsized.ParseString(z.c_str()));
}

TEST(XmlNodeTest, ZxmlWithLyingHeaderParsesNothing) {
    std::string text = "<r><s>payload</s></r>";
    std::string good = Zxml(text);
    // The container header takes 12 bytes: the tag, the compressed size and the text size, four
    // bytes each. The zlib stream is the rest.
    uint32_t packed = static_cast<uint32_t>(good.size() - 12);
    std::string stream = good.substr(12);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string corrupt = good;
    // Byte 14 is the third byte of the stream, behind the two bytes of the zlib header, so the
    // damage shows only while inflating.
    corrupt[14] ^= 0x55;
    // The text is 21 bytes long, so Le32(21) is the true size. The short stream states its reduced
    // length truthfully, which leaves the inflating step to notice the loss. The header-only row
    // passes a length of 8 because the literal would otherwise end at its first NUL.
    const Case cases[] = {
        {"compressed size past the data", "ZXML" + Le32(packed + 1) + Le32(21) + stream},
        {"compressed size huge", "ZXML" + Le32(0xFFFFFFF0u) + Le32(21) + stream},
        {"text size too small", "ZXML" + Le32(packed) + Le32(5) + stream},
        {"text size over the cap", "ZXML" + Le32(packed) + Le32(0x7FFFFFFFu) + stream},
        {"stream cut short", "ZXML" + Le32(packed - 3) + Le32(21) + stream.substr(0, packed - 3)},
        {"stream damaged", corrupt},
        {"header only", std::string("ZXML\0\0\0\0", 8)},
        {"not zlib", "ZXML" + Le32(4) + Le32(21) + "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXmlNode root;
        EXPECT_FALSE(root.ParseString(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(root.HasChildren());
    }
    // A stated size larger than the text is fine: the real length is used.
    TXmlNode roomy;
    std::string larger = "ZXML" + Le32(packed) + Le32(1000) + stream;
    EXPECT_TRUE(roomy.ParseString(larger.data(), larger.size()));
    EXPECT_EQ(Dump(&roomy), "[r[s(payload)]]");
}

class XmlFileTest : public FileSystemTest {};

TEST_F(XmlFileTest, ZxmlFileFromTheToolReadsLikeItsText) {
    std::string text = "<settings><a>1</a><b>two words</b></settings>";
    Put("plain.xml", text);
    ASSERT_TRUE(zvtest::MakeZxml(mRoot / "plain.xml", mRoot / "assets/packed.xml"));
    Put("assets/plain.xml", text);
    // The files must be in place before the scan. ParseFile then finds them by their path below
    // assets, without that prefix.
    TFile::ScanForResources();
    TXmlNode a, b;
    ASSERT_TRUE(a.ParseFile("plain.xml"));
    ASSERT_TRUE(b.ParseFile("packed.xml"));
    EXPECT_EQ(Dump(&a), Dump(&b));
    EXPECT_EQ(Dump(&a), "[settings[a(1),b(two words)]]");
    TXmlNode missing;
    EXPECT_FALSE(missing.ParseFile("missing.xml"));
}

TEST_F(XmlFileTest, CrLfXmlInsideAPackReadsWhole) {
    // The 502 lines all end in CR LF. Turning each pair into one byte would make the text 502
    // bytes shorter than stored, so a reader that mixes up the two lengths would lose or misread
    // the end.
    std::string text = "<root>\r\n";
    for (int i = 0; i < 500; ++i)
        text += "  <item n=\"" + std::to_string(i) + "\">v" + std::to_string(i) + "</item>\r\n";
    text += "</root>\r\n";
    // The source lies outside the fixture's root, so the document can come only from the pack.
    zvtest::TempDir src;
    WriteFile(src / "layouts/big.xml", text);
    ASSERT_TRUE(zvtest::MakePack(src.Path(), mRoot / "assets/data.zvp"));
    TFile::ScanForResources();
    TXmlNode doc;
    ASSERT_TRUE(doc.ParseFile("layouts/big.xml"));
    TXmlNode* root = doc.GetChild("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ChildCount(), 500u);
    str name;
    TXmlNode* last = nullptr;
    root->ResetChildren();
    // Runs the cursor to its end; the final call returns false and must leave last on the child
    // before it.
    while (root->GetNextChild(&name, &last)) {
    }
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetAttribute("n").c_str(), "499");
    EXPECT_STREQ(last->GetContent().c_str(), "v499");
}
