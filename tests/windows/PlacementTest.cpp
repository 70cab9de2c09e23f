// Window placement from style keys: magic centre and far-edge values, backward and stretched sizes, alignment, fit.
#include "script/TLuaTable.h"
#include "script/TScript.h"
#include "windows/TWindow.h"
#include "windows/TWindowStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Placement : public testing::Test {
protected:
    Placement() {
        mParent.SetWindowSize(800, 600);
        mScript.DoLuaString(str("gCurrentDefaultStyle = {}"));
    }
    std::unique_ptr<TLuaTable> Table(const std::string& fields) {
        std::string lua = "w = {" + fields + "}";
        EXPECT_EQ(mScript.DoLuaString(str(lua.c_str())), 0) << lua;
        lua_getglobal(mScript.GetState(), "w");
        return std::unique_ptr<TLuaTable>(new TLuaTable(mScript.GetState()));
    }
    // A new child of the 800 by 600 parent, initialised from the fields.
    TWindow* Place(const std::string& fields) {
        TWindow* child = new TWindow;
        mParent.AdoptChild(child, false);
        auto table = Table(fields);
        TWindowStyle style(table.get());
        child->Init(style);
        return child;
    }

    TScript mScript;
    TWindow mParent;
};

struct Case {
    const char* fields;
    TRect expected;
};

TEST_F(Placement, StyleKeysResolveAgainstTheParent) {
    const Case cases[] = {
        {"x = 80000, w = 200", TRect(300, 0, 500, 0)},
        {"x = 80010, w = 200, h = 10", TRect(310, 0, 510, 10)},
        {"x = 160000 - 50, w = 100, h = 10", TRect(750, 0, 850, 10)},
        {"x = -50, w = 100, h = 10", TRect(750, 0, 850, 10)},
        {"x = 10, w = 160000, h = 10", TRect(10, 0, 800, 10)},
        {"x = 10, w = 160000 - 20, h = 10", TRect(10, 0, 780, 10)},
        {"x = 80000, w = 160000, h = 10", TRect(0, 0, 800, 10)},
        {"x = 80010, w = 160000, h = 10", TRect(20, 0, 800, 10)},
        {"x = 79990, w = 160000, h = 10", TRect(0, 0, 780, 10)},
        {"x = 300, w = -100, h = 10", TRect(200, 0, 300, 10)},
        {"x = 400, w = 100, h = 10, align = 1", TRect(350, 0, 450, 10)},
        {"x = 400, w = 100, h = 10, align = 2", TRect(300, 0, 400, 10)},
        {"y = 80000, w = 10, h = 100, align = 0", TRect(0, 250, 10, 350)},
        {"y = 300, w = 10, h = 100, align = 4", TRect(0, 250, 10, 350)},
        {"y = 300, w = 10, h = 100, align = 8", TRect(0, 200, 10, 300)},
        {"y = -10, w = 10, h = 10", TRect(0, 590, 10, 600)},
        {"x = 12.9, y = 3, w = 20.5, h = 30", TRect(12, 3, 32, 33)},
        {"x = 160000 - 10, w = 160000, h = 10", TRect(790, 0, 800, 10)},
    };
    for (const Case& c : cases) {
        TWindow* w = Place(c.fields);
        EXPECT_EQ(w->GetRect(), c.expected) << c.fields;
    }
}

TEST_F(Placement, CentredWindowWaitsForItsSizeFromFit) {
    TWindow* w = Place("x = 80000, y = 80000, fit = true");
    EXPECT_EQ(w->GetRect(), TRect());
    TWindow* child = new TWindow;
    w->AdoptChild(child, false);
    child->SetWindowPos(0, 0);
    child->SetWindowSize(200, 100);
    auto table = Table("x = 80000, y = 80000, fit = true");
    TWindowStyle style(table.get());
    w->PostChildrenInit(style);
    EXPECT_EQ(w->GetRect(), TRect(300, 250, 500, 350));
}

TEST_F(Placement, MovedWindowKeepsItsPositionOnTheSecondPass) {
    TWindow* w = Place("x = 80000, w = 100, h = 10");
    w->SetWindowPos(7, 0);
    auto table = Table("x = 80000, w = 100, h = 10");
    TWindowStyle style(table.get());
    w->PostChildrenInit(style);
    EXPECT_EQ(w->GetRect().left, 7);
}

TEST_F(Placement, ParentWithoutExtentLeavesDependentWindowsAlone) {
    TWindow empty;
    TWindow* child = new TWindow;
    empty.AdoptChild(child, false);
    auto table = Table("x = 80000, w = 100, h = 10");
    TWindowStyle style(table.get());
    child->Init(style);
    EXPECT_EQ(child->GetRect(), TRect());
    // Plain values need no parent extent.
    auto plain = Table("x = 5, y = 6, w = 100, h = 10, name = 'p'");
    TWindowStyle plainStyle(plain.get());
    child->Init(plainStyle);
    EXPECT_EQ(child->GetRect(), TRect(5, 6, 105, 16));
    EXPECT_EQ(child->GetName(), str("p"));
}

TEST_F(Placement, FitGrowsToTheChildrenAndNeverShrinks) {
    TWindow w;
    w.SetWindowSize(50, 500);
    TWindow* a = new TWindow;
    w.AdoptChild(a, false);
    a->SetWindowPos(100, 10);
    a->SetWindowSize(20, 20);
    TWindow* hidden = new TWindow;
    w.AdoptChild(hidden, false);
    hidden->SetWindowPos(0, 0);
    hidden->SetWindowSize(10, 30);
    hidden->SetFlags(0);
    w.FitToChildren();
    EXPECT_EQ(w.GetWindowWidth(), 120u);
    EXPECT_EQ(w.GetWindowHeight(), 500u);
}

TEST_F(Placement, HugeStyleValuesStayDefined) {
    TWindow* w = Place("x = 1e300, w = -1e300, y = -1e300, h = 0/0");
    (void)w;  // defined behaviour is the point; the sanitizer build checks it
    SUCCEED();
}

}  // namespace
