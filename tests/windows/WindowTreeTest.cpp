// The window tree on its own: child order, search, depth changes, hit testing, coordinates, identity, opaque children.
#include "WindowsTestSupport.h"

#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindow.h"
#include "windows/TWindowFactory.h"

#include <gtest/gtest.h>

#include <memory>

using wintest::TProbeWindow;

namespace {

std::vector<std::string> Names(const TWindow& parent) {
    std::vector<std::string> names;
    for (TWindow* child : parent.GetChildren())
        names.push_back(child->GetName().c_str());
    return names;
}

// A modal root with three children a (back), b, c (front), each 100 wide.
struct Row {
    std::unique_ptr<TModalWindow> root{new TModalWindow};
    TProbeWindow* a = new TProbeWindow(nullptr, "a", TRect(0, 0, 100, 100));
    TProbeWindow* b = new TProbeWindow(nullptr, "b", TRect(100, 0, 200, 100));
    TProbeWindow* c = new TProbeWindow(nullptr, "c", TRect(200, 0, 300, 100));
    Row() {
        root->SetWindowSize(800, 600);
        root->AdoptChild(a, false);
        root->AdoptChild(b, false);
        root->AdoptChild(c, false);
    }
};

TEST(WindowTree, NewChildIsTopmostAndReadoptingDoesNotMoveIt) {
    Row row;
    EXPECT_EQ(Names(*row.root), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(row.root->AdoptChild(row.a, false));
    EXPECT_EQ(Names(*row.root), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(row.a->GetParent(), row.root.get());
}

class Refusing : public TWindow {
public:
    bool OnNewParent() override { return false; }
};

TEST(WindowTree, RefusedAdoptionLeavesNoEntry) {
    TWindow parent;
    Refusing* child = new Refusing;
    EXPECT_FALSE(parent.AdoptChild(child, true));
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;
}

TEST(WindowTree, SearchByNameHonoursDepth) {
    Row row;
    TProbeWindow* grandchild = new TProbeWindow(nullptr, "g");
    row.b->AdoptChild(grandchild, false);
    row.root->SetName(str("root"));
    EXPECT_EQ(row.root->GetChildWindow(str("root"), 0), row.root.get());
    EXPECT_EQ(row.root->GetChildWindow(str("b"), 0), nullptr);
    EXPECT_EQ(row.root->GetChildWindow(str("b"), 1), row.b);
    EXPECT_EQ(row.root->GetChildWindow(str("g"), 1), nullptr);
    EXPECT_EQ(row.root->GetChildWindow(str("g"), -1), grandchild);
}

TEST(WindowTree, DepthChangesFollowTheTable) {
    struct Case {
        const char* window;
        TWindow::EDepth depth;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"a", TWindow::kDepthFront, {"a", "c", "b"}},
        {"c", TWindow::kDepthBack, {"b", "a", "c"}},
        {"a", TWindow::kDepthForward, {"c", "a", "b"}},
        {"c", TWindow::kDepthForward, {"c", "b", "a"}},   // already at the front
        {"c", TWindow::kDepthBackward, {"b", "c", "a"}},
        {"a", TWindow::kDepthBackward, {"c", "b", "a"}},  // already at the back
    };
    for (const Case& c : cases) {
        Row row;
        row.root->GetChildWindow(str(c.window), 1)->SetWindowDepth(c.depth);
        EXPECT_EQ(Names(*row.root), c.order) << c.window << " " << c.depth;
    }
    Row row;
    row.a->SetWindowDepth(row.c);
    EXPECT_EQ(Names(*row.root), (std::vector<std::string>{"a", "c", "b"}));
    TWindow stranger;
    row.c->SetWindowDepth(&stranger);
    EXPECT_EQ(Names(*row.root), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(WindowTree, HitTestFindsTheDeepestVisibleWindowInsideItsParents) {
    Row row;
    TProbeWindow* inner = new TProbeWindow(nullptr, "inner", TRect(10, 10, 50, 50));
    row.b->AdoptChild(inner, false);
    // Reaches beyond b's rectangle: only the part inside b can be hit.
    TProbeWindow* spill = new TProbeWindow(nullptr, "spill", TRect(90, 0, 150, 20));
    row.b->AdoptChild(spill, false);

    struct Case {
        TPoint point;
        const char* expected;
    };
    const Case cases[] = {
        {TPoint(5, 5), "a"},        {TPoint(99, 99), "a"},   {TPoint(100, 0), "b"},
        {TPoint(120, 20), "inner"}, {TPoint(150, 50), "b"},  {TPoint(195, 5), "spill"},
        {TPoint(205, 5), "c"},      {TPoint(400, 400), ""},  // the root itself
    };
    for (const Case& c : cases) {
        TWindow* hit = row.root->ChildWindowFromPoint(c.point, -1);
        std::string name = hit == row.root.get() ? "" : hit->GetName().c_str();
        EXPECT_EQ(name, c.expected) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(row.root->ChildWindowFromPoint(TPoint(5, 5), 0), nullptr);

    // Hiding b hides its subtree even though inner keeps its own flag.
    row.b->SetFlags(row.b->GetFlags() & ~TWindow::kVisible);
    EXPECT_EQ(row.root->ChildWindowFromPoint(TPoint(120, 20), -1), row.root.get());
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_FALSE(inner->IsHittable());
}

TEST(WindowTree, WindowWithoutModalAncestorCannotBeHit) {
    TWindow root;
    root.SetWindowSize(100, 100);
    TWindow* child = new TWindow;
    child->SetWindowSize(50, 50);
    root.AdoptChild(child, false);
    EXPECT_FALSE(child->IsHittable());
    EXPECT_EQ(root.ChildWindowFromPoint(TPoint(5, 5), -1), &root);
}

TEST(WindowTree, CoordinatesConvertThroughTheChain) {
    Row row;
    row.root->SetWindowPos(5, 7);
    TProbeWindow* inner = new TProbeWindow(nullptr, "inner", TRect(10, 20, 30, 40));
    row.b->AdoptChild(inner, false);
    TRect r;
    inner->GetWindowRect(&r);
    EXPECT_EQ(r, TRect(115, 27, 135, 47));
    TPoint p(1, 2);
    inner->ClientToScreen(&p);
    EXPECT_EQ(p, TPoint(116, 29));
    inner->ScreenToClient(&p);
    EXPECT_EQ(p, TPoint(1, 2));
    inner->GetClientRect(&r);
    EXPECT_EQ(r, TRect(0, 0, 20, 20));
}

TEST(WindowTree, SetFlagsReplacesOnlyThePublicByte) {
    TModalWindow modal;
    EXPECT_EQ(modal.GetFlags(), 0x103u);
    modal.SetFlags(0xFFFF0000u | 0x0800u | 0x00FFu);
    EXPECT_EQ(modal.GetFlags(), 0x803u);
    TScreen screen;
    EXPECT_EQ(screen.GetFlags(), 0x907u);
}

TEST(WindowTree, IdentityAndFactories) {
    TWindow* made = TWindow::CreateFromId(TWindow::ClassId());
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), "TWindow");
    delete made;
    // Classes that cannot be created by name, and ids that are no class.
    EXPECT_EQ(TWindow::CreateFromId(TModalWindow::ClassId()), nullptr);
    EXPECT_EQ(TWindow::CreateFromId(TScreen::ClassId()), nullptr);
    EXPECT_EQ(TWindow::CreateFromId(TClassId(12345)), nullptr);

    TScreen screen;
    EXPECT_STREQ(screen.GetTypeName(), "TScreen");
    EXPECT_TRUE(screen.IsKindOf(TScreen::ClassId()));
    EXPECT_TRUE(screen.IsKindOf(TModalWindow::ClassId()));
    EXPECT_TRUE(screen.IsKindOf(TWindow::ClassId()));
    EXPECT_EQ(TWindow::GetCast<TModalWindow>(&screen), &screen);
    TWindow plain;
    EXPECT_EQ(TWindow::GetCast<TModalWindow>(&plain), nullptr);
    EXPECT_EQ(TWindow::GetCast<TModalWindow>(nullptr), nullptr);
    EXPECT_NE(TWindow::ClassId(), TModalWindow::ClassId());
    static_assert(sizeof(TClassId) == sizeof(void*), "class ids are pointer-sized");
}

TEST(WindowTree, UnknownAndClasslessTypeNamesCreateNothing) {
    TWindowFactory types;
    testing::internal::CaptureStderr();
    types.AddType(str("Window"), TWindow::ClassId());
    types.AddType(str("Modal"), TModalWindow::ClassId());
    types.AddType(str("Nothing"), 0);
    TWindow* made = types.Create(str("Window"));
    EXPECT_EQ(types.Create(str("Modal")), nullptr);
    EXPECT_EQ(types.Create(str("Nothing")), nullptr);
    EXPECT_EQ(types.Create(str("NoSuchType")), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), "TWindow");
    delete made;
    EXPECT_EQ(types.GetClassId(str("Modal")), 0);
    EXPECT_NE(err.find("window type Modal: the class cannot be created by name"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown window type NoSuchType"), std::string::npos) << err;
    EXPECT_NE(err.find("window type Nothing has no class"), std::string::npos) << err;
}

TEST(WindowTree, OpaqueChildCoveringTheModalMakesItOpaqueUntilOrphaned) {
    TScreen screen;
    screen.SetWindowSize(800, 600);
    TWindow* cover = new TWindow;
    screen.AdoptChild(cover, false);
    cover->SetWindowSize(800, 600);
    cover->SetFlags(cover->GetFlags() | TWindow::kOpaque);
    EXPECT_TRUE(screen.IsOpaqueChild(cover));
    EXPECT_TRUE(screen.GetFlags() & TWindow::kOpaque);
    screen.OrphanChild(cover);
    EXPECT_FALSE(screen.IsOpaqueChild(cover));
    EXPECT_FALSE(screen.GetFlags() & TWindow::kOpaque);
    delete cover;

    // Smaller than the modal: not covering.
    TModalWindow modal;
    modal.SetWindowSize(400, 300);
    TWindow* part = new TWindow;
    modal.AdoptChild(part, false);
    part->SetWindowSize(200, 300);
    part->SetFlags(part->GetFlags() | TWindow::kOpaque);
    EXPECT_FALSE(modal.GetFlags() & TWindow::kOpaque);
}

TEST(WindowTree, DeletingAModalDeletesItsSubtreeWithoutWalkingIntoIt) {
    bool deleted = false;
    {
        TModalWindow* modal = new TModalWindow;
        modal->SetWindowSize(100, 100);
        TWindow* group = new TWindow;
        modal->AdoptChild(group, false);
        TProbeWindow* leaf = new TProbeWindow(nullptr, "leaf", TRect(0, 0, 100, 100));
        leaf->mDeleted = &deleted;
        group->AdoptChild(leaf, false);
        group->SetWindowSize(100, 100);
        group->SetFlags(group->GetFlags() | TWindow::kOpaque);
        leaf->SetFlags(leaf->GetFlags() | TWindow::kOpaque);
        delete modal;
    }
    EXPECT_TRUE(deleted);
}

TEST(WindowTree, DeletedLinkedChildLeavesItsParentsList) {
    TWindow parent;
    TWindow* child = new TWindow;
    parent.AdoptChild(child, false);
    delete child;
    EXPECT_TRUE(parent.GetChildren().empty());
}

}  // namespace
