// TAnimatedTexture: the readers of the two animation file forms, XML and binary ".anm".
#include "sprite/TAnimatedTexture.h"

#include "files/ZvFile.h"
#include "sprite/TAnimatedTextureData.h"
#include "xml/TXmlNode.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Frame rectangles are held to this range so that x + w and y + h stay
// exact in an int.
const int kMaxCoordinate = 1 << 24;
// No animation file is anywhere near this; a larger one is refused unread.
const unsigned long kMaxAnmBytes = 16ul << 20;
// The smallest frame record: 6 ints, 6 floats, a string length, an anchor count.
const size_t kMinFrameBytes = 14 * 4;
// The smallest anchor record: 2 ints and a string length.
const size_t kMinAnchorBytes = 3 * 4;

// Positions may be negative, sizes may not. The largest right edge that passes is 16777216 +
// 16777216 = 33554432, far below the int limit. Registration points and anchors are not part of
// the test.
bool sFrameInRange(const TAnimationFrame& f) {
    return f.mW >= 0 && f.mH >= 0 && f.mW <= kMaxCoordinate && f.mH <= kMaxCoordinate && f.mX >= -kMaxCoordinate &&
           f.mX <= kMaxCoordinate && f.mY >= -kMaxCoordinate && f.mY <= kMaxCoordinate;
}

// Up to count numbers separated by blanks into out; stops at the end of the
// text or at anything that is not a number. Numbers not given keep their value.
void sReadFloats(const str& text, float* out, int count) {
    // With a count of 6, the text "2 0 0 2" sets the first four values and leaves the last two
    // alone. A comma is not a blank, so "2,0" gives only the 2.
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (!*p)
            return;
        char* end = nullptr;
        float v = strtof(p, &end);
        // strtof leaves end at p when it finds no number; going on would store its 0 over a value
        // that should be kept.
        if (end == p)
            return;
        out[i] = v;
        p = end;
    }
}

int sInt(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).to_int();
}

// Little-endian fields over the whole file in memory; any read past the end
// clears mOk and gives zeros, so one check at the end of a section suffices.
struct TAnmReader {
    // Not owned: the buffer must outlive the reader.
    const unsigned char* mData;
    size_t mSize;
    size_t mAt = 0;
    bool mOk = true;

    TAnmReader(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    // mAt moves only after a check against this value, so it never passes mSize and the
    // subtraction cannot wrap.
    size_t Left() const { return mSize - mAt; }

    // A wrong tag returns false but leaves mOk set and still moves on by 4 bytes; only a lack of
    // bytes clears mOk.
    bool Magic(const char* tag)
    {
        if (!mOk || Left() < 4) {
            mOk = false;
            return false;
        }
        bool same = std::memcmp(mData + mAt, tag, 4) == 0;
        mAt += 4;
        return same;
    }
    uint32_t Word()
    {
        if (!mOk || Left() < 4) {
            mOk = false;
            return 0;
        }
        const unsigned char* p = mData + mAt;
        mAt += 4;
        // Put together byte by byte, so the result does not depend on the machine's byte order: 01
        // 02 00 00 gives 1 + 2 * 256 = 513.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        uint32_t w = Word();
        float f;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    str String()
    {
        int32_t length = Int();
        // A zero or negative length is an empty string, not an error. It must be sorted out before
        // the cast below, which would make a negative length enormous.
        if (!mOk || length <= 0)
            return str();
        if (size_t(length) > Left()) {
            mOk = false;
            return str();
        }
        str s(reinterpret_cast<const char*>(mData + mAt), static_cast<unsigned long>(length));
        mAt += size_t(length);
        return s;
    }
};

}  // namespace

// Fills the record as it goes and gives its verdict at the end, so a false result can leave the
// record partly or wholly filled. Success takes an img element, at least one frame and every frame
// rectangle in range.
bool TAnimatedTexture::ParseFromXML(str path) {
    TAnimatedTextureData& a = *mAnim;
    TXmlNode document;
    if (!document.ParseFile(path.c_str()))
        return false;
    TXmlNode* sequence = document.GetChild("sequence");
    if (!sequence)
        return false;
    a.mName = sequence->GetAttribute("name");
    a.mSource = sequence->GetAttribute("source");

    TXmlNode* img = sequence->GetChild("img");
    if (img) {
        // regx decides for the pair: regy is not looked at when regx is empty.
        if (img->GetAttribute("regx").length() != 0) {
            a.mRegX = sInt(img, "regx");
            a.mRegY = sInt(img, "regy");
        }
        // Any first number other than the marker makes HasXform true; an empty text leaves the
        // marker in place.
        sReadFloats(img->GetAttribute("xform"), a.mXform, 4);
        a.mWidth = sInt(img, "w");
        a.mHeight = sInt(img, "h");
        a.mImage = img->GetAttribute("name");
        a.mMask = img->GetAttribute("mask");
    }

    bool framesOk = true;
    if (TXmlNode* list = sequence->GetChild("framelist")) {
        std::vector<TXmlNode*> frames;
        str name;
        TXmlNode* child = nullptr;
        list->ResetChildren();
        while (list->GetNextChild(&name, &child))
            if (child && child->GetName() == str("frame"))
                frames.push_back(child);
        // The nodes are collected first so that the vector gets its final size at once, and the
        // references to this frame and the previous one stay valid through the loop.
        a.mFrames.assign(frames.size(), TAnimationFrame());
        a.mFrameCount = int(frames.size());
        a.mMaxWidth = a.mMaxHeight = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            TXmlNode* node = frames[i];
            TAnimationFrame& f = a.mFrames[i];
            const TAnimationFrame* previous = i > 0 ? &a.mFrames[i - 1] : nullptr;
            f.mName = node->GetAttribute("name");
            f.mX = sInt(node, "x");
            f.mY = sInt(node, "y");
            f.mW = sInt(node, "w");
            f.mH = sInt(node, "h");
            if (node->GetAttribute("regx").length() != 0) {
                f.mRegX = sInt(node, "regx");
                f.mRegY = sInt(node, "regy");
            } else if (previous) {
                // A frame without its own point takes the one before it, which may itself be
                // inherited: if only the first of three frames gives regx 5, all three have 5. A
                // first frame without one stays at (0, 0).
                f.mRegX = previous->mRegX;
                f.mRegY = previous->mRegY;
            }
            str xform = node->GetAttribute("xform");
            // A transform that is given but short is filled up from the identity defaults, not
            // from the previous frame: "2 0 0" leaves the fourth value at 1.
            if (xform.length() != 0)
                sReadFloats(xform, f.mXform, 6);
            else if (previous)
                std::memcpy(f.mXform, previous->mXform, sizeof f.mXform);
            str anchorName;
            TXmlNode* anchor = nullptr;
            node->ResetChildren();
            while (node->GetNextChild(&anchorName, &anchor)) {
                if (!anchor || anchor->GetName() != str("anchor"))
                    continue;
                TAnimationAnchor n;
                n.mName = anchor->GetAttribute("name");
                n.mX = sInt(anchor, "x");
                n.mY = sInt(anchor, "y");
                f.mAnchors.push_back(n);
            }
            f.mAnchorCount = int(f.mAnchors.size());
            // A bad rectangle does not stop the loop; it only makes the final result false.
            framesOk = framesOk && sFrameInRange(f);
            if (f.mW > a.mMaxWidth)
                a.mMaxWidth = f.mW;
            if (f.mH > a.mMaxHeight)
                a.mMaxHeight = f.mH;
        }
    }

    if (TXmlNode* script = sequence->GetChild("script")) {
        // The attribute wins over the element's text. The default script is used only when there
        // is no script element at all.
        a.mScript = script->GetAttribute("luascript");
        if (a.mScript.length() == 0)
            a.mScript = script->GetContent();
    } else {
        SetDefaultScript();
    }
    return img && a.mFrameCount >= 1 && framesOk;
}

// Reads the tagged sections in fixed order: ANIM, IMGN, FRMS and an optional SCRP. The file is
// loaded whole and closed before any of it is interpreted, so the early returns below have no
// handle to release.
bool TAnimatedTexture::ParseFromANM(str path) {
    TAnimatedTextureData& a = *mAnim;
    TFile* file = zv_open(path.c_str(), kFileRead);
    if (!file)
        return false;
    unsigned long size = file->Size();
    std::vector<unsigned char> bytes;
    // Tested before the resize, so an oversized file costs no memory.
    bool read = size <= kMaxAnmBytes;
    if (read) {
        bytes.resize(size);
        // An empty file skips the read call and fails at the first tag instead.
        read = size == 0 || zv_read(file, bytes.data(), size) == size;
    }
    zv_close(file);
    if (!read)
        return false;

    TAnmReader in(bytes.data(), bytes.size());
    if (!in.Magic("ANIM"))
        return false;
    // Two header values are read only to move past them.
    in.Int();
    in.Int();
    a.mName = in.String();
    a.mSource = in.String();
    if (!in.Magic("IMGN"))
        return false;
    a.mRegX = in.Int();
    a.mRegY = in.Int();
    a.mWidth = in.Int();
    a.mHeight = in.Int();
    // This form always carries four floats, so HasXform is true unless the first one equals the
    // marker.
    for (float& v : a.mXform)
        v = in.Float();
    a.mImage = in.String();
    a.mMask = in.String();
    if (!in.Magic("FRMS"))
        return false;
    // At 56 bytes for the smallest record, 560 bytes left allow at most 10 frames, and 559 allow
    // 9.
    int32_t count = in.Int();
    // A count the rest of the file cannot hold fails before anything is made.
    if (!in.mOk || count < 1 || size_t(count) > in.Left() / kMinFrameBytes)
        return false;
    a.mFrames.assign(size_t(count), TAnimationFrame());
    a.mFrameCount = count;
    a.mMaxWidth = a.mMaxHeight = 0;
    for (TAnimationFrame& f : a.mFrames) {
        // The registration point precedes the rectangle here. Each record is complete, so nothing
        // is inherited from the previous frame as in the XML form.
        f.mRegX = in.Int();
        f.mRegY = in.Int();
        f.mX = in.Int();
        f.mY = in.Int();
        f.mW = in.Int();
        f.mH = in.Int();
        for (float& v : f.mXform)
            v = in.Float();
        f.mName = in.String();
        int32_t anchors = in.Int();
        // mOk has to be tested too: a read past the end yields zeros, which would pass as a valid
        // rectangle.
        if (!in.mOk || !sFrameInRange(f))
            return false;
        if (anchors > 0) {
            // Bounds the resize by what the file can hold: 120 bytes left allow at most 10 anchors
            // of 12 bytes. Names need further bytes, so mOk is tested again after the loop.
            if (size_t(anchors) > in.Left() / kMinAnchorBytes)
                return false;
            f.mAnchors.resize(size_t(anchors));
            for (TAnimationAnchor& n : f.mAnchors) {
                n.mX = in.Int();
                n.mY = in.Int();
                n.mName = in.String();
            }
            if (!in.mOk)
                return false;
        }
        f.mAnchorCount = int(f.mAnchors.size());
        if (f.mW > a.mMaxWidth)
            a.mMaxWidth = f.mW;
        if (f.mH > a.mMaxHeight)
            a.mMaxHeight = f.mH;
    }
    // The length is tested first because a file may end right after its frames. A different tag
    // here also leads to the default script.
    if (in.Left() < 4 || !in.Magic("SCRP")) {
        SetDefaultScript();
        return true;
    }
    // A length of 0 gives an empty script and still succeeds; a length beyond the end of the file
    // fails.
    a.mScript = in.String();
    return in.mOk;
}
