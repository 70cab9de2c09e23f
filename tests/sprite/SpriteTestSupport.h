// Helpers of the sprite tests: an engine world (headless or with GL), hand-driven time, fixtures and a recording texture.
#pragma once
#include "core/Color.h"
#include "render/TDrawSpec.h"
#include "render/TTexture.h"
#include "sprite/TSprite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TPlatform;

namespace spritetest {

// The engine over a temporary resources folder: headless, or over SDL with a
// GL context (800 by 600) when gl is set and a display can be opened. Time is
// driven by hand (Now, Advance) from Start until Stop.
class World {
public:
    World() = default;
    ~World() { Stop(); }
    bool Start(bool gl);
    void Stop();
    bool HasGL() const { return mHasGL; }
    TPlatform* Platform() const { return mPlatform; }
    // The temporary resources folder (the working folder while started).
    std::string Dir() const { return mDir ? mDir->Path() : std::string(); }

private:
    zvtest::TempDir* mDir = nullptr;
    std::string mOldCwd;
    TPlatform* mPlatform = nullptr;
    bool mHasGL = false;
};

uint32_t Now();
void SetNow(uint32_t ms);
// Moves time on one millisecond at a time, running the platform task list
// after each, as a busy frame loop would.
void Advance(uint32_t ms);
void RunTasks();

// Registers bytes as an engine memory file for the rest of the run.
void AddFile(const std::string& name, const std::string& bytes);
// A PNG sheet whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
std::string SheetPng(int w, int h, uint32_t (*colour)(int x, int y));

// Records every sprite draw with the composed spec; sized like a w by h image.
class TRecordingTexture : public TTexture {
public:
    struct TCall {
        int mId;
        TDrawSpec mSpec;
    };
    static boost::shared_ptr<TRecordingTexture> Make(int id, unsigned w, unsigned h, std::vector<TCall>* log);
    using TTexture::DrawSprite;
    void DrawSprite(const TDrawSpec& spec) override;
    unsigned int GetWidth() override { return mW; }
    unsigned int GetHeight() override { return mH; }

private:
    TRecordingTexture() = default;
    int mId = 0;
    unsigned mW = 0;
    unsigned mH = 0;
    std::vector<TCall>* mLog = nullptr;
};

// Captures what WriteDbg writes to standard error while it lives.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStderr(); }
    ~LogCapture()
    {
        if (!mTaken)
            testing::internal::GetCapturedStderr();
    }
    std::string Take()
    {
        mTaken = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool mTaken = false;
};

}  // namespace spritetest
