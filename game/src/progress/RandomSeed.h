// RandomSeed: the seed of every random choice the game makes, and the hook by which tests fix it.
#pragma once
#include "core/TRandom.h"

#include <cstdint>
#include <functional>

// Every random choice (deals, antique places, appraisers, gifts, tips, the
// music track, the scoring's rand()) seeds a fresh generator from Get().
// Main thread only.
class RandomSeed {
public:
    typedef std::function<uint32_t()> Source;

    // The seed for a choice made now: the source set by SetSource, else
    // FromClocks().
    static uint32_t Get();
    // A generator seeded with Get(), for one choice.
    static TRandom Fresh();
    // The top modal window's clock time plus the platform timer; the timer
    // alone without a top modal window, 0 without the platform.
    static uint32_t FromClocks();
    // Replaces the source of Get; an empty source restores FromClocks.
    static void SetSource(Source source);

    // Sets a source for its lifetime, then puts the previous one back.
    class Scope {
    public:
        explicit Scope(Source source);
        // Every draw seeded with this one value.
        explicit Scope(uint32_t seed);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Source mPrevious;
    };

private:
    static Source sSource;
};
