// Metric: one line of the local usage-metrics log, built argument by argument and appended to "user:metrics.txt".
#pragma once
#include "core/str.h"

#include <cstdint>
#include <ctime>

// A line reads: the quoted event name, ", ", the local timestamp
// ("03/07/2007 03:04:05 PM"), then ", " and each argument. The file is only
// ever appended to; the program never reads it back or sends it anywhere.
// Every writer tests IsStoring() before it builds a line or changes a counter
// that a line reports. Main thread only.
class Metric {
public:
    enum EEventType : int32_t {
        kSessionData = 0,
        kLevelCompleteAdventure = 1,
        kSpeedRoundAdventure = 2,
        kPatternCreator = 3,
        kPatternLibrary = 4,
        kProgress15 = 5,
        kProgress30 = 6,
        kProgress40 = 7,
        kProgress59 = 8,
    };

    static const str METRIC_FILE;

    // The configuration flag "store_metrics".
    static bool IsStoring();

    // The local time now, broken down; null puts back the system's clock.
    typedef std::tm (*TClockSource)();
    static void SetClockSource(TClockSource source);

    // The quoted event name and the timestamp.
    explicit Metric(EEventType type);

    // The lines of the layout editor's and the layout market's actions, one
    // flag per action: the editor's 0 (1, 0) and 1 (0, 1); the market's 0
    // (0, 1, 0, 0), 1 (0, 0, 1, 0) and 2 (0, 0, 0, 1). Any other action gives
    // the line without arguments. Counters stay the caller's.
    static Metric ForEditorAction(int action);
    static Metric ForMarketAction(int action);

    // Text goes in double quotes with any double quote in it doubled, so the
    // line keeps its comma-separated form whatever a name holds.
    void AddArgument(str text);
    void AddArgument(const char* text) { AddArgument(str(text)); }
    void AddArgument(unsigned int value);
    void AddArgument(int32_t value);
    // 0 or 1.
    void AddArgument(bool value);
    // The configuration value "version", unquoted.
    void AddVersion();
    void AddTimestamp();

    // The event's name; "" for a value outside the table.
    str GetEventType() const;
    EEventType GetType() const { return mType; }
    str GetText() const { return mText; }

    // Appends the line, ended by "\n", to METRIC_FILE in one write. Nothing
    // while IsStoring() is false; a file that cannot be opened loses the line
    // without a word.
    void WriteMetric();
    // Removes a leading "," or " "; true when it removed one.
    bool TrimFront();

private:
    EEventType mType;
    str mText;
};
