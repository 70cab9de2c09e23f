// TPlatform: the facade: start-up and shut-down, configuration, the settings file, the log and the host operations.
#include "platform/TPlatform.h"

#include "assets/TAssetManager.h"
#include "core/Guid.h"
#include "core/TConfig.h"
#include "core/Timer.h"
#include "crypto/TEncrypt.h"
#include "files/TFile.h"
#include "net/THttpData.h"
#include "platform/StartupTrace.h"
#include "platform/TPlatformData.h"
#include "render/TRenderer.h"
#include "sound/TSoundManager.h"
#include "sprite/TSprite.h"
#include "strings/TStringTable.h"
#include "text/TZvMiniVecDraw.h"
#include "ui/TWindowScript.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"
#include "xml/TXmlNode.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

// Brings the engine's services up and down in a fixed order and forwards calls to the host data in
// between. The constructor fills the configuration first, since the resource scan and later steps
// depend on it, then loads the string tables and publishes the product name and version. The
// services hang off mData, which the facade owns, so the forwarding methods work only while the
// facade lives. The configuration map is static and shared, and setting the encryption key in it
// also triggers the cheat code check.
TPlatform* TPlatform::mPlatform = nullptr;
bool gbFlashPlaying = false;

const char* const TPlatform::kHiscoreAnonymous = TConfig::kHiscoreAnonymous;
const char* const TPlatform::kHiscoreLocalOnly = TConfig::kHiscoreLocalOnly;
const char* const TPlatform::kEncryptionKey = TConfig::kEncryptionKey;
const char* const TPlatform::kGameVersion = TConfig::kGameVersion;
const char* const TPlatform::kGameName = TConfig::kGameName;
const char* const TPlatform::kInstallKey = TConfig::kInstallKey;
const char* const TPlatform::kFirstPeek = TConfig::kFirstPeek;
const char* const TPlatform::kComputerId = TConfig::kComputerId;
const char* const TPlatform::kCheatMode = TConfig::kCheatMode;

str TPlatform::GetConfig(str key) {
    return TConfig::Get(key);
}

// Setting the encryption key decrypts the stored cheat code with it and compares the result with
// the computer id. The check runs at that moment only, so the code and the id must already be in
// the map; storing either one later does not repeat it.
void TPlatform::SetConfig(str key, str value) {
    TConfig::Set(key, value);
    if (!(key == str(kEncryptionKey)))
        return;
    // Indexing adds an empty entry when the key is absent, which then ends the check. The
    // reference stays valid through the next lookup because std::map does not move its nodes on
    // insertion.
    str& code = TConfig::mConfigMap[str("cheatcode")];
    if (code.length() == 0)
        return;
    str id = TConfig::mConfigMap[str(kComputerId)];
    TEncrypt cipher(value);
    str plain = cipher.DecryptStr(code);
    // An empty decryption result never counts as a match, even if the id is empty too.
    bool match = plain.length() != 0 && plain == id;
    TConfig::Set(str(kCheatMode), str(match ? "1" : "0"));
}

// An absent key reads as disabled and is not added; a present one is enabled when its text
// converts to a non-zero integer.
bool TPlatform::IsEnabled(str key) {
    auto it = TConfig::mConfigMap.find(key);
    return it != TConfig::mConfigMap.end() && it->second.to_int() != 0;
}

// Each child of the settings element becomes one entry, its name the key and its content the
// value. Entries pass through SetConfig in document order, so an encryption key in the file runs
// the cheat code check at its position.
bool TPlatform::LoadSettings(str name) {
    TXmlNode doc;
    if (!doc.ParseFile(name.c_str()))
        return false;
    TXmlNode* settings = doc.GetChild("settings");
    if (!settings)
        return false;
    str childName;
    TXmlNode* child = nullptr;
    settings->ResetChildren();
    while (settings->GetNextChild(&childName, &child)) {
        if (IsReservedKey(childName)) {
            WriteDbg("settings: the key %s is set by the program only", childName.c_str());
            continue;
        }
        SetConfig(childName, child->GetContent());
    }
    return true;
}

namespace {

// One word of the generator's seed from three values of the C generator.
uint32_t SeedWord() {
    // Separate statements fix the order of the three rand calls. The arithmetic is unsigned and
    // wraps on overflow: 3, 5 and 16 give 3 * 40 + 2 = 122.
    uint32_t a = uint32_t(rand());
    uint32_t b = uint32_t(rand());
    uint32_t c = uint32_t(rand());
    return a * (b * 8u) + c / 8u;
}

}  // namespace

// Only LoadSettings asks this; the program's own SetConfig calls bypass it, which is how the
// constructor stores the id, name and version.
bool TPlatform::IsReservedKey(str key) {
    static const char* const kReserved[] = {"cheatmode", "cheatcode", kComputerId, kGameName, kGameVersion};
    for (const char* reserved : kReserved) {
        if (key == str(reserved))
            return true;
    }
    return false;
}

TPlatform::TPlatform(TPlatformData* data) : mData(data) {
    ZvStartupStep("facade: begin");
    // From here on mPlatform points to a facade that is still being built.
    mPlatform = this;
    uint32_t seed[4] = {SeedWord(), SeedWord(), SeedWord(), SeedWord()};
    mData->mRandom.SeedArray(seed, 4);

    ZvStartupStep("facade: create TWindowScript");
    mWindowScript = new TWindowScript(nullptr);
    if (mData->mWindowManager) {
        // The platform's task list owns the script from now on.
        mData->mWindowManager->AttachWindowScript(mWindowScript);
        // Clearing the pointer makes the destructor's delete a no-op. Without a window manager the
        // facade keeps the script and deletes it itself.
        mWindowScript = nullptr;
    }

    // The hashed machine number, never the machine id itself.
    char id[17];
    // Sixteen hex digits, zero-padded, plus the terminator fill the buffer exactly; the number
    // 0xab becomes fourteen zeros and "ab".
    snprintf(id, sizeof(id), "%016" PRIx64, zvComputerNumber());
    // Stored before the settings are read, because an encryption key among them is checked against
    // this id.
    SetConfig(str(kComputerId), str(id));

    ZvStartupStep("facade: settings");
    LoadSettings(str("::assets/settings.xml"));

    TFile::SetFolders(mData->mUserDir, mData->mCommonDir, mData->mDesktopDir);
    // Read after the settings file, which may set it, and before the scan below.
    TFile::mFirstPeek = IsEnabled(str(kFirstPeek));
    ZvStartupStep("facade: second resource scan");
    TFile::ScanForResources();

    ZvStartupStep("facade: string tables");
    bool loaded = mData->mStringTable->LoadStringTable(str("strings.xml"));
    // The window manager is switched to the table only if the main file loaded; the folder tables
    // are merged either way.
    if (loaded && mData->mWindowManager)
        mData->mWindowManager->EnableStringTable(true);
    mData->mStringTable->MergeFolderStringTables();

    str product = mData->GetProductName();
    mData->Init();
    WriteDbg("%s, version %s.", product.c_str(), mData->GetVersion().c_str());
    SetConfig(str(kGameName), product);
    SetConfig(str(kGameVersion), mData->GetVersion());
    ZvStartupStep("facade: end");
}

// Windows, tasks and sound go first, while the renderer and mPlatform still exist. The host data
// goes after the services it points to, since their pointers are read from it.
TPlatform::~TPlatform() {
    ZvStartupStep("facade down: delete TWindowManager");
    delete mData->mWindowManager;
    mData->mWindowManager = nullptr;
    delete mWindowScript;
    mWindowScript = nullptr;
    ZvStartupStep("facade down: destroy platform tasks");
    mData->mTaskList.DestroyAll();
    ZvStartupStep("facade down: delete TSoundManager");
    delete mData->mSoundManager;
    mData->mSoundManager = nullptr;
    ZvStartupStep("facade down: delete TZvMiniVecDraw");
    delete mData->mVecDraw;
    mData->mVecDraw = nullptr;
    ZvStartupStep("facade down: renderer shut-down");
    // The sprites' shared pick target is a GL object: it goes while the
    // context still exists.
    TSprite::ReleasePickTarget();
    TRenderer::ShutDown();
    // Destructors that run after this point find no facade through mPlatform.
    mPlatform = nullptr;
    ZvStartupStep("facade down: delete TStringTable");
    delete mData->mStringTable;
    mData->mStringTable = nullptr;
    ZvStartupStep("facade down: delete TAssetManager");
    delete mData->mAssetManager;
    mData->mAssetManager = nullptr;
    // Requests let go while running end before the host layer cleans up libcurl.
    THttpData::ShutDown();
    ZvStartupStep("facade down: delete host layer");
    delete mData;
    mData = nullptr;
    // The map is static and would otherwise carry its entries over to a facade created later in
    // the same process.
    TConfig::Clear();
    ZvStartupStep("facade down: file system shut-down");
    TFile::ShutDownFileSystem();
}

// These getters lend pointers that stay owned by the host data; callers must not delete them or
// keep them past shut-down.
TWindowManager* TPlatform::GetWindowManager() const { return mData->mWindowManager; }
TAssetManager* TPlatform::GetAssetManager() const { return mData->mAssetManager; }
TSoundManager* TPlatform::GetSoundManager() const { return mData->mSoundManager; }
TStringTable* TPlatform::GetStringTable() const { return mData->mStringTable; }
TTaskList* TPlatform::GetTaskList() const { return &mData->mTaskList; }
TFontData* TPlatform::GetFontCache() const { return mData->mFontData; }
TZvMiniVecDraw* TPlatform::GetVecDraw() const { return mData->mVecDraw; }
bool TPlatform::GetViewPortScale(float* scale) const { return mData->GetViewPortScale(scale); }
bool TPlatform::IsHeadless() const { return mData->Headless() != nullptr; }
void TPlatform::AdoptTask(TTask* task) { mData->mTaskList.AdoptTask(task); }
bool TPlatform::OrphanTask(TTask* task) { return mData->mTaskList.OrphanTask(task); }
uint32_t TPlatform::Rand() { return mData->mRandom.Rand32(); }
void TPlatform::GenerateGUID(int32_t* out) { zvGenerateGUID(out); }

void TPlatform::GetEvent(TEvent* event) { mData->GetEvent(event); }
void TPlatform::Exit(int status) { mData->Exit(status); }
bool TPlatform::IsForeground() const { return mData->IsForeground(); }
uint32_t TPlatform::Timer() const { return ZvTimer(); }

void TPlatform::SetDisplay(unsigned width, unsigned height, bool fullScreen) {
    TWindowManager* manager = mData->mWindowManager;
    // The screen is created on the first call only; later calls leave its window size as it is
    // here and change just the display and the clipping.
    if (manager && !manager->GetScreen()) {
        TScreen* screen = new TScreen;
        manager->SetScreen(screen);
        screen->SetWindowSize(width, height);
    }
    mData->SetDisplay(width, height, fullScreen);
    TRenderer* renderer = TRenderer::GetInstance();
    // Pop and push together replace the top clipping rectangle, so repeated calls do not pile up
    // entries; 800 by 600 gives one from 0, 0 to 800, 600.
    renderer->PopClippingRectangle();
    renderer->PushClippingRectangle(TURect(0, 0, width, height));
}

void TPlatform::GetDisplay(unsigned* width, unsigned* height, bool* fullScreen) const {
    mData->GetDisplay(width, height, fullScreen);
}

bool TPlatform::SetFullscreen(bool fullScreen) { return mData->SetFullscreen(fullScreen); }
bool TPlatform::IsFullscreen() const { return mData->IsFullscreen(); }

void TPlatform::SetCursor(boost::shared_ptr<TTexture> image, TPoint hotSpot, bool flag) {
    mData->SetCursor(image, hotSpot, flag);
}

void TPlatform::ShowCursor(bool show) { mData->ShowCursor(show); }
TPlatform::ECursorMode TPlatform::GetCursorMode() const { return ECursorMode(mData->GetCursorMode()); }
void TPlatform::SetWindowTitle(const char* title) { mData->SetWindowTitle(title); }
void TPlatform::OpenBrowser(const char* address) { mData->OpenBrowser(address); }
void TPlatform::CreateApplicationWindow() { mData->CreateApplicationWindow(); }

// The manager is created once and kept even if Init fails, so another call tries Init again on the
// same object.
bool TPlatform::InitSound() {
    if (!mData->mSoundManager) {
        ZvStartupStep("create TSoundManager");
        mData->mSoundManager = new TSoundManager;
    }
    return mData->mSoundManager->Init();
}
