// MovieLoader: assembles the loader movie's tags and actions once.
#include "movie/MovieLoader.h"

#include <string>

namespace {

// Assembles a three-frame SWF movie in memory and keeps one copy for the program's life. Small
// builders append actions to byte vectors, Tag puts a length header before each finished body, and
// Build joins the header, stage rectangle and tags. Branch offsets come from the sizes of blocks
// already built, so a block must be complete before the branch that skips it is written.
typedef std::vector<uint8_t> Bytes;

enum : uint8_t {
    kActionEnd = 0x00,
    kActionPlay = 0x06,
    kActionStop = 0x07,
    kActionNot = 0x12,
    kActionLess = 0x0F,
    kActionGetVariable = 0x1C,
    kActionGetProperty = 0x22,
    kActionGotoFrame = 0x81,
    kActionPush = 0x96,
    kActionJump = 0x99,
    kActionGetUrl2 = 0x9A,
    kActionIf = 0x9D,
};
enum : uint16_t { kTagEnd = 0, kTagShowFrame = 1, kTagBackground = 9, kTagDoAction = 12 };
enum : int32_t { kPropCurrentFrame = 4, kPropTotalFrames = 5, kPropFramesLoaded = 12 };

// SWF numbers are stored low byte first: 0x1234 is written as 34 12.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// An action with a payload (codes from 0x80 carry a length).
void Action(Bytes& b, uint8_t code, const Bytes& payload = Bytes()) {
    b.push_back(code);
    if (code >= 0x80) {
        Put16(b, uint32_t(payload.size()));
        b.insert(b.end(), payload.begin(), payload.end());
    }
}

// The payload is a type byte, 0 for a string, then the characters and a closing zero.
void PushString(Bytes& b, const std::string& s) {
    Bytes p;
    p.push_back(0);
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(0);
    Action(b, kActionPush, p);
}

// Type byte 7 marks a 32-bit integer.
void PushInt(Bytes& b, int32_t v) {
    Bytes p;
    p.push_back(7);
    Put32(p, uint32_t(v));
    Action(b, kActionPush, p);
}

// The offset counts bytes from the end of this action, which itself takes 5: code, two of length,
// two of offset.
void Branch(Bytes& b, uint8_t code, int16_t offset) {
    Bytes p;
    Put16(p, uint16_t(offset));
    Action(b, code, p);
}

// Frame indexes start at 0, so 1 means the second frame.
void Goto(Bytes& b, uint16_t frameIndex) {
    Bytes p;
    Put16(p, frameIndex);
    Action(b, kActionGotoFrame, p);
    Action(b, kActionPlay);
}

void Property(Bytes& b, int32_t property) {
    PushString(b, "_level1");
    PushInt(b, property);
    Action(b, kActionGetProperty);
}

// getURL(variable value, target)
void GetUrl(Bytes& b, const std::string& variable, const std::string& target) {
    PushString(b, variable);
    Action(b, kActionGetVariable);
    PushString(b, target);
    Bytes flags(1, 0);
    Action(b, kActionGetUrl2, flags);
}

// The low six bits hold the length; 63 there announces a 32-bit length instead. The background
// tag, code 9 with 3 bytes, gets 9 * 64 + 3 = 0x0243.
void Tag(Bytes& b, uint16_t code, const Bytes& body) {
    if (body.size() < 63) {
        Put16(b, uint32_t(code << 6) | uint32_t(body.size()));
    } else {
        Put16(b, uint32_t(code << 6) | 0x3F);
        Put32(b, uint32_t(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
}

Bytes FrameWaitActions() {
    // Stays on frame 2 until level 1 has loaded and reached its last frame.
    Bytes stay;
    Goto(stay, 1);
    Bytes ended;
    Goto(ended, 2);
    Bytes jumpOver;
    Branch(jumpOver, kActionJump, int16_t(stay.size()));
    ended.insert(ended.end(), jumpOver.begin(), jumpOver.end());

    Bytes notEnded;  // true while the current frame is before the last
    Property(notEnded, kPropCurrentFrame);
    Property(notEnded, kPropTotalFrames);
    Action(notEnded, kActionLess);

    // If nothing is loaded, the first If skips 43 + 5 + 11 = 59 bytes and lands on stay. If frames
    // remain, the second skips the 11 bytes of ended, also landing on stay. Otherwise ended goes
    // to the third frame and jumps over the 6 bytes of stay.
    Bytes b;
    PushInt(b, 0);
    Property(b, kPropFramesLoaded);
    Action(b, kActionLess);
    Action(b, kActionNot);
    // Not loaded yet: skip the end test (its If is 5 bytes) and the end.
    Branch(b, kActionIf, int16_t(notEnded.size() + 5 + ended.size()));
    b.insert(b.end(), notEnded.begin(), notEnded.end());
    Branch(b, kActionIf, int16_t(ended.size()));
    b.insert(b.end(), ended.begin(), ended.end());
    b.insert(b.end(), stay.begin(), stay.end());
    Action(b, kActionEnd);
    return b;
}

Bytes Build() {
    Bytes tags;
    Tag(tags, kTagBackground, Bytes{0, 0, 0});

    Bytes load;
    GetUrl(load, "swf", "_level1");
    Action(load, kActionEnd);
    Tag(tags, kTagDoAction, load);
    Tag(tags, kTagShowFrame, Bytes());

    Tag(tags, kTagDoAction, FrameWaitActions());
    Tag(tags, kTagShowFrame, Bytes());

    Bytes end;
    GetUrl(end, "endurl", "_self");
    Action(end, kActionStop);
    Action(end, kActionEnd);
    Tag(tags, kTagDoAction, end);
    Tag(tags, kTagShowFrame, Bytes());
    Tag(tags, kTagEnd, Bytes());

    // Stage rectangle in twips: a 5-bit field width (15), then four 15-bit
    // fields 0, 16000, 0, 12000; 65 bits padded to 9 bytes.
    Bytes rect(9, 0);
    int bit = 0;
    // Writes the highest bit first and only sets ones, relying on the zeroed buffer. The value 15
    // in five bits is 01111, so the first byte becomes 0x78.
    auto putBits = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bit)
            if (value & (1u << i))
                rect[size_t(bit / 8)] |= uint8_t(0x80 >> (bit % 8));
    };
    putBits(15, 5);
    for (uint32_t field : {0u, 16000u, 0u, 12000u})
        putBits(field, 15);

    // The last four bytes are room for the file length.
    Bytes movie = {'F', 'W', 'S', 6, 0, 0, 0, 0};
    movie.insert(movie.end(), rect.begin(), rect.end());
    // These 8 bytes and the 9 of the rectangle put the whole-number rate at offset 18, which
    // kLoaderFrameRateByte must match.
    movie.push_back(0);   // frame rate 30.0, 8.8 fixed point
    movie.push_back(30);
    // The frame count must agree with the number of ShowFrame tags above.
    Put16(movie, 3);
    movie.insert(movie.end(), tags.begin(), tags.end());
    // The length covers the header too, so it is filled in after everything has been appended.
    uint32_t length = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
        movie[4 + i] = uint8_t(length >> (i * 8));
    return movie;
}

}  // namespace

const std::vector<uint8_t>& ZvMovieLoader() {
    static const Bytes sLoader = Build();
    return sLoader;
}
