// TTask: the unit of work that a task list calls once per pass.
#include "tasks/TTask.h"

TTask::~TTask() = default;

bool TTask::Ready(ETaskContext) {
    return true;
}

int32_t TTask::TimeUntilDue() const {
    return 0;
}
