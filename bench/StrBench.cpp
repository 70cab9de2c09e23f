// Benchmarks of str's find, replace and append beside std::string on the same inputs.
#include "core/str.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A deterministic text of words, about n bytes long.
std::string MakeText(size_t n) {
    // The modulus 12 below must match the number of words here, or some words are never picked or
    // the index runs past the end.
    static const char* const kWords[] = {"the",  "quick", "brown",   "fox",  "jumps", "over",
                                         "lazy", "dog",   "antique", "vase", "clock", "tile"};
    std::string text;
    uint32_t x = 12345;
    while (text.size() < n) {
        // A linear congruential step that wraps at 32 bits. The word is chosen from the upper half
        // because the low bits of such a sequence repeat after short periods.
        x = x * 1103515245u + 12345u;
        text += kWords[(x >> 16) % 12];
        text += ' ';
    }
    // Each word goes in whole with its space, so the text can exceed n by up to 7 bytes, the
    // longest piece being the 8 bytes of "antique ".
    return text;
}

const std::string& BigText() {
    // No word of the list contains "zebra", so its one occurrence is at the very end and a search
    // for it has to cross the whole text.
    static const std::string text = MakeText(64 * 1024) + "zebra";
    return text;
}

// Pieces appended to build a text: short words and numbers.
const std::vector<std::string>& Pieces() {
    static const std::vector<std::string> pieces = [] {
        std::vector<std::string> v;
        std::string text = MakeText(64 * 1024);
        size_t at = 0;
        while (at < text.size()) {
            // A space is always found, since the text ends with one. From "the quick " the first
            // pass takes "the " and moves to 4; the pieces joined again give back the same text.
            size_t next = text.find(' ', at);
            v.push_back(text.substr(at, next - at + 1));
            at = next + 1;
        }
        return v;
    }();
    return pieces;
}

// ---- find: a needle near the end, and every occurrence of a common word ----

void StrFindRare_Str(benchmark::State& state) {
    str text(BigText().c_str());
    str needle("zebra");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(needle));
    // The full text size is a fair count of bytes per search because the needle is its last five
    // characters.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BigText().size()));
}
void StrFindRare_Std(benchmark::State& state) {
    std::string text = BigText();
    std::string needle = "zebra";
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(needle));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BigText().size()));
}

void StrFindEvery_Str(benchmark::State& state) {
    str text(BigText().c_str());
    str needle("vase");
    for (auto _ : state) {
        int count = 0;
        // A miss comes back as a negative position, so the result is kept in a signed int. The
        // third argument is where the search resumes, 4 on, past the "vase" just found.
        for (int at = text.find(needle); at >= 0; at = text.find(needle, 0, unsigned(at + 4)))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
void StrFindEvery_Std(benchmark::State& state) {
    std::string text = BigText();
    std::string needle = "vase";
    for (auto _ : state) {
        int count = 0;
        // Here a miss is npos, the largest size_t, so the test is against that value and not
        // against the sign.
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 4))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}

// The text holds no '#', so every call scans to the end and finds nothing.
void StrFindChar_Str(benchmark::State& state) {
    str text(BigText().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find('#'));
}
void StrFindChar_Std(benchmark::State& state) {
    std::string text = BigText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find('#'));
}

// ---- replace every occurrence, on a fresh copy each time ----
// std::string has no replace-all: the usual find/replace loop is the peer,
// and a one-pass rebuild is shown beside it for reference.

void ReplaceStd(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contained the pattern
    // would not be matched again. An empty pattern would match at every step and never end. When
    // the lengths differ, each replace also shifts the whole tail, which is what makes this loop
    // costly on a long text.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
std::string ReplaceStdOnePass(const std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    // Enough for the whole result when the replacement is no longer than the pattern; a longer one
    // may still reallocate.
    out.reserve(s.size());
    size_t at = 0;
    for (size_t hit = s.find(from); hit != std::string::npos; hit = s.find(from, at)) {
        // Copies the stretch between two matches. For "the" to "a" in "over the fox", the hit at 5
        // copies "over ", adds "a" and sets at to 8; the tail " fox" follows after the loop.
        out.append(s, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    // With no match at is still 0, so this copies the whole input.
    out.append(s, at, std::string::npos);
    return out;
}

template <bool Grow>
void StrReplaceAll_Str(benchmark::State& state) {
    str text(BigText().c_str());
    // The pattern has 3 letters and its replacement 5 or 1, so the text changes length in both
    // variants and an overwrite in place is not enough.
    str from("the"), to(Grow ? "those" : "a");
    for (auto _ : state) {
        // The copy is timed too, as in the std::string loop. It has to be fresh: after one pass no
        // "the" is left, and later iterations would only measure a failed search.
        str s = text;
        s.replace(from, to, str::kAll);
        benchmark::DoNotOptimize(s.c_str());
    }
}
template <bool Grow>
void StrReplaceAll_StdLoop(benchmark::State& state) {
    std::string text = BigText();
    std::string from = "the", to = Grow ? "those" : "a";
    for (auto _ : state) {
        std::string s = text;
        ReplaceStd(s, from, to);
        benchmark::DoNotOptimize(s.data());
    }
}
template <bool Grow>
void StrReplaceAll_StdOnePass(benchmark::State& state) {
    std::string text = BigText();
    std::string from = "the", to = Grow ? "those" : "a";
    for (auto _ : state) {
        // Builds a new string and leaves text untouched, so no separate copy is needed here.
        std::string s = ReplaceStdOnePass(text, from, to);
        benchmark::DoNotOptimize(s.data());
    }
}

// Replacing once in a short text: a path-sized name.
void StrReplaceShort_Str(benchmark::State& state) {
    str text("assets/images/gallery/antique_vase.png");
    str from("vase"), to("clock");
    for (auto _ : state) {
        str s = text;
        // Called without kAll, unlike the long-text case; the path holds "vase" just once.
        s.replace(from, to);
        benchmark::DoNotOptimize(s.c_str());
    }
}
void StrReplaceShort_Std(benchmark::State& state) {
    std::string text = "assets/images/gallery/antique_vase.png";
    std::string from = "vase", to = "clock";
    for (auto _ : state) {
        std::string s = text;
        size_t at = s.find(from);
        // std::string::replace throws when the position is past the end, so a miss must not reach
        // it.
        if (at != std::string::npos)
            s.replace(at, from.size(), to);
        benchmark::DoNotOptimize(s.data());
    }
}

// ---- append: building a 64 KB text from words ----

void StrAppend_Str(benchmark::State& state) {
    // The pieces are converted to str ahead of the loop, so that only the appending is timed.
    std::vector<str> pieces;
    for (const std::string& p : Pieces())
        pieces.push_back(str(p.c_str()));
    for (auto _ : state) {
        // Starts empty on each pass without reserving, so the cost of growing the buffer is part
        // of the figure, as it is for std::string.
        str s;
        for (const str& p : pieces)
            s += p;
        benchmark::DoNotOptimize(s.c_str());
    }
}
void StrAppend_Std(benchmark::State& state) {
    const std::vector<std::string>& pieces = Pieces();
    for (auto _ : state) {
        std::string s;
        for (const std::string& p : pieces)
            s += p;
        benchmark::DoNotOptimize(s.data());
    }
}

void StrAppendBytes_Str(benchmark::State& state) {
    const std::vector<std::string>& pieces = Pieces();
    for (auto _ : state) {
        str s;
        // Passes pointer and length, so the piece's size need not be worked out again, and no
        // temporary str is made.
        for (const std::string& p : pieces)
            s.append(p.data(), p.size());
        benchmark::DoNotOptimize(s.c_str());
    }
}
void StrAppendBytes_Std(benchmark::State& state) {
    const std::vector<std::string>& pieces = Pieces();
    for (auto _ : state) {
        std::string s;
        for (const std::string& p : pieces)
            s.append(p.data(), p.size());
        benchmark::DoNotOptimize(s.data());
    }
}

} // namespace

// Registered in pairs so that each str result is listed next to its std::string peer.
BENCHMARK(StrFindRare_Str);
BENCHMARK(StrFindRare_Std);
BENCHMARK(StrFindEvery_Str);
BENCHMARK(StrFindEvery_Std);
BENCHMARK(StrFindChar_Str);
BENCHMARK(StrFindChar_Std);
// The explicit names replace the template argument: false is the shrinking replacement, true the
// growing one.
BENCHMARK(StrReplaceAll_Str<false>)->Name("StrReplaceAllShrink_Str");
BENCHMARK(StrReplaceAll_StdLoop<false>)->Name("StrReplaceAllShrink_StdLoop");
BENCHMARK(StrReplaceAll_StdOnePass<false>)->Name("StrReplaceAllShrink_StdOnePass");
BENCHMARK(StrReplaceAll_Str<true>)->Name("StrReplaceAllGrow_Str");
BENCHMARK(StrReplaceAll_StdLoop<true>)->Name("StrReplaceAllGrow_StdLoop");
BENCHMARK(StrReplaceAll_StdOnePass<true>)->Name("StrReplaceAllGrow_StdOnePass");
BENCHMARK(StrReplaceShort_Str);
BENCHMARK(StrReplaceShort_Std);
BENCHMARK(StrAppend_Str);
BENCHMARK(StrAppend_Std);
BENCHMARK(StrAppendBytes_Str);
BENCHMARK(StrAppendBytes_Std);
