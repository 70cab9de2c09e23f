// Tests of layered windows: layer membership on adoption and showing one layer.
#include "FixtureEngine.h"

#include "windows/TLayeredWindow.h"

#include <gtest/gtest.h>

namespace {

// Children start visible, so one that is found hidden later was hidden by the layer logic or by
// the test.
TWindow* Child(const char* name) {
    TWindow* w = new TWindow;
    w->SetName(str(name));
    w->SetFlags(TWindow::kVisible);
    return w;
}

// Putting each name in front reverses the order of GetChildren(). "zero all" therefore means that
// "all", adopted later, comes earlier in that list.
std::string Visible(TLayeredWindow& w) {
    std::string out;
    for (TWindow* child : w.GetChildren())
        if (child->IsVisible())
            out = std::string(child->GetName().c_str()) + (out.empty() ? "" : " ") + out;
    return out;
}

}  // namespace

TEST(LayeredWindow, ShowsExactlyTheSelectedLayerAndTheAllLayersChildren) {
    TLayeredWindow w(4);
    const char* names[] = {"zero", "one", "two", "three"};
    for (int layer = 0; layer < 4; ++layer) {
        // The layer current at the time of adoption is the one the child joins, so it has to be
        // selected first.
        w.SetCurrentLayer(layer);
        ASSERT_TRUE(w.AdoptChild(Child(names[layer]), false));
    }
    w.SetCurrentLayer(TLayeredWindow::kAllLayers);
    ASSERT_TRUE(w.AdoptChild(Child("all"), false));
    EXPECT_EQ(Visible(w), "zero all");

    struct Case {
        int layer;
        const char* visible;
    };
    // Here -1 shows layer 0 with the shared child, while 7 and -5 match no layer and hide even the
    // child that belongs to all four.
    for (const Case& c : {Case{2, "two all"}, Case{3, "three all"}, Case{0, "zero all"}, Case{1, "one all"},
                          Case{-1, "zero all"}, Case{7, ""}, Case{-5, ""}}) {
        w.SetCurrentLayer(c.layer);
        EXPECT_EQ(Visible(w), c.visible) << c.layer;
    }
}

TEST(LayeredWindow, SelectingTheCurrentLayerChangesNothing) {
    TLayeredWindow w(2);
    TWindow* a = Child("a");
    w.AdoptChild(a, false);
    a->SetFlags(0);  // a script hid it
    // Layer 0 is already current, so this must not show the child again; only a real change, to 1
    // and back, does.
    w.SetCurrentLayer(0);
    EXPECT_FALSE(a->IsVisible());
    w.SetCurrentLayer(1);
    w.SetCurrentLayer(0);
    EXPECT_TRUE(a->IsVisible());
}

TEST(LayeredWindow, OrphaningRemovesAChildFromEveryLayer) {
    TLayeredWindow w(3);
    w.SetCurrentLayer(TLayeredWindow::kAllLayers);
    TWindow* all = Child("all");
    w.AdoptChild(all, false);
    w.AdoptChild(all, false);  // adopting again does not double it
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_TRUE(w.IsInLayer(all, layer));
        EXPECT_EQ(w.GetLayer(layer).size(), 1u);
    }
    // Orphaning hands the child back to the test, which deletes it below. The layer switch at the
    // end would touch freed memory if a layer still listed it.
    w.OrphanChild(all);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_FALSE(w.IsInLayer(all, layer));
    EXPECT_TRUE(w.GetChildren().empty());
    delete all;
    w.SetCurrentLayer(1);
}

TEST(LayeredWindow, RefusedAdoptionJoinsNoLayerAndBadLayersJoinNone) {
    class TRefuser : public TWindow {
    public:
        bool OnNewParent() override { return false; }
    };
    TLayeredWindow w(2);
    TRefuser* refuser = new TRefuser;
    // A refused child stays with the caller, hence the delete below.
    EXPECT_FALSE(w.AdoptChild(refuser, true));
    EXPECT_FALSE(w.IsInLayer(refuser, 0));
    delete refuser;

    // Layer 5 does not exist in a window of two layers: the adoption still succeeds, but the child
    // joins no layer.
    w.SetCurrentLayer(5);
    TWindow* stray = Child("stray");
    EXPECT_TRUE(w.AdoptChild(stray, false));
    EXPECT_FALSE(w.IsInLayer(stray, 0));
    EXPECT_FALSE(w.IsInLayer(stray, 1));
    EXPECT_EQ(w.GetChildren().size(), 1u);
}

TEST(LayeredWindow, AChildDeletedWithoutOrphaningIsNeverTouchedAgain) {
    TLayeredWindow w(2);
    TWindow* a = Child("a");
    w.AdoptChild(a, false);
    // No OrphanChild call comes first, so the deletion itself must take the child out of the
    // window's lists. Switching to layer 1 and back then goes through both layers.
    delete a;
    w.SetCurrentLayer(1);
    w.SetCurrentLayer(0);
    EXPECT_TRUE(w.GetChildren().empty());
}
