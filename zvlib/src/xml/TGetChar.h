// TGetChar: the byte source the XML tokenizer reads, and its form over a text in memory.
#pragma once

// Sources over memory expose their whole input through [mBegin, mEnd), read
// position mCur, so the tokenizer scans it directly; other sources leave the
// window empty and are read through DoGetChar.
class TGetChar {
public:
    virtual ~TGetChar() {}
    // The next byte as 0..255, or -1 at the end.
    virtual int DoGetChar() = 0;
    // Steps back one byte and returns c; -1 when it cannot.
    virtual int UngetChar(int c) = 0;
    virtual void Rewind() = 0;

    int Get() { return mCur < mEnd ? *mCur++ : DoGetChar(); }
    void Unget(int c) {
        if (mCur > mBegin)
            --mCur;
        else
            UngetChar(c);
    }

    bool HasWindow() const { return mBegin != mEnd; }
    const unsigned char* WindowCur() const { return mCur; }
    const unsigned char* WindowEnd() const { return mEnd; }
    void SetWindowCur(const unsigned char* p) { mCur = p; }

protected:
    const unsigned char* mBegin = nullptr;
    const unsigned char* mCur = nullptr;
    const unsigned char* mEnd = nullptr;
};

// A text in memory (not owned), read up to its length.
class TGetCharString : public TGetChar {
public:
    TGetCharString(const char* text, int length) {
        mBegin = mCur = reinterpret_cast<const unsigned char*>(text);
        mEnd = mBegin + (text && length > 0 ? length : 0);
    }
    int DoGetChar() override { return mCur < mEnd ? *mCur++ : -1; }
    int UngetChar(int c) override {
        if (mCur <= mBegin)
            return -1;
        --mCur;
        return c;
    }
    void Rewind() override { mCur = mBegin; }
    int Position() const { return static_cast<int>(mCur - mBegin); }
};
