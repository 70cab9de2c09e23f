// Animation files: XML and binary ".anm" reading, inherited registration points, anchors, default scripts, lookup, caching and damaged files.
#include "AnmWriter.h"
#include "SpriteTestSupport.h"

#include "files/TFile.h"
#include "render/TTextureData.h"
#include "sprite/TAnimatedSprite.h"
#include "sprite/TAnimatedTexture.h"
#include "sprite/TAnimatedTextureData.h"

using namespace spritetest;

namespace {

// Checks how animation descriptions become TAnimatedTexture objects. One engine world serves the
// whole suite: its fixtures are placed in the memory files once, and tests add more under their
// own folders, since both files and textures are looked up by name. Sequence() builds small XML
// texts, while TwoFrames() passed through WriteAnm() gives binary files that can be altered byte
// by byte. A test then calls TAnimatedTexture::Get() and compares the parsed data, or expects an
// empty reference for damaged input.
typedef boost::shared_ptr<TAnimatedTexture> TAnimRef;

// Four 16 by 16 cells: red, green, blue, white.
uint32_t Cells(int x, int) {
    // The colour depends on x alone and repeats after 64 pixels: x = 40 gives 40 / 16 = 2, the
    // blue cell.
    static const uint32_t kCells[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return kCells[(x / 16) & 3];
}

// Each frame covers one inheritance case: "a" has no registration point, "b" sets one and a full
// transform, "c" sets neither, and "d" has an empty regx and a one-number transform. The note
// element between them must not count as a frame. There is no script, so the default one is
// expected.
const char kThreeFrames[] =
    "<?xml version=\"1.0\"?>\n"
    "<sequence name=\"walk\" source=\"walk.psd\">\n"
    "  <img name=\"sheet.png\" w=\"64\" h=\"16\" regx=\"1\" regy=\"2\"/>\n"
    "  <framelist>\n"
    "    <frame name=\"a\" x=\"0\" y=\"0\" w=\"16\" h=\"16\">\n"
    "      <anchor name=\"hand\" x=\"3\" y=\"4\"/>\n"
    "      <anchor name=\"foot\" x=\"5\" y=\"15\"/>\n"
    "    </frame>\n"
    "    <note/>\n"
    "    <frame name=\"b\" x=\"16\" y=\"0\" w=\"16\" h=\"12\" regx=\"8\" regy=\"9\" xform=\"2 0 0 2 5 6\"/>\n"
    "    <frame name=\"c\" x=\"32\" y=\"0\" w=\"10\" h=\"16\"/>\n"
    "    <frame name=\"d\" x=\"48\" y=\"0\" w=\"16\" h=\"16\" regx=\"\" xform=\"0.5\"/>\n"
    "  </framelist>\n"
    "</sequence>\n";

class AnimationFile : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The world and these files last for the whole suite. A test that changes walk.xml or its
        // sheet would change what later tests read.
        sWorld = new World;
        ASSERT_TRUE(sWorld->Start(false));
        AddFile("anim/walk/sheet.png", SheetPng(64, 16, &Cells));
        AddFile("pics/loose.png", SheetPng(64, 16, &Cells));
        AddFile("anim/walk/walk.xml", kThreeFrames);
    }
    static void TearDownTestSuite()
    {
        delete sWorld;
        sWorld = nullptr;
    }
    static World* sWorld;
};

World* AnimationFile::sWorld = nullptr;

// Only the frame markup is required. Passing an empty img drops the image element altogether,
// which is how the missing image case is made; rest lands after the frame list, where a script
// goes.
std::string Sequence(const std::string& frames, const std::string& rest = "",
                     const std::string& img = "<img name=\"sheet.png\"/>") {
    return "<sequence name=\"s\">" + img + "<framelist>" + frames + "</framelist>" + rest + "</sequence>";
}

// The second frame differs on purpose: it has no anchors, is taller than the first (20 against 16)
// and scales x by 3. Tests copy this description and spoil one field at a time.
TAnmFile TwoFrames() {
    TAnmFile f;
    f.image = "sheet.png";
    TAnmFrame a;
    a.regX = 4;
    a.regY = 5;
    a.w = 16;
    a.h = 16;
    a.name = "first";
    a.anchors = {{1, 2, "hand"}, {3, 4, "foot"}};
    TAnmFrame b;
    b.x = 16;
    b.w = 8;
    b.h = 20;
    b.name = "second";
    b.xform[0] = 3;
    f.frames = {a, b};
    return f;
}

}  // namespace

TEST_F(AnimationFile, XmlFramesInheritRegistrationPointsAndTransformsAndKeepAnchors) {
    TAnimRef t = TAnimatedTexture::Get("anim/walk/walk.xml");
    ASSERT_TRUE(t);
    const TAnimatedTextureData& d = t->GetData();
    EXPECT_EQ(str("walk"), d.mName);
    EXPECT_EQ(str("walk.psd"), d.mSource);
    // The image's own point (1, 2) is kept in the data but is not handed down: frame 0 is still
    // expected at (0, 0) below.
    EXPECT_EQ(d.mRegX, 1);
    EXPECT_EQ(d.mRegY, 2);
    EXPECT_FALSE(d.HasXform());
    ASSERT_EQ(t->GetNumFrames(), 4);
    EXPECT_EQ(t->GetRegistrationPoint(0), TPoint(0, 0));  // the first frame without one
    EXPECT_EQ(t->GetRegistrationPoint(1), TPoint(8, 9));
    EXPECT_EQ(t->GetRegistrationPoint(2), TPoint(8, 9));  // inherited
    EXPECT_EQ(t->GetRegistrationPoint(3), TPoint(8, 9));  // an empty "regx" inherits too
    ASSERT_EQ(d.mFrames[0].mAnchorCount, 2);
    EXPECT_EQ(str("foot"), d.mFrames[0].mAnchors[1].mName);
    EXPECT_EQ(d.mFrames[0].mAnchors[1].mY, 15);
    // A transform that is given starts from identity, not from the previous frame. Frame 3
    // supplies only 0.5, so it ends as 0.5 0 0 1 0 0 and takes none of frame 2's 2 0 0 2 5 6.
    const float identity[6] = {1, 0, 0, 1, 0, 0}, doubled[6] = {2, 0, 0, 2, 5, 6}, partial[6] = {0.5f, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(d.mFrames[0].mXform[i], identity[i]);
        EXPECT_FLOAT_EQ(d.mFrames[2].mXform[i], doubled[i]);  // copied from the previous frame
        EXPECT_FLOAT_EQ(d.mFrames[3].mXform[i], partial[i]);  // only the numbers given
    }
    // Rectangles hold edges rather than sizes: x 16 plus width 16 gives right edge 32, and y 0
    // plus height 12 gives bottom 12.
    EXPECT_EQ(t->GetFrameRect(1), TRect(16, 0, 32, 12));
    // The maxima are taken over the frames: widths 16, 16, 10, 16 and heights 16, 12, 16, 16.
    EXPECT_EQ(d.mMaxWidth, 16);
    EXPECT_EQ(d.mMaxHeight, 16);
    EXPECT_EQ(str("anim/walk/"), d.mFolder);
    // The default script numbers frames from 1, while the accessors count from 0, so four frames
    // give 1,2,3,4.
    EXPECT_EQ(str("function DoAnim()\n    delay(60);\n    frames{1,2,3,4};\nend\n"), t->GetScript());
}

TEST_F(AnimationFile, ANameWithoutExtensionFindsTheXmlThenTheAnmFile) {
    TAnimRef xml = TAnimatedTexture::Get("anim/walk/walk");
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->GetNumFrames(), 4);
    // No bin.xml is added beside it, so the name can only resolve to the binary file.
    AddFile("anim/bin/bin.anm", WriteAnm(TwoFrames()));
    AddFile("anim/bin/sheet.png", SheetPng(64, 16, &Cells));
    TAnimRef anm = TAnimatedTexture::Get("anim/bin/bin");
    ASSERT_TRUE(anm);
    EXPECT_EQ(anm->GetNumFrames(), 2);
    EXPECT_FALSE(TAnimatedTexture::Get("anim/none/none"));
}

TEST_F(AnimationFile, TheSheetIsLookedForInTheFilesFolderFirstThenAsNamed) {
    // The folder anim/loose has no pics/loose.png of its own, so this image can only be found by
    // the name exactly as written.
    AddFile("anim/loose/loose.xml", Sequence("<frame w=\"4\" h=\"4\"/>", "", "<img name=\"pics/loose.png\"/>"));
    TAnimRef t = TAnimatedTexture::Get("anim/loose/loose.xml");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetTextureData()->mFileName, str("pics/loose.png"));
    TAnimRef near = TAnimatedTexture::Get("anim/walk/walk.xml");
    ASSERT_TRUE(near);
    EXPECT_EQ(near->GetTextureData()->mFileName, str("anim/walk/sheet.png"));
    // An image argument replaces the file's.
    TAnimRef replaced = TAnimatedTexture::Get("anim/walk/walk.xml", "pics/loose.png");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->GetTextureData()->mFileName, str("pics/loose.png"));
    // A missing replacement image makes the load fail; it does not fall back to the sheet named in
    // the file.
    EXPECT_FALSE(TAnimatedTexture::Get("anim/walk/walk.xml", "pics/missing.png"));
}

TEST_F(AnimationFile, TheSameThreeNamesShareOneTextureOtherImagesDoNot) {
    TAnimRef a = TAnimatedTexture::Get("anim/walk/walk.xml");
    TAnimRef b = TAnimatedTexture::Get("anim/walk/walk.xml");
    TAnimRef c = TAnimatedTexture::Get("anim/walk/walk.xml", "pics/loose.png");
    ASSERT_TRUE(a && c);
    // This compares the pointers: while a is held, a second request with equal names returns the
    // same object. Its current frame is therefore shared too.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The handle joins the file, image and mask names with colons, and an empty mask still leaves
    // its trailing colon.
    EXPECT_EQ(str("anim/walk/walk.xml:pics/loose.png:"), TAnimatedTexture::GetHandle("anim/walk/walk.xml", "pics/loose.png", ""));
}

TEST_F(AnimationFile, XmlWithoutSequenceImgOrFramesFails) {
    // Each entry has one defect. "otherchildren" has a frame list with children but no frame among
    // them, and "huge" puts the right edge at 2147483647 + 4, beyond a signed 32-bit int.
    struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"anim/bad/nosequence.xml", "<animation><img name=\"sheet.png\"/></animation>"},
        {"anim/bad/noimg.xml", Sequence("<frame w=\"4\" h=\"4\"/>", "", "")},
        {"anim/bad/noframe.xml", Sequence("")},
        {"anim/bad/otherchildren.xml", Sequence("<frames w=\"4\"/><anchor/>")},
        {"anim/bad/negative.xml", Sequence("<frame w=\"-4\" h=\"4\"/>")},
        {"anim/bad/huge.xml", Sequence("<frame x=\"2147483647\" w=\"4\" h=\"4\"/>")},
        {"anim/bad/notxml.xml", "\x01\x02 not a document"},
    };
    // The sheet must be present, or every case would fail for want of an image and prove nothing
    // about the XML.
    AddFile("anim/bad/sheet.png", SheetPng(64, 16, &Cells));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFile(c.name, c.xml);
        EXPECT_FALSE(TAnimatedTexture::Get(c.name));
    }
}

TEST_F(AnimationFile, XmlScriptComesFromTheAttributeElseTheElementsText) {
    // The element has both an attribute and text here, so the expected result shows that the
    // attribute wins.
    AddFile("anim/s/attr.xml", Sequence("<frame w=\"4\" h=\"4\"/>",
                                        "<script luascript=\"function DoAnim() frames{1}; end\">ignored</script>"));
    AddFile("anim/s/text.xml", Sequence("<frame w=\"4\" h=\"4\"/>", "<script>function DoAnim() end</script>"));
    AddFile("anim/s/sheet.png", SheetPng(64, 16, &Cells));
    TAnimRef attr = TAnimatedTexture::Get("anim/s/attr.xml");
    TAnimRef text = TAnimatedTexture::Get("anim/s/text.xml");
    ASSERT_TRUE(attr && text);
    EXPECT_EQ(str("function DoAnim() frames{1}; end"), attr->GetScript());
    EXPECT_EQ(str("function DoAnim() end"), text->GetScript());
}

TEST_F(AnimationFile, AnmFramesAnchorsAndScriptRead) {
    TAnmFile f = TwoFrames();
    f.hasScript = true;
    f.script = "function DoAnim() frames{2,1}; end";
    // TAnmFile starts with -10000000 in this field. Setting it to 1 is what makes HasXform() true
    // below.
    f.xform[0] = 1;
    AddFile("anim/anm/full.anm", WriteAnm(f));
    AddFile("anim/anm/sheet.png", SheetPng(64, 16, &Cells));
    TAnimRef t = TAnimatedTexture::Get("anim/anm/full.anm");
    ASSERT_TRUE(t);
    const TAnimatedTextureData& d = t->GetData();
    EXPECT_EQ(str("seq"), d.mName);
    EXPECT_TRUE(d.HasXform());
    EXPECT_EQ(t->GetRegistrationPoint(0), TPoint(4, 5));
    // x 16 plus width 8 gives 24. The bottom edge 20 lies below the 16 pixel high sheet, and the
    // frame is still accepted.
    EXPECT_EQ(t->GetFrameRect(1), TRect(16, 0, 24, 20));
    ASSERT_EQ(d.mFrames[0].mAnchorCount, 2);
    EXPECT_EQ(str("hand"), d.mFrames[0].mAnchors[0].mName);
    EXPECT_EQ(d.mFrames[0].mAnchors[1].mX, 3);
    EXPECT_EQ(str("second"), d.mFrames[1].mName);
    EXPECT_FLOAT_EQ(d.mFrames[1].mXform[0], 3);
    EXPECT_EQ(d.mMaxWidth, 16);
    EXPECT_EQ(d.mMaxHeight, 20);
    EXPECT_EQ(str(f.script.c_str()), t->GetScript());
}

TEST_F(AnimationFile, AnmWithoutScriptMarkerGetsTheDefaultScript) {
    AddFile("anim/anm2/sheet.png", SheetPng(64, 16, &Cells));
    // The trailers cover no bytes at all, a full four-byte marker that is wrong, a marker cut
    // short and longer unrelated text. None of them may make the load fail.
    for (const char* trailer : {"", "XXXX", "SCR", "xyzzy and more"}) {
        SCOPED_TRACE(trailer);
        TAnmFile f = TwoFrames();
        f.trailer = trailer;
        // The trailer lengths 0, 4, 3 and 14 give each case its own file name, so one case cannot
        // pick up another's file or cached texture. A new trailer needs a length not used yet.
        std::string name = std::string("anim/anm2/t") + std::to_string(std::string(trailer).size()) + ".anm";
        AddFile(name, WriteAnm(f));
        TAnimRef t = TAnimatedTexture::Get(name.c_str());
        ASSERT_TRUE(t);
        EXPECT_EQ(str("function DoAnim()\n    delay(60);\n    frames{1,2};\nend\n"), t->GetScript());
    }
}

TEST_F(AnimationFile, AnmCountsAndLengthsThatRunPastTheFileFail) {
    AddFile("anim/anmbad/sheet.png", SheetPng(64, 16, &Cells));
    // The bytes are filled in by index below, so the order of these names must match the numbers
    // used there.
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zero", ""}, {"negative", ""}, {"overcount", ""}, {"anchors", ""}, {"namelength", ""},
        {"scriptlength", ""}, {"magic", ""}, {"imgmagic", ""}, {"frmsmagic", ""}, {"hugewidth", ""},
    };
    TAnmFile zero = TwoFrames();
    zero.frames.clear();
    cases[0].bytes = WriteAnm(zero);
    TAnmFile negative = TwoFrames();
    // Any value but -1 works as a false count, because -1 tells WriteAnm() to write the real one.
    negative.countOverride = -3;
    cases[1].bytes = WriteAnm(negative);
    TAnmFile over = TwoFrames();
    // The header promises a million frames while the data for two follows.
    over.countOverride = 1000000;
    cases[2].bytes = WriteAnm(over);
    // A frame claiming a million anchors.
    TAnmFile one = TwoFrames();
    one.frames.resize(1);
    one.frames[0].anchors.clear();
    std::string anchors = WriteAnm(one);
    // This holds only because the single frame has no anchors and the file has neither script nor
    // trailer.
    size_t count = anchors.size() - 4;  // the anchor count is the last field
    // The bytes are 0x000F4240, or 1000000, in little-endian order. The explicit length 4 is
    // needed because the last byte is zero and would otherwise end the string early.
    anchors.replace(count, 4, std::string("\x40\x42\x0f\x00", 4));
    cases[3].bytes = anchors;
    // The first frame's name claims more bytes than the file holds.
    std::string name = WriteAnm(one);
    // Counting back from the end: 4 bytes of anchor count, 5 of "first" and 4 of its length field.
    // The result is the offset of that length field.
    size_t nameAt = name.size() - 4 - 4 - 5;  // before the count: "first" and its length
    // The length becomes 0x0000FFFF, or 65535, in place of 5.
    name.replace(nameAt, 4, std::string("\xff\xff\x00\x00", 4));
    cases[4].bytes = name;
    TAnmFile script = TwoFrames();
    script.trailer = "SCRP";
    // The script length says 500, but only the five bytes of "short" follow.
    PutInt(&script.trailer, 500);
    script.trailer += "short";
    cases[5].bytes = WriteAnm(script);
    // The first four bytes are swapped and the rest is kept, so only the opening marker can cause
    // the failure.
    cases[6].bytes = "ANIX" + WriteAnm(TwoFrames()).substr(4);
    std::string img = WriteAnm(TwoFrames());
    img.replace(img.find("IMGN"), 4, "IMGX");
    cases[7].bytes = img;
    std::string frms = WriteAnm(TwoFrames());
    frms.replace(frms.find("FRMS"), 4, "FRMZ");
    cases[8].bytes = frms;
    TAnmFile wide = TwoFrames();
    // With width 8 the right edge is 2147483608, which still fits a signed 32-bit int. The refusal
    // expected here is therefore not about that sum overflowing.
    wide.frames[1].x = 2147483600;
    cases[9].bytes = WriteAnm(wide);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = std::string("anim/anmbad/") + c.what + ".anm";
        AddFile(file, c.bytes);
        EXPECT_FALSE(TAnimatedTexture::Get(file.c_str()));
    }
}

TEST_F(AnimationFile, EveryTruncationOfAnAnmFileFailsUntilItsFramesAreWhole) {
    AddFile("anim/cut/sheet.png", SheetPng(64, 16, &Cells));
    TAnmFile f = TwoFrames();
    f.hasScript = true;
    f.script = "function DoAnim() end";
    std::string whole = WriteAnm(f);
    // Takes off the script marker, the script length and the script text, which leaves the offset
    // just after the last frame.
    size_t framesEnd = whole.size() - 4 - 4 - f.script.size();
    for (size_t n = 0; n < whole.size(); ++n) {
        // Each cut gets its own name, so a texture or file from an earlier cut cannot answer for
        // this one.
        std::string name = "anim/cut/c" + std::to_string(n) + ".anm";
        AddFile(name, whole.substr(0, n));
        TAnimRef t = TAnimatedTexture::Get(name.c_str());
        // Cut inside the script's length or text: the length runs past the end.
        bool expected = n >= framesEnd && (n < framesEnd + 4);
        // Only cuts at framesEnd to framesEnd + 3 may load, as the marker is then absent or
        // incomplete and the default script is used. From framesEnd + 4 the marker is whole and a
        // full script must follow.
        EXPECT_EQ(bool(t), expected) << "cut at " << n << " of " << whole.size();
    }
}

TEST_F(AnimationFile, FolderPrefixedNamesAreRefusedEvenWhenTheFileExists) {
    std::string user = sWorld->Dir() + "/data/tilefairjourney/anim/u.xml";
    // Written to disk under the directory that World::Start() sets as XDG_DATA_HOME, so that the
    // "user:" name leads to a real file.
    ASSERT_TRUE(zvtest::WriteFile(user, Sequence("<frame w=\"4\" h=\"4\"/>")));
    ASSERT_TRUE(zvtest::WriteFile(sWorld->Dir() + "/data/tilefairjourney/anim/sheet.png", SheetPng(64, 16, &Cells)));
    // Without this check the refusals below could merely mean that the file was not found.
    ASSERT_TRUE(TFile::Exists("user:anim/u.xml"));
    // The upper-case entry makes sure that the prefix is recognised whatever its case.
    for (const char* name : {"user:anim/u.xml", "USER:anim/u.xml", "common:anim/u.xml", "desktop:u.xml", "::assets/x.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TAnimatedTexture::Get(name));
    }
    // The image and mask arguments are held to the same rule as the animation's name, even though
    // walk.xml itself loads.
    EXPECT_FALSE(TAnimatedTexture::Get("anim/walk/walk.xml", "user:anim/sheet.png"));
    EXPECT_FALSE(TAnimatedTexture::Get("anim/walk/walk.xml", "", "common:mask.png"));
}

TEST_F(AnimationFile, CurrentFrameRangeAndAccessorsOutsideTheFrames) {
    TAnimRef t = TAnimatedTexture::Get("anim/walk/walk.xml");
    ASSERT_TRUE(t);
    t->SetCurrentFrame(1);
    EXPECT_EQ(t->GetWidth(), 16u);
    EXPECT_EQ(t->GetHeight(), 12u);
    t->SetCurrentFrame(4);  // the frame count: ignored
    EXPECT_EQ(t->GetCurrentFrame(), 1);
    t->SetCurrentFrame(-2);
    EXPECT_EQ(t->GetCurrentFrame(), 1);
    // -1 is the one value outside the frames that is accepted. It means no current frame, so width
    // and height become 0, while -2 and 4 leave the earlier frame in place.
    t->SetCurrentFrame(-1);
    EXPECT_EQ(t->GetCurrentFrame(), -1);
    EXPECT_EQ(t->GetWidth(), 0u);
    EXPECT_EQ(t->GetHeight(), 0u);
    for (int i : {-1, 4, 1000, -1000}) {
        EXPECT_EQ(t->GetFrameRect(i), TRect());
        EXPECT_EQ(t->GetRegistrationPoint(i), TPoint());
    }
    // Leaves the texture on a real frame again, because other holders of the same cached object
    // would see the -1.
    t->SetCurrentFrame(0);
}

TEST_F(AnimationFile, AMirroredFrameIsAnchoredFromItsOtherSide) {
    AddFile("anim/m/m.xml", Sequence("<frame w=\"40\" h=\"10\" regx=\"10\" regy=\"2\"/>"));
    AddFile("anim/m/sheet.png", SheetPng(64, 16, &Cells));
    boost::shared_ptr<TAnimatedSprite> s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/m/m.xml"));
    // Row 2 of the matrix holds the position, so the registration point lies at (100, 50).
    s->mDrawSpec.mMatrix.m[2][0] = 100;
    s->mDrawSpec.mMatrix.m[2][1] = 50;
    TDrawSpec origin(TVec2(0, 0));
    // Left is 100 - 10 = 90 and top is 50 - 2 = 48; adding the size 40 by 10 gives 130 and 58.
    EXPECT_EQ(s->GetRect(origin), TRect(90, 48, 130, 58));
    s->mDrawSpec.mFlags = TDrawSpec::kFlipH;
    // Mirrored, the point lies 40 - 10 = 30 from the left edge, so the rectangle runs from 70 to
    // 110. Using 10 again would shift the sprite sideways when it turns.
    EXPECT_EQ(s->GetRect(origin), TRect(70, 48, 110, 58));
    // Mirrored by the parent: the same.
    s->mDrawSpec.mFlags = 0;
    origin.mFlags = TDrawSpec::kFlipH | TDrawSpec::kFlipV;
    // The vertical flip works the same way: the point is 10 - 2 = 8 below the top, so the rows run
    // from 42 to 52.
    EXPECT_EQ(s->GetRect(origin), TRect(70, 42, 110, 52));
    // The anchor flag is cleared again after measuring.
    EXPECT_EQ(s->mDrawSpec.mFlags & TDrawSpec::kUseAnchor, 0u);
}
