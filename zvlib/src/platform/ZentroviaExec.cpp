// ZentroviaExec: the engine entry: start-up in order, the game's start function, shut-down in order.
#include "platform/ZentroviaExec.h"

#include "platform/StartupTrace.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "render/TRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The game's start function runs once, with the facade and the command line;
// on return the host is told to quit (here: the entry simply goes on).
void MainEventLoop(TPlatformData* data) {
    ZvStartupStep("start function: begin");
    data->mStartFunction(TPlatform::GetInstance(), data->mCommandLine.c_str());
    ZvStartupStep("start function: end");
}

int Run(int argc, char** argv, TGameStart start, bool flag, TPlatformData** dataOut, TPlatform** platformOut) {
    ZvStartupStep("entry: begin");
    TPlatformData::EHostKind kind =
        getenv("STAGECRAFT_HEADLESS") ? TPlatformData::kHostHeadless : TPlatformData::kHostSdl;
    TPlatformData* data = new TPlatformData(argc, argv, flag, kind);
    *dataOut = data;
    if (!data->IsHostReady()) {
        fprintf(stderr, "The display cannot be opened: %s\n", data->HostError());
        return 1;
    }
    TPlatform* platform = new TPlatform(data);
    *platformOut = platform;

    ZvStartupStep("entry: create TRenderer");
    TRenderer::GetInstance();
    data->mStartFunction = start;
    data->mCommandLine = ZvBuildCommandLine(argc, argv);
    str code;
    if (ZvFindCheatCode(argc, argv, &code))
        TPlatform::SetConfig(str("cheatcode"), code);
    // The display back end's RebuildDisplay runs here once it exists.
    data->HideSystemCursorInContent();
    // No menu bar, application handlers or one-shot timer on this host: the
    // pump translates every host event, and the start function runs directly.
    platform->CreateApplicationWindow();
    platform->InitSound();
    if (start)
        MainEventLoop(data);

    ZvStartupStep("entry: delete TPlatform");
    *platformOut = nullptr;
    *dataOut = nullptr;
    delete platform;
    ZvStartupStep("entry: end");
    return 0;
}

}  // namespace

str ZvBuildCommandLine(int argc, char** argv) {
    str line;
    for (int i = 0; i < argc; ++i) {
        if (argv[i])
            line += str(argv[i]);
        line += str(" ");
    }
    return line;
}

bool ZvFindCheatCode(int argc, char** argv, str* code) {
    static const char kCheat[] = "--cheat";
    const size_t kSkip = sizeof(kCheat);  // the option and one separator character
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const char* match = argv[i] ? strstr(argv[i], kCheat) : nullptr;
        if (!match)
            continue;
        found = true;
        // Nothing is read past the argument's end.
        size_t rest = strlen(match);
        *code = rest > kSkip ? str(match + kSkip) : str();
    }
    return found;
}

int ZentroviaExec(int argc, char** argv, TGameStart start, bool flag) {
    TPlatformData* data = nullptr;
    TPlatform* platform = nullptr;
    int status = 0;
    try {
        status = Run(argc, argv, start, flag, &data, &platform);
    } catch (...) {
        fputs("Unhandled exception\n", stderr);
        fflush(stderr);
        status = 1;
    }
    // Whatever stopped start-up or the game still gets an orderly shut-down.
    try {
        if (platform)
            delete platform;
        else
            delete data;
    } catch (...) {
        fputs("Unhandled exception\n", stderr);
        status = 1;
    }
    return status;
}
