// Tests of sliders: direction and size from the style, thumb placement, the rail's quads, dragging and clicks.
#include "FixtureEngine.h"

#include "image/PngImage.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "script/TLuaTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "widgets/TSlider.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <gtest/gtest.h>

#include <memory>

using zvtest::RunEngine;

namespace {

// The picture goes through a file: it is written to a temporary folder and its bytes are read
// back, so callers get PNG data rather than a path. The return value is built before tmp is
// destroyed, so the bytes do not depend on the folder afterwards. The pixels are one opaque grey,
// since the tests look only at sizes and texture identity.
std::string Png(int w, int h) {
    std::vector<unsigned int> pixels(size_t(w) * size_t(h), 0xFF808080u);
    zvtest::TempDir tmp;
    std::string path = tmp / "p.png";
    EXPECT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w));
    return zvtest::ReadFile(path);
}

// Images named for their size: "slider/t<w>x<h>".
std::map<std::string, std::string> Images() {
    std::map<std::string, std::string> files;
    // The styles below name these pictures without "assets/" and ".png", so {16, 10} is reached as
    // 'slider/t16x10'. A style that needs another size needs a new entry here.
    const int sizes[][2] = {{20, 20}, {16, 16}, {16, 10}, {12, 10}, {12, 1}, {12, 100}, {24, 24}};
    for (const auto& s : sizes)
        files["assets/slider/t" + std::to_string(s[0]) + "x" + std::to_string(s[1]) + ".png"] = Png(s[0], s[1]);
    return files;
}

// A parent that records the slider messages reaching it.
class TRecorder : public TWindow {
public:
    bool OnMessage(TMessage* m) override {
        // An entry is the message type, a colon and the sender's name: "11:volume", or just "9:"
        // for a slider whose style sets no name.
        mSeen.push_back(std::to_string(m->GetType()) + ":" + m->GetName().c_str());
        return true;
    }
    std::vector<std::string> mSeen;
};

// A slider from a Lua style text, adopted by a recorder that sits in a modal
// window pushed on the manager.
struct Rig {
    // Rig never deletes these windows itself; its destructor only pops the modal one.
    TModalWindow* modal = nullptr;
    TRecorder* parent = nullptr;
    TSlider* slider = nullptr;

    Rig(TWindowManager* manager, const std::string& style, TPoint at = TPoint(100, 100)) {
        modal = new TModalWindow;
        modal->SetWindowSize(800, 600);
        manager->PushModal(modal);
        parent = new TRecorder;
        parent->SetWindowSize(800, 600);
        modal->AdoptChild(parent, false);
        slider = new TSlider;
        parent->AdoptChild(slider, false);
        lua_State* L = manager->GetScript()->GetState();
        // The "return " turns the bare table text into a chunk with one result, which lua_call
        // leaves on top of the stack for the table wrapper. The call is unprotected, so a style
        // that compiles but fails while running is not caught here.
        EXPECT_EQ(luaL_loadstring(L, ("return " + style).c_str()), 0);
        lua_call(L, 0, 1);
        TLuaTable table(L);
        TWindowStyle s(&table);
        slider->Init(s);
        // Placed after Init, so the position passed in wins over whatever the style set.
        slider->SetWindowPos(at.x, at.y);
    }
    // The modal window gets no name here, so it is popped by its id, written in hex and padded
    // with spaces to eight characters: id 26 becomes six spaces and "1a". Two rigs in one scope
    // are popped in reverse order, the topmost first.
    ~Rig() { TWindowManager::GetInstance()->PopModal(str::getFormatted("%8x", modal->GetWindowId())); }
};

// Coordinates are those of the screen. With the slider at (100, 100), a point given as (100 + 20,
// 110) lies 20 along the slider and 10 down.
void Mouse(TWindowManager* manager, int32_t type, int x, int y) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    manager->HandleEvent(&e);
}

}  // namespace

TEST(Slider, DirectionComesFromHsliderOrTheShape) {
    struct Case {
        const char* style;
        bool horizontal;
    };
    // An hslider key decides alone, as a number or a boolean. Without it the slider is horizontal
    // only when w is greater than h, so the square 20 by 20 case is vertical.
    const Case cases[] = {
        {"{w=200, h=20}", true},
        {"{w=20, h=200}", false},
        {"{w=20, h=20}", false},
        {"{w=200, h=20, hslider=0}", false},
        {"{w=20, h=200, hslider=1}", true},
        {"{w=20, h=200, hslider=true}", true},
        {"{w=200, h=20, hslider=false}", false},
    };
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        for (const Case& c : cases) {
            // A new rig for each case, popped at the end of the pass, so the modal windows do not
            // pile up.
            Rig rig(manager, c.style);
            EXPECT_EQ(rig.slider->IsHorizontal(), c.horizontal) << c.style;
        }
    });
}

TEST(Slider, ThicknessComesFromTheImagesAndTheOffset) {
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        {
            Rig rig(manager, "{w=18, h=100, railtop='slider/t12x10', railmid='slider/t12x1', railbot='slider/t12x10',"
                             " sliderimage='slider/t16x16', yoffset=-2}");
            EXPECT_FALSE(rig.slider->IsHorizontal());
            // The thumb is the widest image at 16, against 12 for the rail, and the offset of -2
            // counts by its size: 16 + 2 = 18. The length stays the style's 100.
            EXPECT_EQ(rig.slider->GetWindowWidth(), 18u);
            EXPECT_EQ(rig.slider->GetWindowHeight(), 100u);
        }
        {
            // A scaled rail wider than the thumb decides; a horizontal slider
            // gets it as its height.
            Rig rig(manager, "{w=200, h=5, railmid='slider/t12x1', sliderimage='slider/t16x10', scale=2}");
            EXPECT_TRUE(rig.slider->IsHorizontal());
            EXPECT_EQ(rig.slider->GetWindowWidth(), 200u);
            // The rail's 12 doubles to 24 and the thumb's height of 10 to 20, so the rail wins and
            // the style's h=5 is not used. The thumb's width, 32 after scaling, runs along the
            // rail and does not count.
            EXPECT_EQ(rig.slider->GetWindowHeight(), 24u);
            EXPECT_EQ(rig.slider->GetThumb()->GetWindowWidth(), 32u);
        }
        {
            // No images at all: a zero-thickness slider that still has its thumb window.
            Rig rig(manager, "{w=200, h=20}");
            // The style's h=20 is no fallback for the thickness.
            EXPECT_EQ(rig.slider->GetWindowHeight(), 0u);
            EXPECT_EQ(rig.slider->GetThumb()->GetParent(), rig.slider);
        }
    });
}

TEST(Slider, ThumbNearEdgeTracksTheValue) {
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        Rig rig(manager, "{w=200, h=20, sliderimage='slider/t20x20'}");
        struct Case {
            float value, stored;
            int left;
        };
        // The thumb can travel the slider's length less its own, 200 - 20 = 180, so 0.5 puts its
        // left edge at 90. Values outside 0 to 1 are clamped: 1.7 is stored as 1 and -0.3 as 0.
        for (const Case& c : {Case{1, 1, 180}, Case{0.5f, 0.5f, 90}, Case{0, 0, 0}, Case{1.7f, 1, 180},
                              Case{-0.3f, 0, 0}}) {
            rig.slider->SetValue(c.value, true);
            EXPECT_FLOAT_EQ(rig.slider->GetValue(), c.stored) << c.value;
            EXPECT_EQ(rig.slider->GetThumb()->GetRect().left, c.left) << c.value;
        }
        // With true as the second argument none of the calls above sent a message; with false the
        // next one sends a single change message, type 9.
        EXPECT_TRUE(rig.parent->mSeen.empty());
        rig.slider->SetValue(0.25f, false);
        EXPECT_EQ(rig.parent->mSeen, std::vector<std::string>{"9:"});

        Rig vertical(manager, "{w=20, h=100, sliderimage='slider/t20x20', yoffset=3}");
        vertical.slider->SetValue(0.5f, true);
        // The offset moves the thumb across the rail, so in a vertical slider it shows in left.
        // Along the rail the travel is 100 - 20 = 80, and half of it is 40.
        EXPECT_EQ(vertical.slider->GetThumb()->GetRect().left, 3);
        EXPECT_EQ(vertical.slider->GetThumb()->GetRect().top, 40);
    });
}

TEST(Slider, RailPiecesStackAlongTheRailAndTheMiddleStretches) {
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        Rig rig(manager, "{w=12, h=100, railtop='slider/t12x10', railmid='slider/t12x1', railbot='slider/t12x10'}");
        boost::shared_ptr<TTexture> cap = TTexture::Get(str("slider/t12x10"), 0);
        boost::shared_ptr<TTexture> mid = TTexture::Get(str("slider/t12x1"), 0);
        TTransformedLitVert v[6];
        // BuildTexture returns the length it used along the rail, which gives the next piece its
        // start: 0, then 10, then 90. The vertices in v are overwritten by each call, so they are
        // checked before the next one.
        EXPECT_EQ(rig.slider->BuildTexture(cap, 0, v, false), 10);
        // The stretched middle takes what the two caps leave, 100 - 10 - 10 = 80, though its
        // picture is one pixel high.
        EXPECT_EQ(rig.slider->BuildTexture(mid, 10, v, true), 80);
        EXPECT_FLOAT_EQ(v[0].position.y, 9.5f);
        // Vertices sit half a pixel before their nominal place, so the middle ends at 10 + 80 -
        // 0.5 = 89.5, just where the bottom cap starts, without gap or overlap.
        EXPECT_FLOAT_EQ(v[4].position.y, 89.5f);
        EXPECT_EQ(rig.slider->BuildTexture(cap, 90, v, false), 10);
        EXPECT_FLOAT_EQ(v[0].position.y, 89.5f);
        // A missing piece takes no room.
        EXPECT_EQ(rig.slider->BuildTexture(boost::shared_ptr<TTexture>(), 0, v, false), 0);
    });
}

TEST(Slider, QuadsAreTwoTrianglesAndTransposeSwapsTheAxes) {
    TTransformedLitVert v[6];
    MakeQuad2d(v, TVec2(10, 20), TVec2(4, 8), TVec2(0, 0), TVec2(2, 4), false);
    // The corners run near, right, below, then right, far, below, so the two triangles share the
    // diagonal. The far corner is (10 + 4 - 0.5, 20 + 8 - 0.5).
    const float straight[6][2] = {{9.5f, 19.5f}, {13.5f, 19.5f}, {9.5f, 27.5f}, {13.5f, 19.5f}, {13.5f, 27.5f},
                                  {9.5f, 27.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].position.x, straight[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].position.y, straight[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].position.z, 0.1f);
        EXPECT_FLOAT_EQ(v[i].rhw, 0.5f);
        EXPECT_EQ(v[i].diffuse, TColor32(255, 255, 255, 255));
        EXPECT_EQ(v[i].specular, TColor32(0, 0, 0, 255));
    }
    // The far corner's texture coordinates are divided by the last vector, (2, 4): 1/2 and 1/4.
    EXPECT_FLOAT_EQ(v[4].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(v[4].uv.y, 0.25f);
    // Only the size is transposed, not the position: the first corner stays at (9.5, 19.5), while
    // the 4 now runs down and the 8 across.
    MakeQuad2d(v, TVec2(10, 20), TVec2(4, 8), TVec2(0, 0), TVec2(1, 1), true);
    // Transposed, corner (1, 0) moves along y by the width, corner (0, 1) along x by the height.
    EXPECT_FLOAT_EQ(v[1].position.x, 9.5f);
    EXPECT_FLOAT_EQ(v[1].position.y, 23.5f);
    EXPECT_FLOAT_EQ(v[2].position.x, 17.5f);
    EXPECT_FLOAT_EQ(v[2].position.y, 19.5f);
}

TEST(Slider, DraggingClicksAndReleaseSendTheirMessages) {
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        Rig rig(manager, "{name='volume', w=200, h=20, sliderimage='slider/t20x20', sliderrollimage='slider/t24x24'}",
                TPoint(100, 100));
        rig.slider->SetValue(0.5f, true);  // thumb at 90..110 in the slider
        // Images are compared by pointer, not by pixels. Holding this pointer keeps the texture
        // alive, so no other texture can turn up at its address.
        boost::shared_ptr<TTexture> normal = rig.slider->GetThumb()->GetTexture();
        // A reference to the recorder's own list, so clearing it starts a new count.
        std::vector<std::string>& seen = rig.parent->mSeen;

        Mouse(manager, TEvent::kMouseDown, 100 + 20, 110);
        // A press on the rail before the thumb sends type 11 and one beyond it type 12. Neither
        // moves the thumb; acting on them is left to the receiver.
        EXPECT_EQ(seen, std::vector<std::string>{"11:volume"});
        EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.5f);
        Mouse(manager, TEvent::kMouseUp, 100 + 20, 110);
        Mouse(manager, TEvent::kMouseDown, 100 + 150, 110);
        EXPECT_EQ(seen.back(), "12:volume");
        Mouse(manager, TEvent::kMouseUp, 100 + 150, 110);
        EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.5f);
        seen.clear();

        Mouse(manager, TEvent::kMouseMove, 100 + 95, 105);
        EXPECT_NE(rig.slider->GetThumb()->GetTexture(), normal) << "rollover on the thumb";
        Mouse(manager, TEvent::kMouseDown, 100 + 95, 105);
        EXPECT_TRUE(rig.slider->IsDragging());
        Mouse(manager, TEvent::kMouseMove, 100 + 50, 105);
        EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.25f);
        // Past the end, and outside the slider: the value stays 1 and each move reports.
        Mouse(manager, TEvent::kMouseMove, 100 + 250, 105);
        Mouse(manager, TEvent::kMouseMove, 100 + 260, 300);
        EXPECT_FLOAT_EQ(rig.slider->GetValue(), 1.0f);
        // The travel shrinks with the wider image: 200 - 24 = 176, where the normal thumb would
        // stop at 180.
        EXPECT_EQ(rig.slider->GetThumb()->GetRect().left, 176) << "the rollover thumb is 24 wide";
        Mouse(manager, TEvent::kMouseUp, 100 + 260, 300);
        EXPECT_FALSE(rig.slider->IsDragging());
        EXPECT_EQ(rig.slider->GetThumb()->GetTexture(), normal) << "released outside: normal image";
        // One type 9 for each of the three drag moves, even the last, which left the value at 1,
        // then type 10 for the release. Hovering and pressing on the thumb send nothing.
        EXPECT_EQ(seen, (std::vector<std::string>{"9:volume", "9:volume", "9:volume", "10:volume"}));

        // Moves after the release go nowhere near the slider.
        seen.clear();
        Mouse(manager, TEvent::kMouseMove, 100 + 50, 300);
        EXPECT_TRUE(seen.empty());
    });
}

TEST(Slider, MouseLeaveWhileNotDraggingRestoresTheNormalImage) {
    RunEngine(Images(), [&](TPlatform*, TWindowManager* manager) {
        Rig rig(manager, "{w=200, h=20, sliderimage='slider/t20x20', sliderrollimage='slider/t24x24'}");
        boost::shared_ptr<TTexture> normal = rig.slider->GetThumb()->GetTexture();
        // No value is set first, so this point is on the thumb only because a new slider starts
        // with it at the near end.
        Mouse(manager, TEvent::kMouseMove, 105, 105);
        EXPECT_NE(rig.slider->GetThumb()->GetTexture(), normal);
        Mouse(manager, TEvent::kMouseMove, 105, 400);
        EXPECT_EQ(rig.slider->GetThumb()->GetTexture(), normal);
        EXPECT_FALSE(rig.slider->IsDragging());
    });
}
