// TPlatformData: building and tearing down the spine: the host, its folders and the managers.
#include "platform/TPlatformData.h"

#include "assets/TAssetManager.h"
#include "core/Log.h"
#include "core/Timer.h"
#include "files/TFile.h"
#include "files/ZvFolders.h"
#include "host/THeadlessHost.h"
#include "host/TSdlHost.h"
#include "net/THttpData.h"
#include "platform/StartupTrace.h"
#include "render/TGLDisplayHandler.h"
#include "sound/TSoundManager.h"
#include "strings/TStringTable.h"
#include "text/TFontData.h"
#include "text/TZvMiniVecDraw.h"
#include "windows/TWindowManager.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#ifndef ZV_PRODUCT_NAME
#define ZV_PRODUCT_NAME "stagecraft"
#endif
#ifndef ZV_PRODUCT_VERSION
#define ZV_PRODUCT_VERSION "0"
#endif

float gyFlip = 0;

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder holding assets/: the executable's own folder, else the installed
// data folder beside its bin/. Empty when neither holds one.
str FindResourcesFolder(const char* productName) {
    char exe[PATH_MAX];
    // readlink adds no terminating null, so one byte is held back for the one stored below. A
    // failure returns -1 and ends in the empty result.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return str();
    exe[n] = 0;
    std::string path(exe);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return str();
    std::string folder = path.substr(0, slash);
    if (IsDirectory(folder + "/assets"))
        return str(folder.c_str());
    // With the default product name, an executable in /usr/bin gives /usr/bin/../share/stagecraft,
    // which counts when it has an assets folder inside.
    std::string installed = folder + "/../share/" + productName;
    if (IsDirectory(installed + "/assets"))
        return str(installed.c_str());
    return str();
}

}  // namespace

TPlatformData::TPlatformData(int, char**, bool, EHostKind kind) {
    ZvStartupStep("host: begin");
    mFontData = new TFontData;
    if (kind == kHostHeadless) {
        mHeadless = new THeadlessHost;
        mHost.reset(mHeadless);
    } else {
        mHost.reset(new TSdlHost);
    }
    // A failed start does not stop the constructor: the managers are still built and gyFlip keeps
    // its old value, so the owner has to ask IsHostReady().
    mHostReady = mHost->Start();
    // Only known once the toolkit runs, so never a static initialiser.
    if (mHostReady)
        gyFlip = float(mHost->DisplayHeight());
    // The result is kept because the destructor may call curl_global_cleanup only for an
    // initialisation that succeeded.
    mCurlStarted = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (mCurlStarted)
        THttpData::PrepareTls();

    srand(unsigned(time(nullptr)));

    // The working directory changes for the whole process, and does so ahead of the resource scan
    // and the managers. With no folder found it stays where the program was started.
    str resources = FindResourcesFolder(ZV_PRODUCT_NAME);
    if (resources.length() != 0 && chdir(resources.c_str()) != 0)
        WriteDbg("cannot enter the resources folder %s", resources.c_str());

    ZvStartupStep("host: first resource scan");
    TFile::ScanForResources();

    mVersion = str();
    ZvStartupStep("host: create TWindowManager");
    mWindowManager = new TWindowManager;
    ZvStartupStep("host: create TAssetManager");
    mAssetManager = new TAssetManager;
    ZvStartupStep("host: create TStringTable");
    mStringTable = new TStringTable;

    ZvStartupStep("host: start timer");
    ZvTimerStart();

    ZvStartupStep("host: find folders");
    // The folders must be known before ResetDbg, which is given mUserDir; if the lookup failed it
    // gets an empty string.
    FindFolders();
    mVersion = ZV_PRODUCT_VERSION;
    ResetDbg(mUserDir.c_str());
    ZvStartupStep("host: end");
}

void TPlatformData::FindFolders() {
    // Cleared first, so that a failed lookup leaves all three paths empty and no old ones.
    mUserDir = str();
    mCommonDir = str();
    mDesktopDir = str();
    TZvFolders folders;
    if (!ZvFindFolders(GetProductName().c_str(), &folders))
        return;
    mCommonDir = folders.common;
    mDesktopDir = folders.desktop;
    mUserDir = folders.user;
}

TPlatformData::~TPlatformData() {
    ZvStartupStep("host down: begin");
    // The window leaves full screen while the host that owns it still exists; after mHost.reset()
    // below there is nothing left to ask.
    if (mDisplayCaptured && mHost->HasWindow())
        mHost->SetWindowed(int(mWidth), int(mHeight));
    mDisplayCaptured = false;
    // The facade deletes these first in the normal order; this only catches
    // a host layer deleted without one.
    delete mWindowManager;
    // Pointers are cleared as their objects go, because helpers such as PauseSounds,
    // InvalidateScreen and TimeUntilDue test them for null before use.
    mWindowManager = nullptr;
    mTaskList.DestroyAll();
    delete mSoundManager;
    mSoundManager = nullptr;
    delete mVecDraw;
    mVecDraw = nullptr;
    delete mStringTable;
    mStringTable = nullptr;
    delete mAssetManager;
    mAssetManager = nullptr;
    mEventQueue.clear();
    delete mFontData;
    mFontData = nullptr;
    // Every OpenGL object goes before the context does.
    if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance()) {
        // Releasing needs the host's live context. SetHost(nullptr) then drops the pointer to this
        // object that SetDisplay gave the display handler, which is not deleted here.
        display->ReleaseContextObjects();
        display->SetHost(nullptr);
    }
    ZvStartupStep("host down: destroy context and window");
    mHost.reset();
    // mHeadless is a second, non-owning pointer to the object mHost has just deleted.
    mHeadless = nullptr;
    if (mCurlStarted)
        curl_global_cleanup();
    ZvStartupStep("host down: end");
}

const char* TPlatformData::HostError() const {
    return mHost->LastError();
}

str TPlatformData::GetProductName() const {
    // The lowered name serves the user folders and the default window title, while the resource
    // lookup uses the macro in its own case.
    str name(ZV_PRODUCT_NAME);
    name.downcase();
    return name;
}

void TPlatformData::CreateApplicationWindow() {
    THostEvent command;
    command.kind = THostEvent::kCommand;
    command.command = THostEvent::kCommandNew;
    mHost->PostEvent(command);
}

void TPlatformData::PostHostEvent(const THostEvent& event) {
    mHost->PostEvent(event);
}

uint32_t TPlatformData::Timer() const {
    return ZvTimer();
}
