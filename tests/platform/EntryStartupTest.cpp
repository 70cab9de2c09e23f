// The engine entry end to end on the headless host: order of start-up and shut-down, settings, developer code.
#include "HeadlessWorld.h"

#include "core/TConfig.h"
#include "crypto/TEncrypt.h"
#include "host/THeadlessHost.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "platform/ZentroviaExec.h"
#include "render/TRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using zvtest::HeadlessWorld;
using zvtest::RecordedSteps;

namespace {

// Arrays rather than string literals, because argv needs pointers to writable characters.
char kProg[] = "prog";
char kArgA[] = "a";

// What the start function saw, for the assertions after the engine is gone.
struct Seen {
    bool called = false;
    bool hadWindowManager = false;
    bool hadSoundManager = false;
    std::string commandLine;
    std::string cheatMode;
    std::string computerId;
    std::string gameName;
    std::string version;
    std::string hiscoreLocal;
    std::string twice;
    std::vector<std::string> reserved;
    int frames = 0;
    bool quit = false;
};
// The entry takes a plain function pointer without user data, so the start functions hand their
// findings to the tests through this variable. A test that reads it assigns a fresh Seen before
// running the entry, or it could pass on the results of an earlier run.
Seen sSeen;

// The window and sound managers are asked for here because they are gone once the entry returns.
// The command line is copied into a std::string, so it does not depend on how long the argument
// lives.
void RecordingStart(TPlatform* platform, const char* commandLine) {
    zvtest::RecordedSteps().push_back("game: start");
    sSeen.called = true;
    sSeen.commandLine = commandLine;
    sSeen.hadWindowManager = platform->GetWindowManager() != nullptr;
    sSeen.hadSoundManager = platform->GetSoundManager() != nullptr;
}

TEST(EntryStartup, StartAndShutDownRunInOrder) {
    HeadlessWorld world;
    sSeen = Seen();
    char* argv[] = {kProg, kArgA, nullptr};
    // Recording starts after the world is built, so the list holds the steps of this one run.
    zvtest::StartRecording();
    int status = ZentroviaExec(2, argv, &RecordingStart, false);
    zvtest::StopRecording();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sSeen.called);
    EXPECT_EQ(sSeen.commandLine, "prog a ");
    EXPECT_TRUE(sSeen.hadWindowManager);
    EXPECT_TRUE(sSeen.hadSoundManager);

    // The whole list is compared, so a step added, dropped or moved in the engine must be changed
    // here too. Some of the order matters to later steps: settings are read before the second
    // resource scan, and string tables are filled after it although their object was created
    // earlier. On the way down, the renderer shuts down before the host destroys the context and
    // window.
    const std::vector<std::string> expected = {
        "entry: begin",
        "host: begin",
        "host: first resource scan",
        "host: create TWindowManager",
        "host: create TAssetManager",
        "host: create TStringTable",
        "host: start timer",
        "host: find folders",
        "host: end",
        "facade: begin",
        "facade: create TWindowScript",
        "facade: settings",
        "facade: second resource scan",
        "facade: string tables",
        "facade: end",
        "entry: create TRenderer",
        "create TSoundManager",
        "start function: begin",
        "game: start",
        "start function: end",
        "entry: delete TPlatform",
        "facade down: delete TWindowManager",
        "facade down: destroy platform tasks",
        "facade down: delete TSoundManager",
        "facade down: delete TZvMiniVecDraw",
        "facade down: renderer shut-down",
        "facade down: delete TStringTable",
        "facade down: delete TAssetManager",
        "facade down: delete host layer",
        "host down: begin",
        "host down: destroy context and window",
        "host down: end",
        "facade down: file system shut-down",
        "entry: end",
    };
    EXPECT_EQ(RecordedSteps(), expected);
    // Nothing may remain of the run: other tests in this process start the engine again and expect
    // no platform object and an empty map.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_TRUE(TConfig::mConfigMap.empty());
}

// Values are read while the engine runs, since the configuration map is empty once the entry has
// returned.
void SettingsStart(TPlatform*, const char*) {
    sSeen.cheatMode = TPlatform::GetConfig(str("cheatmode")).c_str();
    sSeen.computerId = TPlatform::GetConfig(str(TPlatform::kComputerId)).c_str();
    sSeen.gameName = TPlatform::GetConfig(str(TPlatform::kGameName)).c_str();
    sSeen.version = TPlatform::GetConfig(str(TPlatform::kGameVersion)).c_str();
    sSeen.hiscoreLocal = TPlatform::GetConfig(str(TPlatform::kHiscoreLocalOnly)).c_str();
    sSeen.twice = TPlatform::GetConfig(str("twice")).c_str();
    sSeen.reserved.push_back(TPlatform::GetConfig(str("cheatcode")).c_str());
}

TEST(EntryStartup, SettingsFileCannotSetReservedKeys) {
    // Ordinary and reserved keys are mixed in one file, so the test shows that reserved ones are
    // skipped while reading goes on: "twice", which comes after them, still gets its last value.
    HeadlessWorld world(
        "<?xml version=\"1.0\"?>\n<settings>\n"
        "  <hiscorelocal>1</hiscorelocal>\n"
        "  <cheatmode>1</cheatmode>\n"
        "  <cheatcode>forged</cheatcode>\n"
        "  <computerid>someone-else</computerid>\n"
        "  <gamename>other</gamename>\n"
        "  <version>9.9</version>\n"
        "  <twice>first</twice>\n"
        "  <twice>second</twice>\n"
        "</settings>\n");
    sSeen = Seen();
    char* argv[] = {kProg, nullptr};
    EXPECT_EQ(ZentroviaExec(1, argv, &SettingsStart, false), 0);
    EXPECT_EQ(sSeen.hiscoreLocal, "1");
    EXPECT_EQ(sSeen.twice, "second");
    EXPECT_EQ(sSeen.cheatMode, "");
    // With at(), a start function that never ran makes the test fail by an exception instead of
    // reading past the end of an empty vector.
    EXPECT_EQ(sSeen.reserved.at(0), "");
    // The forged id has 12 characters and letters outside a to f, so it would fail both this check
    // and the next one.
    EXPECT_EQ(sSeen.computerId.size(), 16u);
    EXPECT_EQ(sSeen.computerId.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(sSeen.gameName, "tilefairjourney");
    EXPECT_NE(sSeen.version, "9.9");
    EXPECT_FALSE(sSeen.version.empty());
}

const char kKey[] = "QUJDREVGR0hJSktM";  // a test key, never the game's

void DeveloperStart(TPlatform*, const char*) {
    // As the game's settings object does: the key is set after "--cheat" was read.
    TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(kKey));
    sSeen.cheatMode = TPlatform::GetConfig(str(TPlatform::kCheatMode)).c_str();
}

// Carries the argument made in the first engine run to the second, since nothing in the
// configuration map lasts from one run to the next.
std::string sCheatArg;

// The code can only be made while an engine runs, because the computer id is read from its
// configuration. The test relies on the id being the same in the following run.
void ComputerIdStart(TPlatform*, const char*) {
    TEncrypt cipher{str(kKey)};
    sCheatArg = std::string("--cheat=") + cipher.EncryptStr(TPlatform::GetConfig(str(TPlatform::kComputerId))).c_str();
}

TEST(EntryStartup, DeveloperCodeIsCheckedWhenTheGameSetsTheKey) {
    HeadlessWorld world("<settings><encryptionkey>QUJDREVGR0hJSktM</encryptionkey></settings>");
    char* plain[] = {kProg, nullptr};
    // Without this run there is no valid argument to test, hence ASSERT rather than EXPECT.
    ASSERT_EQ(ZentroviaExec(1, plain, &ComputerIdStart, false), 0);

    // argv needs writable characters and a terminating zero, which a vector built from the
    // string's range does not include.
    std::vector<char> good(sCheatArg.begin(), sCheatArg.end());
    good.push_back(0);
    char* withCode[] = {kProg, good.data(), nullptr};
    sSeen = Seen();
    EXPECT_EQ(ZentroviaExec(2, withCode, &DeveloperStart, false), 0);
    EXPECT_EQ(sSeen.cheatMode, "1");

    // A code that does not match leaves the mode present with the value "0", unlike the last run
    // below, where the mode stays empty.
    char wrong[] = "--cheat=bm90IHRoZSBjb2Rl";
    char* withWrong[] = {kProg, wrong, nullptr};
    sSeen = Seen();
    EXPECT_EQ(ZentroviaExec(2, withWrong, &DeveloperStart, false), 0);
    EXPECT_EQ(sSeen.cheatMode, "0");

    sSeen = Seen();
    EXPECT_EQ(ZentroviaExec(1, plain, &DeveloperStart, false), 0);
    EXPECT_EQ(sSeen.cheatMode, "");  // no code: no developer mode at all
}

void ThrowingStart(TPlatform*, const char*) {
    throw std::runtime_error("boom");
}

// The exception must be caught by the entry itself; if it got through, the test would end at the
// call and the status would never be checked.
TEST(EntryStartup, EscapingExceptionIsReportedAndExitsNonZeroAfterShutDown) {
    HeadlessWorld world;
    char* argv[] = {kProg, nullptr};
    zvtest::StartRecording();
    testing::internal::CaptureStderr();
    int status = ZentroviaExec(1, argv, &ThrowingStart, false);
    std::string err = testing::internal::GetCapturedStderr();
    zvtest::StopRecording();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("Unhandled exception\n"), std::string::npos);
    // In a normal run "entry: end" follows this step. Here it is the last one, so the platform was
    // shut down completely although the start function did not return.
    EXPECT_EQ(RecordedSteps().back(), "facade down: file system shut-down");
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// Frames are counted until the third, which queues a window close that comes back later as a quit
// event. The comparison with 3 holds once, so the close is pushed a single time. The limit of 1000
// passes keeps a lost close request from hanging the test.
void PumpingStart(TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    THeadlessHost* host = platform->GetPlatformData()->Headless();
    THostEvent close;
    close.kind = THostEvent::kWindowClose;
    for (int pass = 0; pass < 1000; ++pass) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit) {
            sSeen.quit = true;
            break;
        }
        if (e.type == TEvent::kFrame && ++sSeen.frames == 3)
            host->Push(close);
    }
}

TEST(EntryStartup, StartFunctionPumpsFramesUntilTheCloseRequest) {
    HeadlessWorld world;
    sSeen = Seen();
    char* argv[] = {kProg, nullptr};
    EXPECT_EQ(ZentroviaExec(1, argv, &PumpingStart, false), 0);
    EXPECT_TRUE(sSeen.quit);
    // More frames may arrive between the push of the close request and the quit event, so the
    // count need not be exactly 3.
    EXPECT_GE(sSeen.frames, 3);
}

}  // namespace
