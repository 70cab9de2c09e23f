// TSessionMetrics: the usage metrics of a whole session: play-time milestones while the game runs, the summary line and the total play time at the end.
#pragma once
#include "app/Metric.h"

#include <cstdint>
#include <functional>

// Owned by Main for the run. Lines are built only while Metric::IsStoring();
// the stored total is read whatever the flag says. Per-player values are
// those of the profile in the global preference "curuser". Needs the
// settings object from Start to Finish. Main thread only.
class TSessionMetrics {
public:
    // Receives each finished line; the default appends it to the file.
    typedef std::function<void(Metric&)> TWriter;

    // The milestones of total play time, in seconds, with their events.
    static const int kMilestoneCount = 4;
    static const int kMilestoneSeconds[kMilestoneCount];
    static const Metric::EEventType kMilestoneEvents[kMilestoneCount];

    explicit TSessionMetrics(TWriter writer = TWriter());
    ~TSessionMetrics();
    TSessionMetrics(const TSessionMetrics&) = delete;
    TSessionMetrics& operator=(const TSessionMetrics&) = delete;

    // Reads "metric_totaltime" (seconds of all earlier sessions); the
    // milestones it has reached count as passed. A platform task wakes the
    // resting event pump when the next one falls due, so its line is not
    // left waiting for the player's next input.
    void Start();
    // One pass of the event loop: the first milestone not yet passed that
    // the running total (stored total + the platform timer's whole seconds)
    // has reached writes its progress line; at most one line a pass.
    void Pass();
    // After the loop: the summary line, then "metric_totaltime" set to the
    // stored total plus this session's seconds, and the preference file
    // written. The wake-up task goes.
    void Finish();

    // Milliseconds of the platform timer until the next milestone falls
    // due, 0 when it is due now, -1 while none can (all passed, or metrics
    // off).
    int32_t TimeUntilNextMilestone() const;

    // The lines as they are written, for the given milestone event.
    Metric ProgressLine(Metric::EEventType type) const;
    Metric SummaryLine() const;

    int32_t StoredTotal() const { return mStoredTotal; }

private:
    class TAlarm;

    int64_t RunningTotal() const;
    void StopAlarm();
    void Write(Metric& line);

    TWriter mWriter;
    int32_t mStoredTotal = 0;
    bool mPassed[kMilestoneCount] = {};
    TAlarm* mAlarm = nullptr;  // owned by the platform's task list while adopted
};
