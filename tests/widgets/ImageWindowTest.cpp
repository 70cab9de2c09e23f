// Image windows drawn on a real display by a child program: sizes from texture, scale and turn, placement and alignment, the style size rule, opacity, and the pixels of the saved frames.
#include "TestSupport.h"

#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const uint32_t kBack = 0x404040, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Every window sits on an opaque grey background. "quad.png" is 100 by 50
// with a red, green, blue and white quarter (top-left, top-right,
// bottom-left, bottom-right), so any turn or mirror shows in its corners.
const char* const kScreen = R"(
MakeDialog{
  Bitmap{ name = "back", x = 0, y = 0, image = "back.png" },
  Bitmap{ name = "scaled", x = 20, y = 20, image = "quad.png", scale = 1.5 },
  Bitmap{ name = "rotated", x = 200, y = 20, image = "quad.png", rotate = true },
  Bitmap{ name = "turnedscaled", x = 280, y = 20, image = "quad.png", rotate = true, scale = 1.5 },
  Bitmap{ name = "flipped", x = 400, y = 20, image = "quad.png", hflip = true, vflip = true },
  Bitmap{ name = "centred", x = kCenter, y = kCenter, image = "quad.png" },
  Bitmap{ name = "aligned", x = 600, y = 200, image = "quad.png", align = kHAlignCenter + kVAlignCenter },
  Bitmap{ name = "far", x = kMax - 10, y = kMax - 10, image = "quad.png", scale = 0.5,
    align = kHAlignRight + kVAlignBottom },
  Bitmap{ name = "right", x = 200, y = 580, image = "quad.png", align = kHAlignRight + kVAlignBottom },
  Bitmap{ name = "sized", x = 20, y = 300, w = 300, h = 200, image = "quad.png" },
  Bitmap{ name = "missing", x = 400, y = 420, w = 300, h = 60, image = "nothere.png" },
  Bitmap{ name = "half", x = 500, y = 300, image = "white.png" },
  Bitmap{ name = "alphastyle", x = 600, y = 300, image = "halfred.png", alpha = true },
  Bitmap{ name = "negative", x = 700, y = 100, w = 30, h = 20, image = "quad.png", scale = -1 },
}
)";

void WritePicture(const std::string& path, int w, int h, uint32_t (*pixel)(int x, int y, int w, int h)) {
    std::vector<unsigned int> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y, w, h);
    ASSERT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w)) << path;
}

// One run of the child program for the whole suite: its output and frames.
class ImageWindowOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!getenv("DISPLAY"))
            return;
        sTmp = new zvtest::TempDir;
        std::string assets = *sTmp / "work/assets";
        zvtest::WriteFile(assets + "/images.lua", kScreen);
        WritePicture(assets + "/back.png", 800, 600, [](int, int, int, int) { return 0xFF000000u | kBack; });
        WritePicture(assets + "/quad.png", 100, 50, [](int x, int y, int w, int h) {
            bool right = x >= w / 2, bottom = y >= h / 2;
            return 0xFF000000u | (bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
        });
        WritePicture(assets + "/white.png", 60, 60, [](int, int, int, int) { return 0xFF000000u | kWhite; });
        WritePicture(assets + "/halfred.png", 50, 50, [](int, int, int, int) { return 0x80000000u | kRed; });
        // IMAGE_WINDOW_KEEP names a folder that keeps the frames for a look.
        const char* keep = getenv("IMAGE_WINDOW_KEEP");
        sOut = keep ? std::string(keep) : *sTmp / "out";
        zvtest::WriteFile(sOut + "/.keep", "");

        zvtest::DisplayChild child;
        child.program = IMAGE_WINDOW_DEMO;
        child.home = sTmp->Path();
        child.workDir = *sTmp / "work";
        child.suppressions = IMAGE_WINDOW_LSAN_SUPPRESSIONS;
        child.variables = "IMAGE_DEMO_OUT=" + sOut;
        zvtest::ChildRun run = zvtest::RunChild(child.Command());
        sText = run.output;
        sStatus = run.status;
        sRan = run.started;
    }
    static void TearDownTestSuite() {
        delete sTmp;
        sTmp = nullptr;
    }
    void SetUp() override {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(sRan);
        ASSERT_TRUE(WIFEXITED(sStatus)) << sText;
        ASSERT_EQ(WEXITSTATUS(sStatus), 0) << sText;
        // The undefined-behaviour checker reports without changing the exit status.
        ASSERT_EQ(sText.find("runtime error"), std::string::npos) << sText;
    }

    // "LEFT TOP WIDTH HEIGHT OPAQUE" of a window at a stage ("size" before the
    // run-time changes, "changed" after them).
    static std::string Reported(const std::string& stage, const std::string& name) {
        std::string key = "\n" + stage + " " + name + " ";
        size_t at = ("\n" + sText).find(key);
        if (at == std::string::npos)
            return "not reported";
        size_t start = at + key.size() - 1;
        return sText.substr(start, sText.find('\n', start) - start);
    }

    struct TProbe {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    static void CheckFrame(const char* file, const std::vector<TProbe>& probes) {
        EXPECT_NE(sText.find(std::string("saved ") + file + " 1"), std::string::npos) << sText;
        zvtest::TSavedFrame frame;
        ASSERT_TRUE(frame.Load(sOut + "/" + file)) << file << "\n" << sText;
        for (const TProbe& p : probes) {
            char want[16], got[16];
            snprintf(want, sizeof(want), "%06x", p.rgb);
            snprintf(got, sizeof(got), "%06x", frame.Rgb(p.x, p.y));
            EXPECT_TRUE(zvtest::NearRgb(frame.Rgb(p.x, p.y), p.rgb))
                << file << " " << p.what << " at " << p.x << "," << p.y << ": " << got << " instead of " << want;
        }
    }

    static zvtest::TempDir* sTmp;
    static std::string sOut, sText;
    static int sStatus;
    static bool sRan;
};

zvtest::TempDir* ImageWindowOnDisplay::sTmp = nullptr;
std::string ImageWindowOnDisplay::sOut, ImageWindowOnDisplay::sText;
int ImageWindowOnDisplay::sStatus = -1;
bool ImageWindowOnDisplay::sRan = false;

TEST_F(ImageWindowOnDisplay, WindowsTakeTheScaledTextureSizeSwappedWhenTurnedAndArePlacedByTheirAlignment) {
    const std::map<std::string, std::string> want = {
        {"scaled", "20 20 150 75 1"},
        {"rotated", "200 20 50 100 1"},
        {"turnedscaled", "280 20 75 150 1"},
        {"flipped", "400 20 100 50 1"},
        // kCenter: the texture's size is known before placement, so centring
        // needs no second pass.
        {"centred", "350 275 100 50 1"},
        {"aligned", "550 175 100 50 1"},
        // Right and bottom edges 10 pixels before the screen's, at half size.
        {"far", "740 565 50 25 1"},
        {"right", "100 530 100 50 1"},
        // Opacity: partial alpha and the "alpha" style key clear the mark.
        {"half", "500 300 60 60 0"},
        {"alphastyle", "600 300 50 50 0"},
    };
    for (const auto& w : want)
        EXPECT_EQ(Reported("size", w.first), w.second) << w.first << "\n" << sText;
}

// A style's "w" and "h" are taken only while the window's size is still 0, and
// the texture sized the window first; so they count only when no picture
// could be loaded.
TEST_F(ImageWindowOnDisplay, StyleSizeIsTakenOnlyWhenNoTextureSizedTheWindow) {
    EXPECT_EQ(Reported("size", "sized"), "20 300 100 50 1") << sText;
    EXPECT_EQ(Reported("size", "missing"), "400 420 300 60 1") << sText;
    // A negative scale sizes the window to nothing, so the style's size counts.
    EXPECT_EQ(Reported("size", "negative"), "700 100 30 20 1") << sText;
    CheckFrame("first.png", {
        {25, 305, kRed, "sized window's picture"},
        {115, 345, kWhite, "sized window's picture, far corner"},
        {130, 320, kBack, "beside the texture-sized window, inside the style's size"},
        {200, 400, kBack, "inside the style's size, below the picture"},
        {500, 450, kBack, "a window without a picture draws nothing"},
    });
}

TEST_F(ImageWindowOnDisplay, PicturesAreScaledTurnedAndMirroredIntoTheirWindows) {
    CheckFrame("first.png", {
        {10, 10, kBack, "background"},
        // Scale 1.5: 150 by 75 from the top-left corner.
        {25, 25, kRed, "scaled top-left"},
        {165, 25, kGreen, "scaled top-right"},
        {25, 90, kBlue, "scaled bottom-left"},
        {165, 90, kWhite, "scaled bottom-right"},
        {175, 50, kBack, "right of the scaled window"},
        {50, 100, kBack, "below the scaled window"},
        // A quarter turn clockwise: the picture's bottom-left corner comes to
        // the window's top-left and fills the swapped size.
        {205, 25, kBlue, "turned top-left"},
        {245, 25, kRed, "turned top-right"},
        {205, 115, kWhite, "turned bottom-left"},
        {245, 115, kGreen, "turned bottom-right"},
        {255, 60, kBack, "right of the turned window"},
        {225, 125, kBack, "below the turned window"},
        {285, 25, kBlue, "turned and scaled top-left"},
        {350, 25, kRed, "turned and scaled top-right"},
        {285, 165, kWhite, "turned and scaled bottom-left"},
        {350, 165, kGreen, "turned and scaled bottom-right"},
        {360, 100, kBack, "right of the turned and scaled window"},
        {300, 175, kBack, "below the turned and scaled window"},
        // Both mirrors: half a turn.
        {405, 25, kWhite, "mirrored top-left"},
        {495, 25, kBlue, "mirrored top-right"},
        {405, 65, kGreen, "mirrored bottom-left"},
        {495, 65, kRed, "mirrored bottom-right"},
    });
}

TEST_F(ImageWindowOnDisplay, AlignedAndMagicPositionsPlaceThePictures) {
    CheckFrame("first.png", {
        {355, 280, kRed, "centred top-left"},
        {445, 320, kWhite, "centred bottom-right"},
        {345, 300, kBack, "left of the centred window"},
        {400, 270, kBack, "above the centred window"},
        {555, 180, kRed, "centre-aligned top-left"},
        {645, 220, kWhite, "centre-aligned bottom-right"},
        {545, 200, kBack, "left of the centre-aligned window"},
        {600, 230, kBack, "below the centre-aligned window"},
        {743, 568, kRed, "far-edge top-left"},
        {786, 586, kWhite, "far-edge bottom-right"},
        {795, 580, kBack, "right of the far-edge window"},
        {760, 595, kBack, "below the far-edge window"},
        {105, 535, kRed, "right- and bottom-aligned top-left"},
        {195, 575, kWhite, "right- and bottom-aligned bottom-right"},
        {205, 550, kBack, "right of the right-aligned window"},
        {150, 585, kBack, "below the bottom-aligned window"},
    });
}

TEST_F(ImageWindowOnDisplay, PartialOpacityBlendsOverTheBackground) {
    CheckFrame("first.png", {
        {530, 330, 0xA0A0A0, "white at half opacity over grey"},
        {625, 325, 0xA02020, "half-transparent red picture over grey"},
    });
}

TEST_F(ImageWindowOnDisplay, RunTimeTurnScaleAndFlagsResizeFromTheTopLeftCorner) {
    EXPECT_EQ(Reported("changed", "scaled"), "20 20 75 150 1") << sText;
    EXPECT_EQ(Reported("changed", "sized"), "20 300 200 100 1") << sText;
    // Full opacity marks a window opaque again, even one made with "alpha".
    EXPECT_EQ(Reported("changed", "alphastyle"), "600 300 50 50 1") << sText;
    CheckFrame("second.png", {
        {25, 25, kBlue, "turned at run time, top-left"},
        {90, 25, kRed, "turned at run time, top-right"},
        {25, 165, kWhite, "turned at run time, bottom-left"},
        {90, 165, kGreen, "turned at run time, bottom-right"},
        {100, 50, kBack, "where the unturned picture was"},
        {25, 305, kRed, "rescaled top-left"},
        {200, 320, kGreen, "rescaled top-right"},
        {215, 395, kWhite, "rescaled bottom-right"},
        {225, 350, kBack, "right of the rescaled window"},
        {405, 25, kRed, "mirrors cleared, top-left"},
        {495, 65, kWhite, "mirrors cleared, bottom-right"},
    });
}

}  // namespace
