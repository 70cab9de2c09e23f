// Helpers of the sprite tests: the engine world, hand-driven time, memory-file fixtures and the recording texture.
#include "SpriteTestSupport.h"

#include "ImageFixtures.h"
#include "core/Timer.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "tasks/TTaskList.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace spritetest {

namespace {

// Gives the sprite tests a small engine world whose clock moves only when a test says so.
// World::Start() builds a temporary directory, environment and platform, Advance() steps sNow and
// runs the logic tasks, and World::Stop() undoes the setup. The clock is shared by the process and
// is not reset between worlds.
uint32_t sNow = 1000;

uint32_t sFakeTimer() {
    return sNow;
}

}  // namespace

uint32_t Now() {
    return sNow;
}

void SetNow(uint32_t ms) {
    sNow = ms;
}

void RunTasks() {
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GetTaskList()->DoAll(TTask::kLogicPass);
}

void Advance(uint32_t ms) {
    // Time moves one millisecond per pass, so Advance(60) runs the tasks 60 times and no due time
    // is jumped over.
    for (uint32_t i = 0; i < ms; ++i) {
        ++sNow;
        RunTasks();
    }
}

bool World::Start(bool gl) {
    // Makes a second Start() on the same world begin from a clean state.
    Stop();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        mOldCwd = cwd;
    mDir = new zvtest::TempDir;
    // These must be set before the platform data is created, so that user files land in the
    // temporary directory. The last argument 1 overrides the caller's values, while the 0 used
    // further down keeps them.
    setenv("XDG_DATA_HOME", (*mDir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (*mDir / "system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*mDir / "config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    zvtest::WriteFile(*mDir / "assets/settings.xml", "<settings></settings>\n");
    if (chdir(mDir->Path().c_str()) != 0)
        return false;
    ZvSetTimerSource(&sFakeTimer);
    static char arg0[] = "test_sprite";
    static char* argv[] = {arg0, nullptr};
    TPlatformData* data = nullptr;
    // The engine entry makes the renderer before the host layer.
    TRenderer::GetInstance();
    if (gl && getenv("DISPLAY")) {
        data = new TPlatformData(1, argv, false, TPlatformData::kHostSdl);
    } else {
        data = new TPlatformData(1, argv, false, TPlatformData::kHostHeadless);
    }
    if (!data->IsHostReady()) {
        delete data;
        return false;
    }
    mPlatform = new TPlatform(data);
    if (gl && getenv("DISPLAY")) {
        mPlatform->SetDisplay(800, 600, false);
        TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
        // A missing context does not make Start() fail; callers ask HasGL() and skip.
        mHasGL = display && display->HasContext();
    }
    return true;
}

void World::Stop() {
    // The platform goes first, while its timer and directory still exist.
    delete mPlatform;
    mPlatform = nullptr;
    mHasGL = false;
    ZvSetTimerSource(nullptr);
    // The process must leave the temporary directory before it is deleted; if it cannot, later
    // tests would run in the wrong place.
    if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
        abort();
    mOldCwd.clear();
    delete mDir;
    mDir = nullptr;
}

void AddFile(const std::string& name, const std::string& bytes) {
    imgfix::AddMemoryImage(name, bytes);
}

std::string SheetPng(int w, int h, uint32_t (*colour)(int x, int y)) {
    imgfix::TPngSpec spec;
    spec.width = w;
    spec.height = h;
    // Colour type 6 is RGB with alpha in the PNG format, so the callback fills four channels.
    spec.colorType = 6;
    spec.pixel = [colour](int x, int y, uint16_t* c) {
        // Splits 0xAARRGGBB into R, G, B, A: 0xFF00FF00 gives 0, 255, 0, 255.
        uint32_t p = colour(x, y);
        c[0] = uint16_t((p >> 16) & 255);
        c[1] = uint16_t((p >> 8) & 255);
        c[2] = uint16_t(p & 255);
        c[3] = uint16_t(p >> 24);
    };
    return imgfix::EncodePng(spec);
}

boost::shared_ptr<TRecordingTexture> TRecordingTexture::Make(int id, unsigned w, unsigned h,
                                                             std::vector<TCall>* log) {
    boost::shared_ptr<TRecordingTexture> texture(new TRecordingTexture);
    texture->mId = id;
    texture->mW = w;
    texture->mH = h;
    // The log is borrowed and must outlive the texture's last draw. A null log discards the calls.
    texture->mLog = log;
    return texture;
}

void TRecordingTexture::DrawSprite(const TDrawSpec& spec) {
    if (mLog)
        mLog->push_back(TCall{mId, spec});
}

}  // namespace spritetest
