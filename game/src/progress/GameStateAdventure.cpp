// GameState: the course of the adventure: the next level, the locations' progress, due stories, tutorials and tips.
#include "progress/GameState.h"

#include "platform/TPlatform.h"
#include "progress/Blurb.h"
#include "progress/DisplayCase.h"
#include "progress/Level.h"
#include "progress/RandomSeed.h"
#include "progress/StoryPoint.h"
#include "progress/Tutorial.h"
#include "screens/TCityMap.h"
#include "strings/TStringTable.h"

namespace {

// The last story win that brings a speed round after it.
const int kLastSpeedRoundDay = 48;
// With every day won, replays come from the last ten.
const int kReplayedDays = 10;

template <int N>
bool Holds(const int32_t (&ids)[N], int id) {
    for (int32_t entry : ids) {
        if (entry == id)
            return true;
    }
    return false;
}

// Free entries hold -1, so an id already there (or -1 itself) is not
// written again, and a full list takes nothing more.
template <int N>
void Record(int32_t (&ids)[N], int id) {
    if (Holds(ids, id))
        return;
    for (int32_t& entry : ids) {
        if (entry == -1) {
            entry = id;
            return;
        }
    }
}

// Entry 0 the newest; the last one drops out.
template <int N>
void PushFront(int32_t (&ids)[N], int id) {
    for (int i = N - 1; i > 0; --i)
        ids[i] = ids[i - 1];
    ids[0] = id;
}

bool Complete(int row, const int32_t* wins) {
    return wins[row] >= GameState::mLocations[row]->winsRequired;
}

}  // namespace

// Levels.

int GameState::GetLevelNumber(const str& path) {
    for (int i = 0; i < kNumLevels; ++i) {
        if (mLevels[i] && mLevels[i]->mPath == path)
            return i;
    }
    return -1;
}

bool GameState::LevelExists(const str& path) {
    return GetLevelNumber(path) != -1;
}

void GameState::SaveAsBeaten(const str& path) {
    int row = GetLevelNumber(path);
    // Once all fifty days are won the replays are not recorded: the list
    // has no room and the count stays at the whole adventure.
    if (row == -1 || mNumberBeaten < 0 || mNumberBeaten >= kNumLevelsBeaten)
        return;
    mLevelsBeaten[mNumberBeaten] = row;
    ++mNumberBeaten;
}

void GameState::IncrementSpeedLevelsPlayed() {
    ++mSpeedLevelsPlayed;
}

Level* GameState::GetLevel() const {
    if (!mTutorialSeen)
        return mTutorialLevel;
    if (IsNextLevelSpeedRound())
        return mSpeedLevels[mSpeedLevelsPlayed];
    int n = mNumberBeaten < 0 ? 0 : mNumberBeaten;
    if (n < kNumLevels)
        return mLevels[n];
    TRandom random = RandomSeed::Fresh();
    return mLevels[kNumLevels - kReplayedDays + int(random.Rand32() % kReplayedDays)];
}

bool GameState::IsNextLevelSpeedRound() const {
    // The tutorial level comes first whatever the counts.
    if (!mTutorialSeen)
        return false;
    // After the third win and every third after it, while the rounds played
    // keep pace (so the round is played once); s stays within the 16 rounds
    // that come by day 48.
    int n = mNumberBeaten, s = mSpeedLevelsPlayed;
    return n >= 3 && n <= kLastSpeedRoundDay && n == 3 * s + 3;
}

// Locations.

void GameState::AddWinToLocation(int location) {
    for (int i = 0; i < kNumLocations; ++i) {
        if (mLocations[i]->location == location)
            ++mLocationWins[i];
    }
}

bool GameState::CanAccessLocation(int location) const {
    for (int i = 0; i < kNumLocations; ++i) {
        if (mLocations[i]->unlocks == location && Complete(i, mLocationWins))
            return true;
    }
    return false;
}

int GameState::GetMinimumLevelReq(int location) {
    // Past the last row the sum is all 50 wins: the end auction's and any
    // unknown location's.
    int wins = 0;
    for (int i = 0; i < kNumLocations && mLocations[i]->location != location; ++i)
        wins += mLocations[i]->winsRequired;
    return wins;
}

int GameState::GetDaysForNextLocation() const {
    for (int i = 0; i < kLocationEndAuction; ++i) {
        if (!Complete(i, mLocationWins))
            return mLocations[i]->winsRequired - mLocationWins[i];
    }
    return 0;
}

str GameState::GetNameOfCurrentLocation() const {
    for (int i = 0; i < kNumLocations; ++i) {
        if (Complete(i, mLocationWins))
            continue;
        TPlatform* platform = TPlatform::GetInstance();
        TStringTable* table = platform ? platform->GetStringTable() : nullptr;
        return table ? table->GetString(TCityMap::GetLocationName(mLocations[i]->location) + "_friendly") : str();
    }
    return str();
}

// Stories.

StoryPoint* GameState::GetStoryPoint() const {
    for (StoryPoint* story : mStoryPoints) {
        if (!story || Holds(mSeenStoryPoints, story->mId))
            continue;
        if (story->mType == kStoryLocationUnlock && CanAccessLocation(story->mLocation)) {
            // The attic's story tells of the first piece found there.
            if (story->mLocation == kLocationGrammasAttic &&
                (!mDisplayCase || mDisplayCase->GetSizeOfCollection() < 1))
                return nullptr;
            return story;
        }
        if (story->mType == kStoryDay && story->mDay == mNumberBeaten + 1)
            return story;
    }
    return nullptr;
}

void GameState::SaveStoryPointAsSeen(int id) {
    // An id of no story would take a free entry a real story needs.
    if (id >= 0 && id < kNumStoryPoints)
        Record(mSeenStoryPoints, id);
}

// Tutorials.

int GameState::GetTutorialID(const str& key) {
    for (const Tutorial* tutorial : mTutorials) {
        if (tutorial && tutorial->mKey == key)
            return tutorial->mId;
    }
    return -1;
}

Tutorial* GameState::GetTutorial(int id) const {
    if (id < 0 || id >= kNumTutorials || Holds(mSeenTutorials, id))
        return nullptr;
    return mTutorials[id];
}

bool GameState::HasSeenTutorial(const str& key) const {
    // -1 also marks the free entries.
    int id = GetTutorialID(key);
    return id != -1 && Holds(mSeenTutorials, id);
}

void GameState::SaveTutorialAsSeen(int id) {
    // There is one entry per tutorial, so a stray id would keep a real one
    // from ever being recorded.
    if (id >= 0 && id < kNumTutorials)
        Record(mSeenTutorials, id);
}

// Tips.

Blurb* GameState::GetBlurb() const {
    bool available = false;
    for (const Blurb* blurb : mBlurbs)
        available = available || (blurb && !Holds(mRecentBlurbs, blurb->mId));
    if (!available)
        return nullptr;
    TRandom random = RandomSeed::Fresh();
    for (;;) {
        Blurb* blurb = mBlurbs[random.Rand32() % kNumBlurbs];
        if (blurb && !Holds(mRecentBlurbs, blurb->mId))
            return blurb;
    }
}

void GameState::PushBlurb(int id) {
    PushFront(mRecentBlurbs, id);
}
