// TRandom: the 32-bit Mersenne Twister (MT19937) random generator.
#pragma once
#include <cstdint>

// The reference MT19937: 624 words of state, all arithmetic on 32-bit words,
// so a seed gives the same sequence on every platform. Copyable; each copy
// continues its own sequence.
class TRandom {
public:
    static constexpr int kStateSize = 624;

    // Seeds with a fixed four-word key, so an unseeded generator is repeatable.
    TRandom();

    // The reference single-word initialisation.
    void Seed(uint32_t s);
    // The reference array initialisation. An empty key (or null) acts as the
    // key {0}: the reference reads key[0] even when it has no words.
    void SeedArray(const uint32_t* key, unsigned int length);

    // The next 32-bit output. Inline: it is called in tight loops and the
    // regeneration of the state is the only part worth a call.
    uint32_t Rand32()
    {
        if (mIndex >= kStateSize)
            Regenerate();
        uint32_t y = mState[mIndex++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // In 0 up to 0.99999994; never 1.0.
    float RandFloat() { return FloatFromWord(Rand32()); }

    // In low..high inclusive (for low not above high); consumes one number.
    uint32_t RandRange(uint32_t low, uint32_t high) { return RangeFromWord(Rand32(), low, high); }

    // The mappings RandFloat and RandRange apply to one output word.
    static float FloatFromWord(uint32_t word);
    static uint32_t RangeFromWord(uint32_t word, uint32_t low, uint32_t high);

private:
    void Regenerate();

    uint32_t mState[kStateSize];
    int32_t mIndex;
};
