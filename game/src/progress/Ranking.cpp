// Ranking: ids and texts of the collector's titles.
#include "progress/Ranking.h"

#include "platform/TPlatform.h"
#include "strings/TStringTable.h"

// Gives each ranking the next id from a shared counter and looks its texts up by key at every
// call, so nothing is cached here.
int Ranking::mNumberOfRankings = -1;

namespace {

str Text(const str& key) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table && key.length() > 0 ? table->GetString(key) : str();
}

}  // namespace

Ranking::Ranking(str nameKey, str bodyKey, int minimumValue)
    : mNameKey(nameKey), mBodyKey(bodyKey), mMinimumValue(minimumValue) {
    // The first ranking finds -1, so it takes id 0 and leaves 1 for the next.
    if (mNumberOfRankings < 0)
        mNumberOfRankings = 0;
    mId = mNumberOfRankings++;
}

str Ranking::GetName() const {
    return Text(mNameKey);
}

str Ranking::GetBody() const {
    return Text(mBodyKey);
}
