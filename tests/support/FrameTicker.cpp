// FrameTicker: a platform task due every 16 ms, adopted for the ticker's life.
#include "FrameTicker.h"

#include "platform/TPlatform.h"
#include "tasks/TAnimTask.h"

namespace zvtest {

namespace {

class Tick : public TAnimTask {
public:
    Tick() : TAnimTask(nullptr) { SetDelay(16, true, true, false); }
    bool Animate() override { return true; }
};

}  // namespace

FrameTicker::FrameTicker() : mTask(new Tick) {
    TPlatform::GetInstance()->AdoptTask(mTask);
}

FrameTicker::~FrameTicker() {
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OrphanTask(mTask);
    delete mTask;
}

}  // namespace zvtest
