// Tests of who owns what in an XML tree: edits of parsed trees, documents parsed into inner nodes, node subclasses, cursors.
#include "xml/TXmlNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// name{attr=value}(content)[children], children by the iteration cursor.
std::string Dump(TXmlNode* node) {
    std::string out = node->GetName().c_str();
    str an, av;
    node->ResetAttributes();
    std::string attrs;
    while (node->GetNextAttribute(&an, &av))
        attrs += std::string(attrs.empty() ? "" : " ") + an.c_str() + "=" + av.c_str();
    if (!attrs.empty())
        out += "{" + attrs + "}";
    if (node->GetContent().length())
        out += std::string("(") + node->GetContent().c_str() + ")";
    if (node->HasChildren()) {
        out += "[";
        node->ResetChildren();
        TXmlNode* child = nullptr;
        bool first = true;
        while (node->GetNextChild(nullptr, &child)) {
            out += (first ? "" : ",") + Dump(child);
            first = false;
        }
        out += "]";
    }
    return out;
}

// A document root that counts the hooks the parser calls on it.
class WatchingNode : public TXmlNode {
public:
    TXmlNode* OnOpenTag(str const& name) override {
        ++mOpens;
        return TXmlNode::OnOpenTag(name);
    }
    void OnEndTag(str const&) override { ++mEnds; }
    int mOpens = 0;
    int mEnds = 0;
};

} // namespace

TEST(XmlNodeOwnershipTest, ParsedTreeTakesEditsAndFreesThem) {
    TXmlNode* root = new TXmlNode;
    ASSERT_TRUE(root->ParseString("<a x=1><b/></a><c>t</c>"));
    TXmlNode* a = root->GetChild("a");
    ASSERT_NE(a, nullptr);
    a->CreateChild("added")->SetAttribute("k", 7);
    a->SetAttribute("x", "2");
    a->SetAttribute("y", "3");
    root->SetAttribute("top", "1");
    root->GetChild("c")->SetContent("u");
    EXPECT_EQ(Dump(root), "{top=1}[a{x=2 y=3}[b,added{k=7}],c(u)]");
    // An inner node cleared and filled again, by code and by a parse.
    a->Clear();
    a->SetName("a2");
    ASSERT_TRUE(a->ParseString("<d><e/></d>"));
    a->CreateChild("f");
    EXPECT_EQ(Dump(root), "{top=1}[a2[d[e],f],c(u)]");
    delete root;
}

TEST(XmlNodeOwnershipTest, DocumentsParsedIntoInnerNodesFreeWithTheirParents) {
    // Nodes made by code, each then parsing a document of its own, below a
    // root that parses too: the documents' nodes are freed with the root.
    TXmlNode* root = new TXmlNode("r");
    TXmlNode* holder = root->CreateChild("holder");
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<n i=\"" + std::to_string(i) + "\">";
    ASSERT_TRUE(holder->ParseString(deep.c_str()));
    TXmlNode* chain = root->CreateChild("chain");
    for (int i = 0; i < 1000; ++i) {
        chain = chain->CreateChild("link");
        ASSERT_TRUE(chain->ParseString("<leaf a=\"1\">x</leaf>"));
    }
    ASSERT_TRUE(root->ParseString("<after>y</after>"));
    EXPECT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(Dump(root->GetChild("after")), "after(y)");
    EXPECT_EQ(holder->GetChild("n")->GetAttribute("i"), str("0"));
    delete root;
}

TEST(XmlNodeOwnershipTest, ClearedRootParsesAgainToTheSameTree) {
    TXmlNode root;
    const char* doc = "<?xml version=\"1.0\"?><s a=\"p q\" b=r>w1 w2<t>z</t>w3</s>";
    ASSERT_TRUE(root.ParseString(doc));
    std::string first = Dump(&root);
    EXPECT_EQ(first, "[?xml{version=1.0},s{a=p q b=r}(w1 w2 w3)[t(z)]]");
    for (int i = 0; i < 50; ++i) {
        root.Clear();
        EXPECT_EQ(Dump(&root), "");
        ASSERT_TRUE(root.ParseString(doc));
        EXPECT_EQ(Dump(&root), first);
    }
    // A second document adds to the first.
    ASSERT_TRUE(root.ParseString("<u/>"));
    EXPECT_EQ(root.ChildCount(), 3u);
}

TEST(XmlNodeOwnershipTest, SubclassRootBuildsThroughItsHooks) {
    // The hooks run on the node that holds the tag: the root sees the
    // first-level elements and closing tags only.
    WatchingNode root;
    ASSERT_TRUE(root.ParseString("<a><b><c/></b></a><d/><e></e>"));
    EXPECT_EQ(root.mOpens, 3);
    EXPECT_EQ(root.mEnds, 0);
    EXPECT_EQ(Dump(&root), "[a[b[c]],d,e]");
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<e>";
    EXPECT_FALSE(root.ParseString(deep.c_str()));
    EXPECT_EQ(Dump(&root), "[a[b[c]],d,e]");
}

TEST(XmlNodeOwnershipTest, CursorsFollowAppendsAndClear) {
    TXmlNode root;
    ASSERT_TRUE(root.ParseString("<a/><b/>"));
    root.ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    ASSERT_TRUE(root.GetNextChild(&name, &child));
    ASSERT_TRUE(root.GetNextChild(&name, &child));
    EXPECT_FALSE(root.GetNextChild(&name, &child));
    // A child added after the end is the next one handed out.
    root.CreateChild("c");
    ASSERT_TRUE(root.GetNextChild(&name, &child));
    EXPECT_EQ(name, str("c"));
    EXPECT_FALSE(root.GetNextChild(&name, &child));

    TXmlNode* a = root.GetChild("a");
    a->SetAttribute("x", "1");
    a->ResetAttributes();
    str an, av;
    ASSERT_TRUE(a->GetNextAttribute(&an, &av));
    EXPECT_FALSE(a->GetNextAttribute(&an, &av));
    a->SetAttribute("y", "2");
    ASSERT_TRUE(a->GetNextAttribute(&an, &av));
    EXPECT_EQ(an, str("y"));

    // A refused document leaves the cursor where it was.
    root.ResetChildren();
    ASSERT_TRUE(root.GetNextChild(&name, &child));
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<e>";
    EXPECT_FALSE(root.ParseString(deep.c_str()));
    ASSERT_TRUE(root.GetNextChild(&name, &child));
    EXPECT_EQ(name, str("b"));

    root.Clear();
    EXPECT_FALSE(root.GetNextChild(&name, &child));
    EXPECT_FALSE(root.HasChildren());
    EXPECT_EQ(root.ChildCount(), 0u);
}
