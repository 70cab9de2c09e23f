// TGetCharFile: an XML byte source reading a logical file byte by byte.
#pragma once
#include "core/str.h"
#include "xml/TGetChar.h"

class TFile;

class TGetCharFile : public TGetChar {
public:
    // Opens name in text mode (mode 1); IsOpen tells whether that worked.
    explicit TGetCharFile(const char* name);
    ~TGetCharFile() override;
    TGetCharFile(const TGetCharFile&) = delete;
    TGetCharFile& operator=(const TGetCharFile&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    int DoGetChar() override;
    int UngetChar(int c) override;
    void Rewind() override;
    // Closes the file and opens the same name again in mode 0.
    virtual bool ReOpenAsBinary();

private:
    TFile* mFile = nullptr;
    str mName;
};
