// TFlashHostData: the movie window's temporary files, its generated page and its life with the host's player.
#pragma once
#include "core/str.h"

#include <string>

class TMoviePlayer;

// Writes the loader, strings and end-page files into a private folder made
// for this movie (mode 0700, files 0600, created exclusively), builds the
// page that plays the movie, and hands it to the host's player. Without a
// player (always on this host) the movie is not available and Start fails.
class TFlashHostData {
public:
    explicit TFlashHostData(const char* movie);
    // Ends a started movie (the player hides, gbFlashPlaying is cleared) and
    // deletes the files and their folder.
    ~TFlashHostData();
    TFlashHostData(const TFlashHostData&) = delete;
    TFlashHostData& operator=(const TFlashHostData&) = delete;

    // True when the movie started; on failure nothing stays changed and
    // gbFlashPlaying is false.
    bool Start(bool loop, bool withStrings, bool thirdFlag);
    // False unless started and the page has not yet gone to the end page.
    bool IsPlaying();
    bool IsAvailable() const { return mAvailable; }
    bool IsStarted() const { return mStarted; }

    // The three files (a fresh folder each call); false, with a log line,
    // when any of them could not be written, and then none is kept.
    bool CreateTempFiles();
    // The page that plays the movie; every inserted value is escaped.
    str BuildPage() const;

    const std::string& GetMovieAddress() const { return mMovieAddress; }
    const std::string& GetFolder() const { return mFolder; }
    const std::string& GetLoaderFile() const { return mLoaderFile; }
    const std::string& GetStringsFile() const { return mStringsFile; }
    const std::string& GetPageFile() const { return mPageFile; }

    // "file://" and the path with every byte outside letters, digits and
    // "/-._~" percent-encoded (a blank becomes "%20").
    static std::string AsFileURL(const std::string& path);
    // The resources folder's "assets/", ending in "/"; empty when the working
    // folder cannot be read.
    static std::string GetAssetsFolder();
    // The text of the localized strings file: every "FLASH_" label without
    // its prefix and its text, each followed by the separator.
    static std::string FlashStringsText();

    static const char* const kEndPage;
    static const char* const kSeparator;

private:
    void RemoveTempFiles();

    TMoviePlayer* mPlayer = nullptr;
    bool mAvailable = false;
    bool mStarted = false;
    bool mLoop = false;
    bool mWithStrings = false;
    bool mThirdFlag = false;
    std::string mMovieAddress;
    std::string mFolder;
    std::string mLoaderFile;
    std::string mStringsFile;
    std::string mPageFile;
};
