// str: the engine's 8-bit text type, a handle to a shared copy-on-write buffer.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstring>

// A str is one pointer to a reference-counted buffer record, or null for an
// empty string that owns nothing. Copying a str shares the record (one count
// increment); a change to a shared record first gives the changing handle a
// private copy. The text ends at its first NUL: there is no embedded NUL.
//
// Text is UTF-8 by convention, but every operation works on bytes; ordering
// compares bytes as unsigned values, so a byte above 127 sorts after ASCII.
//
// Formatting (format, getFormatted) goes through a 4096-byte buffer and cuts
// its result at 4095 bytes without notice. Build longer texts by appending
// (operator+=, append, overlay).
//
// Not thread-safe: the reference count is a plain integer, changed without
// locks or atomics. Only the main thread may touch str values; HTTP and audio
// threads must not create, copy or drop them.

// While true, copying or assigning a str makes a private copy of the text
// instead of sharing. Nothing in the engine sets it.
extern bool gbStrAlwaysUnique;

// The shared buffer record. The length is kept beside the capacity so that
// length() and appending do not rescan the text; it always equals the number
// of bytes before the first NUL. A record's first text block sits right behind
// it in the same allocation; a block grown later is allocated on its own.
struct TStrRecord {
    char* mText;        // heap block, NUL-terminated within mCapacity
    int32_t mRefCount;  // handles sharing this record
    uint32_t mCapacity; // size of mText in bytes, terminator included
    uint32_t mLength;   // bytes before the first NUL
};

class str {
public:
    // Flags of find and replace; other bits are ignored.
    enum {
        kIgnoreCase = 1, // compare through toupper
        kAll = 2,        // replace: every occurrence
        kBackward = 4,   // search from the end; start counts from the end
    };

    str() : mRec(nullptr) {}
    str(const char* s);                   // null s: an empty record
    str(const char* p, unsigned long n);  // n bytes of p, cut at an earlier NUL
    str(const str& o);
    str(str&& o) noexcept : mRec(o.mRec) { o.mRec = nullptr; }
    ~str() { Release(mRec); }

    str& operator=(const str& o);
    str& operator=(str&& o) noexcept;
    str& operator=(const char* s);

    // Gives this handle a new, unshared record of capacity max(n, 16) holding
    // the old text.
    void _reserve(unsigned int n);

    // Reading.
    int length() const { return mRec ? int(mRec->mLength) : 0; }
    const char* c_str() const { return mRec ? mRec->mText : ""; }
    int to_int() const;     // atoi rules, clamped to the int range
    float to_float() const; // atof rules
    char operator[](unsigned int i) const {
        return (mRec && i < mRec->mLength) ? mRec->mText[i] : 0;
    }
    int compare(const str& o) const;
    bool operator<(const str& o) const { return compare(o) < 0; }
    bool operator==(const str& o) const { return compare(o) == 0; }
    bool operator!=(const str& o) const { return compare(o) != 0; }

    // Searches answer the index found or -1. Backward (kBackward), start
    // counts from the end: the first position looked at is length - 1 - start
    // for a byte, length - length(t) - start for a text.
    int find(char c, unsigned int flags = 0, unsigned int start = 0) const;
    int find(const str& t, unsigned int flags = 0, unsigned int start = 0) const;
    // First index at or after start holding one of set's bytes; the length
    // when there is none.
    int find_first_of(const str& set, unsigned int start = 0) const;

    // len bytes from pos (-1: to the end).
    str substr(unsigned int pos, int len = -1) const;
    str operator+(char c) const;
    str operator+(const str& o) const;

    // printf-style formatting, cut at 4095 bytes (see above).
    static str getFormatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static str getFormattedV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
    str& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Changing in place; each first makes a shared record private.
    str& operator+=(const str& o) {
        // Fast path: a private record with room. Everything else, including
        // s += s, takes the careful way.
        if (mRec && o.mRec && mRec != o.mRec && mRec->mRefCount == 1) {
            uint32_t len = mRec->mLength, olen = o.mRec->mLength;
            if (uint64_t(len) + olen < mRec->mCapacity) {
                std::memcpy(mRec->mText + len, o.mRec->mText, olen);
                mRec->mText[len + olen] = 0;
                mRec->mLength = len + olen;
                return *this;
            }
        }
        return AppendSlow(o);
    }
    // Appends n bytes of p, stopping at an embedded NUL.
    str& append(const char* p, unsigned long n) {
        if (mRec && p && mRec->mRefCount == 1) {
            uint32_t len = mRec->mLength;
            size_t add = strnlen(p, n);
            if (len + add < mRec->mCapacity) {
                std::memmove(mRec->mText + len, p, add); // p may lie in this text
                mRec->mText[len + add] = 0;
                mRec->mLength = uint32_t(len + add);
                return *this;
            }
        }
        return AppendSlow(p, n);
    }
    // Writes n raw bytes of p at pos (-1: at the end), growing the buffer by
    // doubling; with terminate a NUL follows them. Returns pos + n. Without
    // terminate the text still ends at the first NUL in the buffer, which is
    // how readers build a text piece by piece and terminate it at the end.
    int overlay(int pos, const char* p, unsigned int n, bool terminate);
    // Replaces the first occurrence of from found by find(from, flags, start)
    // with to; with kAll every occurrence, never matching inside inserted
    // text. Backward with kAll, each search resumes before the text replaced.
    str& replace(str from, str to, unsigned int flags = 0, unsigned int start = 0);
    void downcase(); // tolower on every byte
    // Removes n bytes from pos (-1: to the end). Nothing when pos is at or past
    // the end, or when pos + n is past it.
    void erase(unsigned int pos, int n = -1);

private:
    static void Release(TStrRecord* rec);
    str& AppendSlow(const str& o);
    str& AppendSlow(const char* p, unsigned long n);
    // Makes the record private and able to hold need bytes (terminator
    // included); growth is geometric so appending in a loop stays linear.
    void Prepare(uint32_t need);
    void ReplaceAllForward(const char* from, uint32_t flen, const char* to, uint32_t tlen,
                           bool icase, uint32_t start);

    TStrRecord* mRec;
};

// "literal" + s.
str operator+(const char* a, const str& b);
