// The start-up step recorder: one function pointer, null in normal runs.
#include "platform/StartupTrace.h"

namespace {
TStartupRecorder sRecorder = nullptr;
}

void ZvSetStartupRecorder(TStartupRecorder recorder) {
    sRecorder = recorder;
}

void ZvStartupStep(const char* step) {
    if (sRecorder)
        sRecorder(step);
}
