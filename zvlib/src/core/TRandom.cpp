// TRandom: seeding, state regeneration and the float and range mappings.
#include "core/TRandom.h"

namespace {

constexpr int kN = TRandom::kStateSize;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
// The double nearest 1 / (2^32 + 128): the largest word still maps below 1.0f.
constexpr double kWordToUnit = 2.3283063671497593e-10;

inline uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    // Joins the top bit of one word to the low 31 bits of the next. Negating the lowest bit gives
    // all ones or zero, which applies kMatrixA without a branch.
    uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
}

} // namespace

TRandom::TRandom()
{
    static const uint32_t kDefaultKey[4] = {0xD4C4CF4Bu, 0x3E2019A7u, 0xE6489797u, 0x5746FCB5u};
    SeedArray(kDefaultKey, 4);
}

void TRandom::Seed(uint32_t s)
{
    mState[0] = s;
    for (int i = 1; i < kN; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + uint32_t(i);
    // An index at the end makes the next Rand32 regenerate first, so the raw seed words are never
    // handed out.
    mIndex = kN;
}

void TRandom::SeedArray(const uint32_t* key, unsigned int length)
{
    static const uint32_t kEmptyKey[1] = {0};
    if (!key || length == 0) {
        key = kEmptyKey;
        length = 1;
    }
    Seed(19650218u);
    int i = 1;
    unsigned int j = 0;
    // Runs for the longer of key and state, so every key word is used; a four-word key is gone
    // through 156 times.
    for (unsigned int k = (length > unsigned(kN) ? length : unsigned(kN)); k; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1664525u)) + key[j] + j;
        ++i;
        ++j;
        if (i >= kN) {
            // Word 0 takes the last word's value, so the step at i = 1 still chains from its
            // predecessor.
            mState[0] = mState[kN - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    for (int k = kN - 1; k; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= kN) {
            mState[0] = mState[kN - 1];
            i = 1;
        }
    }
    // A set top bit guarantees a state that is not all zero, from which the generator could never
    // leave zero.
    mState[0] = 0x80000000u;
    mIndex = kN;
}

void TRandom::Regenerate()
{
    int i = 0;
    for (; i < kN - kM; ++i)
        mState[i] = Twist(mState[i], mState[i + 1], mState[i + kM]);
    // Works in place, so order matters: from i = 227 on, the far word is one already renewed,
    // starting with word 0.
    for (; i < kN - 1; ++i)
        mState[i] = Twist(mState[i], mState[i + 1], mState[i + kM - kN]);
    mState[kN - 1] = Twist(mState[kN - 1], mState[0], mState[kM - 1]);
    mIndex = 0;
}

float TRandom::FloatFromWord(uint32_t word)
{
    return float(double(word) * kWordToUnit);
}

uint32_t TRandom::RangeFromWord(uint32_t word, uint32_t low, uint32_t high)
{
    // For 10..15 the span is 6, and a fraction of 0.5 gives 0.5 * 6 + 10 = 13.
    uint32_t span = high - low + 1u;
    // A span that wraps to 0 covers all 2^32 words: the word itself, moved by
    // low, is already uniform over them (scaling by 0 would always give low).
    if (span == 0)
        return low + word;
    double r = double(FloatFromWord(word)) * double(span) + double(low);
    // Converting a double of 2^32 or more to uint32_t is undefined, and low above high can produce
    // one.
    if (r >= 4294967295.0)
        return 0xFFFFFFFFu;
    return uint32_t(r);
}
