// str: construction, sharing, searches, replacement, formatting and editing.
#include "core/str.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

bool gbStrAlwaysUnique = false;

namespace {

const uint32_t kMinCapacity = 16;
const int kFormatBuffer = 4096;

uint32_t AtLeastMin(uint64_t n) {
    if (n > UINT32_MAX)
        return UINT32_MAX;
    return n < kMinCapacity ? kMinCapacity : uint32_t(n);
}

// A new record of capacity cap holding len bytes of text. The bytes past the
// text are zeroed, so an unterminated overlay never exposes stale heap data
// and the last byte of every block is a NUL.
// The first text block of a record lives in the same allocation, right behind
// it (one malloc per string); a block grown later is a heap block of its own.
inline char* InlineText(TStrRecord* rec) {
    return reinterpret_cast<char*>(rec + 1);
}

// A record of capacity cap whose text the caller fills (and terminates).
TStrRecord* AllocRecord(uint32_t cap) {
    TStrRecord* rec = static_cast<TStrRecord*>(std::malloc(sizeof(TStrRecord) + cap));
    rec->mText = InlineText(rec);
    rec->mRefCount = 1;
    rec->mCapacity = cap;
    rec->mLength = 0;
    return rec;
}

TStrRecord* NewRecord(uint32_t cap, const char* text, uint32_t len) {
    TStrRecord* rec = AllocRecord(cap);
    rec->mLength = len;
    if (len)
        std::memcpy(rec->mText, text, len);
    std::memset(rec->mText + len, 0, cap - len);
    return rec;
}

// Upper case for ignore-case searches: toupper of the C locale, which the
// program never changes. Computed, not looked up, so it works during the
// static initialisation of other files.
inline unsigned char Up(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - ('a' - 'A')) : u;
}

bool MatchesAt(const char* text, const char* t, int64_t tlen, bool icase) {
    if (!icase)
        return std::memcmp(text, t, size_t(tlen)) == 0;
    for (int64_t i = 0; i < tlen; ++i)
        if (Up(text[i]) != Up(t[i]))
            return false;
    return true;
}

// Forward search of t in text[start, len); -1 when absent. Signed arithmetic:
// a needle longer than the text has no candidate position.
int64_t FindForward(const char* text, int64_t len, const char* t, int64_t tlen, int64_t start,
                    bool icase) {
    int64_t n = len - tlen + 1;
    if (start >= n)
        return -1;
    if (tlen == 0)
        return start;
    if (!icase) {
        // First byte by memchr, then the rest: fastest on text-like data.
        const char* at = text + start;
        const char* last = text + n; // one past the last candidate
        while (at < last) {
            at = static_cast<const char*>(std::memchr(at, t[0], size_t(last - at)));
            if (!at)
                return -1;
            if (std::memcmp(at + 1, t + 1, size_t(tlen - 1)) == 0)
                return at - text;
            ++at;
        }
        return -1;
    }
    unsigned char first = Up(t[0]);
    for (int64_t pos = start; pos < n; ++pos)
        if (Up(text[pos]) == first && MatchesAt(text + pos + 1, t + 1, tlen - 1, true))
            return pos;
    return -1;
}

// Backward search: the last match beginning at or before cand.
int64_t FindBackward(const char* text, const char* t, int64_t tlen, int64_t cand, bool icase) {
    if (cand < 0)
        return -1;
    if (tlen == 0)
        return cand;
    if (!icase) {
        for (int64_t pos = cand; pos >= 0; --pos) {
            const void* hit = memrchr(text, t[0], size_t(pos + 1));
            if (!hit)
                return -1;
            pos = static_cast<const char*>(hit) - text;
            if (std::memcmp(text + pos + 1, t + 1, size_t(tlen - 1)) == 0)
                return pos;
        }
        return -1;
    }
    unsigned char first = Up(t[0]);
    for (int64_t pos = cand; pos >= 0; --pos)
        if (Up(text[pos]) == first && MatchesAt(text + pos + 1, t + 1, tlen - 1, true))
            return pos;
    return -1;
}

} // namespace

void str::Release(TStrRecord* rec) {
    if (rec && --rec->mRefCount == 0) {
        if (rec->mText != InlineText(rec))
            std::free(rec->mText);
        std::free(rec);
    }
}

// ---- construction and sharing ----

str::str(const char* s) {
    if (!s) {
        mRec = NewRecord(kMinCapacity, "", 0);
        return;
    }
    uint32_t len = uint32_t(std::strlen(s));
    mRec = NewRecord(len + 1, s, len);
}

str::str(const char* p, unsigned long n) {
    uint32_t len = p ? uint32_t(strnlen(p, n)) : 0;
    mRec = NewRecord(AtLeastMin(uint64_t(n) + 1), p, len);
}

str::str(const str& o) : mRec(o.mRec) {
    if (!mRec)
        return;
    if (gbStrAlwaysUnique)
        mRec = NewRecord(o.mRec->mLength + 1, o.mRec->mText, o.mRec->mLength);
    else
        ++mRec->mRefCount;
}

str& str::operator=(const str& o) {
    if (&o == this)
        return *this;
    str copy(o); // shares (or copies) before the old record goes
    TStrRecord* old = mRec;
    mRec = copy.mRec;
    copy.mRec = old;
    return *this;
}

str& str::operator=(str&& o) noexcept {
    if (&o != this) {
        Release(mRec);
        mRec = o.mRec;
        o.mRec = nullptr;
    }
    return *this;
}

str& str::operator=(const char* s) {
    str made(s); // built first: s may point into this handle's own text
    return *this = static_cast<str&&>(made);
}

void str::_reserve(unsigned int n) {
    uint32_t cap = AtLeastMin(n);
    TStrRecord* rec = NewRecord(cap, "", 0);
    if (mRec) {
        // The old text is copied up to the old capacity (bytes past its NUL
        // included); a smaller n keeps what fits and stays terminated.
        uint32_t keep = mRec->mCapacity < cap ? mRec->mCapacity : cap;
        std::memcpy(rec->mText, mRec->mText, keep);
        rec->mText[cap - 1] = 0;
        rec->mLength = mRec->mLength < cap ? mRec->mLength : cap - 1;
    }
    Release(mRec);
    mRec = rec;
}

void str::Prepare(uint32_t need) {
    if (!mRec) {
        mRec = NewRecord(AtLeastMin(need), "", 0);
        return;
    }
    if (mRec->mRefCount > 1) {
        uint32_t cap = mRec->mLength + 1;
        if (cap < need)
            cap = AtLeastMin(need);
        TStrRecord* rec = NewRecord(cap, mRec->mText, mRec->mLength);
        --mRec->mRefCount;
        mRec = rec;
        return;
    }
    if (need <= mRec->mCapacity)
        return;
    uint64_t cap = uint64_t(mRec->mCapacity) * 2;
    if (cap < need)
        cap = need;
    if (cap > UINT32_MAX)
        cap = UINT32_MAX;
    cap = AtLeastMin(cap);
    if (mRec->mText == InlineText(mRec)) {
        char* text = static_cast<char*>(std::malloc(size_t(cap)));
        std::memcpy(text, mRec->mText, mRec->mCapacity);
        mRec->mText = text;
    } else {
        mRec->mText = static_cast<char*>(std::realloc(mRec->mText, size_t(cap)));
    }
    std::memset(mRec->mText + mRec->mCapacity, 0, size_t(cap - mRec->mCapacity));
    mRec->mCapacity = uint32_t(cap);
}

// ---- reading ----

int str::to_int() const {
    if (!mRec)
        return 0;
    long v = std::strtol(mRec->mText, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

float str::to_float() const {
    return mRec ? float(std::atof(mRec->mText)) : 0.0f;
}

int str::compare(const str& o) const {
    if (mRec == o.mRec)
        return 0;
    uint32_t a = mRec ? mRec->mLength : 0;
    uint32_t b = o.mRec ? o.mRec->mLength : 0;
    int r = std::memcmp(c_str(), o.c_str(), a < b ? a : b);
    if (r != 0)
        return r;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int str::find(char c, unsigned int flags, unsigned int start) const {
    if (!mRec || start >= mRec->mLength)
        return -1;
    const char* text = mRec->mText;
    int64_t len = mRec->mLength;
    bool icase = flags & kIgnoreCase;
    if (flags & kBackward) {
        int64_t first = len - 1 - int64_t(start);
        if (!icase) {
            const void* hit = memrchr(text, c, size_t(first + 1));
            return hit ? int(static_cast<const char*>(hit) - text) : -1;
        }
        unsigned char u = Up(c);
        for (int64_t pos = first; pos >= 0; --pos)
            if (Up(text[pos]) == u)
                return int(pos);
        return -1;
    }
    if (!icase) {
        const void* hit = std::memchr(text + start, c, size_t(len - start));
        return hit ? int(static_cast<const char*>(hit) - text) : -1;
    }
    unsigned char u = Up(c);
    for (int64_t pos = start; pos < len; ++pos)
        if (Up(text[pos]) == u)
            return int(pos);
    return -1;
}

int str::find(const str& t, unsigned int flags, unsigned int start) const {
    if (!mRec || start >= mRec->mLength)
        return -1;
    int64_t len = mRec->mLength;
    int64_t tlen = t.length();
    bool icase = flags & kIgnoreCase;
    if (flags & kBackward)
        return int(FindBackward(mRec->mText, t.c_str(), tlen, len - tlen - int64_t(start), icase));
    return int(FindForward(mRec->mText, len, t.c_str(), tlen, start, icase));
}

int str::find_first_of(const str& set, unsigned int start) const {
    if (!mRec)
        return 0;
    if (start >= mRec->mLength)
        return int(mRec->mLength);
    return int(start + std::strcspn(mRec->mText + start, set.c_str()));
}

str str::substr(unsigned int pos, int len) const {
    str out;
    if (!mRec || pos >= mRec->mLength || len == 0 || len < -1)
        return out;
    uint32_t avail = mRec->mLength - pos;
    uint64_t cap = len == -1 ? uint64_t(avail) + 2 : uint64_t(len) + 1;
    uint32_t take = (len == -1 || uint32_t(len) > avail) ? avail : uint32_t(len);
    out.mRec = NewRecord(AtLeastMin(cap), mRec->mText + pos, take);
    return out;
}

str str::operator+(char c) const {
    uint32_t len = mRec ? mRec->mLength : 0;
    str out;
    out.mRec = NewRecord(AtLeastMin(uint64_t(len) + 2), c_str(), len);
    if (c) {
        out.mRec->mText[len] = c;
        out.mRec->mLength = len + 1;
    }
    return out;
}

str str::operator+(const str& o) const {
    uint32_t a = mRec ? mRec->mLength : 0;
    uint32_t b = o.mRec ? o.mRec->mLength : 0;
    str out;
    out.mRec = NewRecord(AtLeastMin(uint64_t(a) + b + 1), c_str(), a);
    std::memcpy(out.mRec->mText + a, o.c_str(), b);
    out.mRec->mLength = a + b;
    return out;
}

str operator+(const char* a, const str& b) {
    return str(a) + b;
}

// ---- formatting ----

str str::getFormattedV(const char* fmt, va_list args) {
    char buffer[kFormatBuffer];
    int n = std::vsnprintf(buffer, sizeof buffer, fmt ? fmt : "", args);
    if (n < 0)
        buffer[0] = 0;
    uint32_t len = uint32_t(std::strlen(buffer));
    str out;
    out.mRec = NewRecord(len + 1, buffer, len);
    return out;
}

str str::getFormatted(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    str out = getFormattedV(fmt, args);
    va_end(args);
    return out;
}

str& str::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Formatted into its own buffer first, so arguments may be this text.
    str out = getFormattedV(fmt, args);
    va_end(args);
    return *this = static_cast<str&&>(out);
}

// ---- changing in place ----

str& str::AppendSlow(const str& o) {
    uint32_t olen = o.mRec ? o.mRec->mLength : 0;
    bool same = o.mRec && o.mRec == mRec; // s += s, or a handle on one record
    uint32_t len = mRec ? mRec->mLength : 0;
    Prepare(len + olen + 1);
    // After Prepare the own text still starts with the old text, so it is the
    // source when both were one record (o's block may have moved).
    const char* src = same ? mRec->mText : o.c_str();
    std::memcpy(mRec->mText + len, src, olen);
    mRec->mText[len + olen] = 0;
    mRec->mLength = len + olen;
    return *this;
}

str& str::AppendSlow(const char* p, unsigned long n) {
    if (!p)
        return *this;
    uint32_t add = uint32_t(strnlen(p, n));
    if (mRec && p >= mRec->mText && p < mRec->mText + mRec->mCapacity)
        return *this += str(p, add); // p is inside our block, which may move
    uint32_t len = mRec ? mRec->mLength : 0;
    Prepare(len + add + 1);
    std::memcpy(mRec->mText + len, p, add);
    mRec->mText[len + add] = 0;
    mRec->mLength = len + add;
    return *this;
}

int str::overlay(int pos, const char* p, unsigned int n, bool terminate) {
    uint32_t len = mRec ? mRec->mLength : 0;
    if (pos < 0)
        pos = int(len);
    uint64_t end = uint64_t(pos) + n;
    // When p points into our own block, keep that block alive until copied.
    TStrRecord* hold = nullptr;
    if (mRec && p >= mRec->mText && p < mRec->mText + mRec->mCapacity) {
        hold = mRec;
        ++hold->mRefCount;
    }
    if (!mRec) {
        mRec = NewRecord(AtLeastMin(end + 1), "", 0);
    } else {
        if (mRec->mRefCount > 1) {
            TStrRecord* rec = NewRecord(len + 1, mRec->mText, len);
            --mRec->mRefCount;
            mRec = rec;
        }
        if (end + 1 > mRec->mCapacity) {
            uint64_t cap = mRec->mCapacity;
            while (cap < end + 1)
                cap *= 2;
            _reserve(unsigned(cap > UINT32_MAX ? UINT32_MAX : cap));
        }
    }
    char* t = mRec->mText;
    if (n)
        std::memmove(t + pos, p, n);
    Release(hold);
    // The text ends at the first NUL in the buffer; bytes before pos are
    // untouched, so only the written bytes and what follows them can move it.
    if (uint32_t(pos) <= len) {
        const void* nul = n ? std::memchr(t + pos, 0, n) : nullptr;
        if (nul)
            len = uint32_t(static_cast<const char*>(nul) - t);
        else if (terminate || end < len)
            len = terminate ? uint32_t(end) : len;
        else
            len = uint32_t(end + strnlen(t + end, size_t(mRec->mCapacity - end)));
    }
    if (terminate)
        t[end] = 0;
    mRec->mLength = len;
    return int(end);
}

void str::ReplaceAllForward(const char* from, uint32_t flen, const char* to, uint32_t tlen,
                            bool icase, uint32_t start) {
    // Every match lies left of the text inserted before it, so the stepwise
    // definition (resume behind the inserted text) equals one pass over the
    // original text, which keeps many replacements linear.
    const char* text = mRec->mText;
    int64_t len = mRec->mLength;
    std::vector<uint32_t> hits;
    for (int64_t pos = FindForward(text, len, from, flen, start, icase); pos >= 0;
         pos = FindForward(text, len, from, flen, pos + flen, icase))
        hits.push_back(uint32_t(pos));
    if (hits.empty())
        return;
    uint64_t newLen = uint64_t(len) + (int64_t(tlen) - int64_t(flen)) * int64_t(hits.size());
    if (mRec->mRefCount == 1 && tlen <= flen) {
        // Private and not growing: compact left to right in place.
        char* t = mRec->mText;
        uint32_t w = hits[0], r = hits[0];
        for (uint32_t h : hits) {
            std::memmove(t + w, t + r, h - r);
            w += h - r;
            std::memcpy(t + w, to, tlen);
            w += tlen;
            r = h + flen;
        }
        std::memmove(t + w, t + r, size_t(len - r) + 1);
        mRec->mLength = w + uint32_t(len - r);
        return;
    }
    // Shared or growing: build the result in a new block of exactly the size
    // needed, straight from the old text.
    uint32_t cap = AtLeastMin(newLen + 1);
    TStrRecord* rec = AllocRecord(cap);
    char* out = rec->mText;
    uint64_t w = 0, r = 0;
    for (uint32_t h : hits) {
        std::memcpy(out + w, text + r, size_t(h - r));
        w += h - r;
        std::memcpy(out + w, to, tlen);
        w += tlen;
        r = h + flen;
    }
    std::memcpy(out + w, text + r, size_t(len - r));
    w += uint64_t(len) - r;
    std::memset(out + w, 0, size_t(cap - w));
    rec->mLength = uint32_t(w);
    Release(mRec);
    mRec = rec;
}

str& str::replace(str from, str to, unsigned int flags, unsigned int start) {
    // from and to are handles of their own: when either shares this record,
    // the change below gives this handle a private copy and leaves theirs.
    uint32_t flen = uint32_t(from.length());
    uint32_t tlen = uint32_t(to.length());
    if (!mRec) {
        if (flen)
            return *this;
        mRec = NewRecord(AtLeastMin(tlen), "", 0);
    }
    bool icase = flags & kIgnoreCase;
    bool backward = flags & kBackward;
    bool all = (flags & kAll) && flen > 0; // an empty from everywhere never ends

    if (all && !backward) {
        if (start < mRec->mLength)
            ReplaceAllForward(from.c_str(), flen, to.c_str(), tlen, icase, start);
        return *this;
    }
    int64_t delta = int64_t(tlen) - int64_t(flen);
    for (;;) {
        int pos = find(from, flags, start);
        if (pos < 0)
            break;
        uint32_t len = mRec->mLength;
        Prepare(delta > 0 ? uint32_t(len + delta + 1) : 0); // private, with room
        char* t = mRec->mText;
        if (delta != 0)
            std::memmove(t + pos + tlen, t + pos + flen, len - pos - flen + 1);
        std::memcpy(t + pos, to.c_str(), tlen);
        mRec->mLength = uint32_t(len + delta);
        if (!all)
            break;
        // Backward: the next candidate ends where this match began, so the
        // search moves strictly down and never reaches the text just put in.
        int64_t next = int64_t(pos) - flen;
        if (next < 0)
            break;
        start = uint32_t(int64_t(mRec->mLength) - flen - next);
    }
    return *this;
}

void str::downcase() {
    if (!mRec || mRec->mLength == 0)
        return;
    Prepare(0);
    char* t = mRec->mText;
    for (uint32_t i = 0; i < mRec->mLength; ++i)
        t[i] = char(std::tolower(static_cast<unsigned char>(t[i])));
}

void str::erase(unsigned int pos, int n) {
    if (!mRec || pos >= mRec->mLength || n == 0 || n < -1)
        return;
    uint32_t len = mRec->mLength;
    uint64_t count = n == -1 ? uint64_t(len - pos) : uint64_t(n);
    if (pos + count > len)
        return; // a range past the end is refused whole
    Prepare(0);
    char* t = mRec->mText;
    std::memmove(t + pos, t + pos + count, size_t(len - pos - count + 1));
    mRec->mLength = uint32_t(len - count);
}
