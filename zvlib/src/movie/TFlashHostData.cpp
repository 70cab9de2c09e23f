// TFlashHostData: private temporary files, the movie page, and starting and ending a movie.
#include "movie/TFlashHostData.h"

#include "files/TFile.h"
#include "movie/MovieLoader.h"
#include "movie/TMoviePlayer.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "windows/TWindowManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <vector>
#include <unistd.h>

// Carries one movie from a name to a page in the host's player and cleans up after it. The
// constructor settles whether the movie can be played, Start writes the temporary files, shows the
// player and loads the page, and the loader inside that page moves on to the end page when the
// movie is over. IsPlaying notices this by asking the page for its address. The destructor hides
// the player and removes the files, which the page refers to while it runs.
const char* const TFlashHostData::kEndPage = "<html><body style=\"margin: 0px\" bgcolor='#000000'></body></html>\n";
const char* const TFlashHostData::kSeparator = "@@~~@@~~";

namespace {

// Text placed into the page's attributes.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    // One pass over the input means the ampersands of the replacements are not escaped again: a&b
    // becomes a&amp;b.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string TempRoot() {
    const char* dir = getenv("TMPDIR");
    if (dir && dir[0] == '/')
        return dir;
    return "/tmp";
}

// Created exclusively, never through a link, readable by the user only.
bool WriteNewFile(const std::string& path, const void* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        WriteDbg("unable to open tmp file %s", path.c_str());
        return false;
    }
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    // A write may take only part of the data, so the loop moves on by what was taken and retries
    // after a signal. With size 0 it is skipped, leaving an empty file.
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        size -= size_t(n);
    }
    // A close can report a write error that came late, so its failure counts as a failed write.
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        WriteDbg("unable to write tmp file %s", path.c_str());
    return ok;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TFlashHostData::TFlashHostData(const char* movie) {
    std::string name = movie ? movie : "";
    mAvailable = !name.empty() && TFile::Exists(str(name.c_str()));
    if (!mAvailable)
        return;
    mPlayer = TMoviePlayer::Get();
    // Clearing mAvailable here means Start refuses before it reaches mPlayer, so code that runs
    // for an available or started movie can use the pointer without a test.
    if (!mPlayer) {
        WriteDbg("movie window: no movie player on this host; %s is not played", name.c_str());
        mAvailable = false;
        return;
    }
    mMovieAddress = AsFileURL(GetAssetsFolder() + name);
}

TFlashHostData::~TFlashHostData() {
    // A movie that never started has not set gbFlashPlaying, and its mPlayer may be null.
    if (mStarted) {
        mPlayer->Hide();
        gbFlashPlaying = false;
        // The game's frame is drawn afresh over whatever the movie left.
        TWindowManager::RedrawScreen();
    }
    RemoveTempFiles();
}

bool TFlashHostData::Start(bool loop, bool withStrings, bool thirdFlag) {
    if (!mAvailable || mStarted)
        return false;
    mLoop = loop;
    mWithStrings = withStrings;
    mThirdFlag = thirdFlag;
    if (!CreateTempFiles())
        return false;
    if (!mPlayer->Show()) {
        RemoveTempFiles();
        return false;
    }
    // Each failure undoes the steps before it: here the window is already up, so it is hidden
    // before the files go.
    if (!mPlayer->LoadHTML(BuildPage())) {
        mPlayer->Hide();
        RemoveTempFiles();
        return false;
    }
    // Only a movie that really started holds the flag (it refuses the
    // full-screen toggle), so a failed start never leaves it set.
    mStarted = true;
    gbFlashPlaying = true;
    return true;
}

bool TFlashHostData::IsPlaying() {
    if (!mStarted)
        return false;
    // Both the encoded and the plain path are looked for, as they differ when the folder name has,
    // say, a blank. An empty answer matches neither and counts as still playing.
    std::string location = mPlayer->EvalScript(str("location.href")).c_str();
    // The loader goes to the end page when the movie is over.
    return !Contains(location, AsFileURL(mPageFile).c_str()) && !Contains(location, mPageFile.c_str());
}

bool TFlashHostData::CreateTempFiles() {
    // The earlier set is deleted first, since its paths are about to be overwritten and could not
    // be found again.
    RemoveTempFiles();
    std::string pattern = TempRoot() + "/zvmovie-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, zero-terminated buffer. The
    // member paths are set only once it succeeds.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        WriteDbg("unable to make a private folder for the movie files under %s", TempRoot().c_str());
        return false;
    }
    mFolder = buffer.data();
    mLoaderFile = mFolder + "/loader.swf";
    mStringsFile = mFolder + "/strings.txt";
    mPageFile = mFolder + "/end.html";

    // This is a copy: the shared loader stays at 30 frames a second while this movie's rate byte
    // may change.
    std::vector<uint8_t> loader = ZvMovieLoader();
    // The intro and outro were made for 12 frames a second.
    if (Contains(mMovieAddress, "intro.swf") || Contains(mMovieAddress, "outro.swf"))
        loader[kLoaderFrameRateByte] = 12;
    std::string strings = mWithStrings ? FlashStringsText() : std::string();
    // Writing stops at the first failure; the clean-up then tries every path and ignores those
    // that do not exist.
    bool ok = WriteNewFile(mLoaderFile, loader.data(), loader.size()) &&
              WriteNewFile(mStringsFile, strings.data(), strings.size()) &&
              WriteNewFile(mPageFile, kEndPage, strlen(kEndPage));
    if (!ok)
        RemoveTempFiles();
    return ok;
}

void TFlashHostData::RemoveTempFiles() {
    // The files go before the folder because rmdir removes only an empty one. Clearing the paths
    // makes a second call do nothing.
    for (std::string* path : {&mLoaderFile, &mStringsFile, &mPageFile}) {
        if (!path->empty())
            remove(path->c_str());
        path->clear();
    }
    if (!mFolder.empty())
        rmdir(mFolder.c_str());
    mFolder.clear();
}

str TFlashHostData::BuildPage() const {
    // This size stands when there is no platform to ask.
    unsigned width = 800, height = 600;
    bool fullScreen = false;
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GetDisplay(&width, &height, &fullScreen);
    // The values go in after the placeholders are replaced, so no value can
    // contain a placeholder that is then replaced.
    std::string page = "<html><body style=\"margin: 0px\" bgcolor='#000000'><object name=\"flash\" data=\"";
    page += EscapeHtml(AsFileURL(mLoaderFile));
    page += "\" border=\"0\" width=\"" + std::to_string(width);
    page += "\" height=\"" + std::to_string(height);
    page += "\" loop=\"";
    page += mLoop ? "true" : "false";
    page += "\" >";
    page += "<PARAM NAME=\"flashvars\" VALUE=\"strings=";
    page += EscapeHtml(AsFileURL(mStringsFile));
    // The ampersands written here separate the variables. One inside a path was already turned
    // into %26 by AsFileURL, so it cannot start a new variable.
    page += "&swf=";
    page += EscapeHtml(mMovieAddress);
    page += "&endurl=";
    page += EscapeHtml(AsFileURL(mPageFile));
    page += "\">";
    page += "</object></body></html>";
    str out;
    out += page.c_str();
    return out;
}

std::string TFlashHostData::AsFileURL(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    // The unsigned type keeps bytes above 0x7F positive, so c >> 4 stays within the 16 digits:
    // 0xE9 gives %E9.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     strchr("/-._~", c) != nullptr;
        // strchr also finds the terminating zero of its string, so a zero byte needs its own test
        // to be encoded as %00.
        if (plain && c != 0) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string TFlashHostData::GetAssetsFolder() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)))
        return std::string();
    std::string folder = cwd;
    // Only the root folder already ends in a slash.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "assets/";
}

std::string TFlashHostData::FlashStringsText() {
    std::string out;
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (!table)
        return out;
    std::list<str> labels;
    table->GetFlashStrings(labels);
    for (const str& label : labels) {
        // Appended piece by piece: a text may be longer than a format holds.
        std::string name = label.c_str();
        // substr(6) would throw on a shorter label. FLASH_TITLE gives TITLE, the separator, its
        // text and the separator again.
        if (name.size() < 6)
            continue;
        out += name.substr(6);
        out += kSeparator;
        out += table->GetString(label).c_str();
        out += kSeparator;
    }
    return out;
}
