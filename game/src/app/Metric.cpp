// Metric: the line's pieces, the local timestamp and the one appending write.
#include "app/Metric.h"

#include "files/TFile.h"
#include "platform/TPlatform.h"

#include <cstring>

namespace {

// Builds a comma-separated line in memory and appends it to a file. The constructor puts the event
// name and the time in front, and each later piece brings its own ", " along, so the text starts
// with a separator until WriteMetric trims it. The time comes from one replaceable clock shared by
// all lines. These names are indexed by EEventType and must keep the enum's order.
const char* const kEventNames[] = {
    "SessionData", "LevelCompleteAdventure", "SpeedRoundAdventure", "PatternCreator", "PatternLibrary",
    "Progress-15", "Progress-30", "Progress-40", "Progress-59",
};
const int kEventCount = int(sizeof kEventNames / sizeof kEventNames[0]);

std::tm SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return local;
}

Metric::TClockSource sClock = &SystemLocalTime;

}  // namespace

const str Metric::METRIC_FILE("user:metrics.txt");

bool Metric::IsStoring() {
    return TPlatform::IsEnabled(str("store_metrics"));
}

void Metric::SetClockSource(TClockSource source) {
    sClock = source ? source : &SystemLocalTime;
}

Metric::Metric(EEventType type) : mType(type) {
    AddArgument(GetEventType());
    AddTimestamp();
}

Metric Metric::ForEditorAction(int action) {
    Metric line(kPatternCreator);
    if (action == 0 || action == 1) {
        // The comparison is a bool, so this picks the overload that prints 1 or 0, not the integer
        // one.
        line.AddArgument(action == 0);
        line.AddArgument(action == 1);
    }
    return line;
}

Metric Metric::ForMarketAction(int action) {
    Metric line(kPatternLibrary);
    if (action >= 0 && action <= 2) {
        // The first flag belongs to no action the market has.
        line.AddArgument(false);
        for (int flag = 0; flag < 3; ++flag)
            line.AddArgument(flag == action);
    }
    return line;
}

void Metric::AddArgument(str text) {
    // Appended piece by piece: a name can be longer than one formatted text.
    mText += str(", \"");
    const char* t = text.c_str();
    while (const char* quote = std::strchr(t, '"')) {
        // The + 1 copies the quote itself and the next line adds its twin, so a"b is stored as
        // "a""b".
        mText.append(t, static_cast<unsigned long>(quote - t + 1));
        mText += str("\"");
        t = quote + 1;
    }
    mText += str(t);
    mText += str("\"");
}

void Metric::AddArgument(unsigned int value) {
    mText += str::getFormatted(", %u", value);
}

void Metric::AddArgument(int32_t value) {
    mText += str::getFormatted(", %d", value);
}

void Metric::AddArgument(bool value) {
    mText += str(value ? ", 1" : ", 0");
}

void Metric::AddVersion() {
    mText += str(", ");
    mText += TPlatform::GetConfig(str(TPlatform::kGameVersion));
}

void Metric::AddTimestamp() {
    std::tm now = sClock();
    // Hours up to 12 stay as they are and later ones lose 12: 12 gives 12 PM, 15 gives 03 PM.
    int hour = now.tm_hour < 13 ? now.tm_hour : now.tm_hour - 12;
    mText += str::getFormatted(", %02d/%02d/%04d %02d:%02d:%02d %s", now.tm_mon + 1, now.tm_mday,
                               now.tm_year + 1900, hour, now.tm_min, now.tm_sec, now.tm_hour < 12 ? "AM" : "PM");
}

str Metric::GetEventType() const {
    // Guards the array index, since an enum variable can hold a number outside the named values.
    if (mType < 0 || mType >= kEventCount)
        return str("");
    return str(kEventNames[mType]);
}

// Changes the text in place, trimming its front and adding the newline, so call it once, after the
// last argument.
void Metric::WriteMetric() {
    if (!IsStoring())
        return;
    // Takes off the first piece's ", " in two rounds and stops at the quote that opens the event
    // name.
    while (TrimFront()) {
    }
    mText += str("\n");
    TFile file;
    if (!file.Open(METRIC_FILE, kFileAppendText))
        return;
    file.Write(mText.c_str(), static_cast<unsigned long>(mText.length()));
}

bool Metric::TrimFront() {
    char first = mText[0];
    if (first != ',' && first != ' ')
        return false;
    mText.erase(0, 1);
    return true;
}
