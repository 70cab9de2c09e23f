// TSessionMetrics: milestone bookkeeping over the platform timer, and the fields of the progress and summary lines.
#include "app/TSessionMetrics.h"

#include "app/TSettings.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "progress/Ranking.h"
#include "tasks/TTask.h"

#include <limits>

// Tracks play time across sessions and writes a metrics line as the total reaches each of these
// marks, then a summary at the end. Start loads the stored total and ticks off marks already
// behind it, Pass writes at most one newly reached mark, and Finish writes the summary and stores
// the new total. A task in the platform's list reports the wait until the next mark, working from
// the same total and flags. The marks must ascend, and each pairs by index with the event in the
// next table.
const int TSessionMetrics::kMilestoneSeconds[kMilestoneCount] = {900, 1800, 2700, 3540};
const Metric::EEventType TSessionMetrics::kMilestoneEvents[kMilestoneCount] = {
    Metric::kProgress15, Metric::kProgress30, Metric::kProgress40, Metric::kProgress59};

namespace {

const int kGlobal = -1;
const char* const kTotalTimeKey = "metric_totaltime";

// Null while the settings do not exist, so callers need a fallback.
TPrefs* Prefs() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mPrefs : nullptr;
}

uint32_t SessionMilliseconds() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->Timer() : 0;
}

// A per-player counter of the profile in "curuser" (the global set while
// that is -1, as every per-player writer does).
int32_t Counter(const char* key) {
    TPrefs* prefs = Prefs();
    if (!prefs)
        return 0;
    int user = prefs->GetInt(str("curuser"), kGlobal, kGlobal);
    return prefs->GetInt(str(key), 0, user);
}

// Times are counted in milliseconds and reported in whole seconds.
int32_t Seconds(const char* key) {
    // Integer division drops the remainder: 1999 ms is reported as 1 second.
    return Counter(key) / 1000;
}

}  // namespace

// Does nothing itself: its due time alone wakes the event pump, and the
// loop's next pass writes the line.
class TSessionMetrics::TAlarm : public TTask {
public:
    // Keeps a bare pointer to the owner, so the task must leave the platform's list before the
    // owner is destroyed.
    explicit TAlarm(const TSessionMetrics* owner) : mOwner(owner) {}
    bool Ready(ETaskContext context) override { return context == kLogicPass && TimeUntilDue() == 0; }
    int32_t TimeUntilDue() const override {
        // A negative wait means no milestone is pending or metrics are off, which becomes kNotDue
        // so that the task is not seen as due at once.
        int32_t due = mOwner->TimeUntilNextMilestone();
        return due < 0 ? kNotDue : due;
    }
    bool DoTask() override { return true; }

private:
    const TSessionMetrics* mOwner;
};

TSessionMetrics::TSessionMetrics(TWriter writer) : mWriter(std::move(writer)) {
    // An empty writer would fail when called, so the default one, which appends to the metrics
    // file, takes its place.
    if (!mWriter)
        mWriter = [](Metric& line) { line.WriteMetric(); };
}

TSessionMetrics::~TSessionMetrics() {
    // Needed even when Finish never ran, because the task points at this object. After Finish it
    // does nothing.
    StopAlarm();
}

void TSessionMetrics::Start() {
    TPrefs* prefs = Prefs();
    mStoredTotal = prefs ? prefs->GetInt(str(kTotalTimeKey), 0, kGlobal) : 0;
    // Reaching a higher milestone implies the lower ones.
    for (int i = 0; i < kMilestoneCount; ++i)
        mPassed[i] = mStoredTotal > kMilestoneSeconds[i] - 1;
    TPlatform* platform = TPlatform::GetInstance();
    // The mAlarm test keeps a repeated Start from adding a second task.
    if (platform && !mAlarm) {
        mAlarm = new TAlarm(this);
        platform->AdoptTask(mAlarm);
    }
}

void TSessionMetrics::Pass() {
    // Milestones are passed in ascending order, so the last flag alone tells that none is left.
    if (mPassed[kMilestoneCount - 1] || !Metric::IsStoring())
        return;
    int64_t total = RunningTotal();
    for (int i = 0; i < kMilestoneCount; ++i) {
        if (mPassed[i])
            continue;
        // On whole seconds this means "at least the mark": 900 > 899 passes, 899 does not. With
        // 800 stored, the first mark is reached 100 seconds into the session.
        if (total > kMilestoneSeconds[i] - 1) {
            mPassed[i] = true;
            Metric line = ProgressLine(kMilestoneEvents[i]);
            Write(line);
        }
        // Leaves after the first open milestone, reached or not. If the total jumps from 800 to
        // 2000, this pass writes the 900 line and the next pass the 1800 line.
        return;
    }
}

void TSessionMetrics::Finish() {
    // Comes before the storing test so that the task is removed even when metrics are off.
    StopAlarm();
    if (!Metric::IsStoring())
        return;
    Metric summary = SummaryLine();
    Write(summary);
    if (TPrefs* prefs = Prefs()) {
        int64_t total = RunningTotal();
        // The total is 64-bit but the preference holds 32 bits; without the cap the cast below
        // could turn it negative.
        if (total > std::numeric_limits<int32_t>::max())
            total = std::numeric_limits<int32_t>::max();
        // Stored as the total at Start plus this session, not added to the stored value, so a
        // repeated Finish does not count the session twice.
        prefs->SetInt(str(kTotalTimeKey), int32_t(total), kGlobal, true);
    }
}

Metric TSessionMetrics::ProgressLine(Metric::EEventType type) const {
    // Without a profile's progress the record is an empty one's.
    int32_t levelsBeaten = 0;
    str rankingName;
    int32_t collectionValue = 0;
    int32_t slotsBought = 0;
    TSettings* settings = TSettings::GetInstance();
    if (GameState* progress = settings ? settings->mGameState : nullptr) {
        levelsBeaten = progress->mNumberBeaten;
        rankingName = GameState::GetRanking(progress->mCurrentRanking)->GetName();
        collectionValue = progress->GetCollectionValue();
        slotsBought = progress->mSlotsPurchased - GameState::kFirstSlotsOwned;
    }

    // The arguments carry no labels, so their order is all that tells a reader of the log which
    // value is which.
    Metric line(type);
    line.AddArgument(levelsBeaten);
    line.AddArgument(Seconds("metric_adventure_playtime"));
    line.AddArgument(Seconds("metric_classic_playtime"));
    line.AddArgument(rankingName);
    line.AddArgument(collectionValue);
    line.AddArgument(Counter("metric_appraisalsbought"));
    line.AddArgument(slotsBought);
    line.AddArgument(Counter("metric_patternscreated"));
    line.AddArgument(Counter("metric_patternsshared"));
    line.AddArgument(Counter("metric_patternsdownloaded"));
    line.AddArgument(Counter("metric_patternsplayed"));
    return line;
}

Metric TSessionMetrics::SummaryLine() const {
    TSettings* settings = TSettings::GetInstance();
    Metric line(Metric::kSessionData);
    line.AddVersion();
    // This field stays in milliseconds, while the other times in the line are whole seconds.
    line.AddArgument(static_cast<unsigned int>(SessionMilliseconds()));
    line.AddArgument(Seconds("metric_adventure_sessiontime"));
    line.AddArgument(Seconds("metric_classic_sessiontime"));
    // Without settings the && yields false, so the flag prints as 0 and the line keeps its number
    // of fields.
    line.AddArgument(settings && settings->mSfxMuted);
    line.AddArgument(settings && settings->mMusicMuted);
    line.AddArgument(settings && settings->mTutorialsOn);
    line.AddArgument(settings && settings->IsFullScreen());
    line.AddArgument(Seconds("metric_help_sessiontime"));
    line.AddArgument(Seconds("metric_menu_sessiontime"));
    return line;
}

int32_t TSessionMetrics::TimeUntilNextMilestone() const {
    if (!Metric::IsStoring())
        return -1;
    for (int i = 0; i < kMilestoneCount; ++i) {
        if (mPassed[i])
            continue;
        // Reached once the timer's whole seconds make up the difference.
        int64_t dueMs = (int64_t(kMilestoneSeconds[i]) - mStoredTotal) * 1000;
        // With 800 stored and the 900 mark open, dueMs is 100000; at 40000 on the timer, 60000 ms
        // remain.
        int64_t wait = dueMs - int64_t(SessionMilliseconds());
        // The mark is reached but its line is not yet written; 0 makes the task due now.
        if (wait <= 0)
            return 0;
        return wait > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(wait);
    }
    return -1;
}

void TSessionMetrics::StopAlarm() {
    if (!mAlarm)
        return;
    // A list that no longer holds it has deleted it already.
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && platform->OrphanTask(mAlarm))
        delete mAlarm;
    // Clearing the pointer makes a second call return early instead of deleting the task again.
    mAlarm = nullptr;
}

int64_t TSessionMetrics::RunningTotal() const {
    // Widened to 64 bits before adding, so a stored total near the 32-bit limit cannot overflow.
    // The timer is cut to whole seconds first: 99999 ms adds 99.
    return int64_t(mStoredTotal) + SessionMilliseconds() / 1000;
}

void TSessionMetrics::Write(Metric& line) {
    mWriter(line);
}
