// GameState: the record's reset values, its preference keys, loading, saving and the location music.
#include "progress/GameState.h"

#include "prefs/TPrefs.h"
#include "progress/ClassicScoreList.h"
#include "progress/DisplayCase.h"
#include "progress/PrefWords.h"
#include "progress/RandomSeed.h"
#include "sound/TSound.h"

namespace {

// "curuser" is read from this set because it names the current profile and so cannot be kept
// inside one. The value equals the "no profile" value of mUserIndex, so key access tests
// mUserIndex >= 0 first: a -1 passed on would address the global set.
const int kGlobal = -1;
const int kMusicSoundType = 1001;

// PlayMusicForCurrentLocation uses one draw to index both this table and mLocationMusic, so handle
// i belongs to path i.
const char* const kLocationTracks[GameState::kNumLocationTracks] = {
    "audio/music/music_grandmasattic.ogg", "audio/music/music_yardsale.ogg",
    "audio/music/music_fleamarket.ogg",    "audio/music/music_antiquestore.ogg",
    "audio/music/music_estatesale.ogg",    "audio/music/music_texasauction.ogg",
    "audio/music/music_auctionhouse.ogg",
};

// Both bounds are allowed results: with 0 and 50, -5 gives 0, 50 stays and 73 gives 50.
int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// N is deduced from the array itself, so a changed array size needs no change here; a plain
// pointer does not compile.
template <int N>
void Fill(int32_t (&words)[N], int32_t value) {
    for (int32_t& word : words)
        word = value;
}

template <int N>
void Clear(Tile (&tiles)[N]) {
    for (Tile& tile : tiles)
        tile = Tile();
}

}  // namespace

// The case and score list pointers start as null, so the deletes during this first load do
// nothing. A null prefs is accepted: the index becomes -1 and the reset values stay.
GameState::GameState(TPrefs* prefs) : mPrefs(prefs) {
    LoadGameState();
}

// Defined here because the header only forward-declares the two deleted classes; delete needs
// their full types.
GameState::~GameState() {
    delete mDisplayCase;
    delete mClassicScores;
    for (boost::shared_ptr<TSound>& track : mLocationMusic)
        track.reset();
}

// Profile and whole record.

void GameState::LoadUserIndex() {
    // With three profiles, 0 to 2 are kept and a stored 3 becomes -1. Negative values are caught
    // before the cast to unsigned, and a null mPrefs before GetNumUsers is called.
    mUserIndex = mPrefs ? mPrefs->GetInt(str("curuser"), -1, kGlobal) : -1;
    // A stale or altered "curuser" must not make the saves create sets.
    if (mUserIndex < 0 || !mPrefs || unsigned(mUserIndex) >= mPrefs->GetNumUsers())
        mUserIndex = -1;
}

// The order matters: the reset comes first, so values that are not loaded do not carry over from
// the previous profile, then the index, which every read below uses. Nothing is saved on the way,
// so unsaved changes of the previous profile are lost.
void GameState::LoadGameState() {
    ResetWithoutSave();
    LoadUserIndex();
    LoadGameStarted();
    LoadGameEnded();
    LoadIntroSeen();
    LoadGallerySeen();
    LoadHasSeenTutorial();
    LoadNumberBeaten();
    LoadSpeedLevelsPlayed();
    LoadTotalScore();
    LoadLevelsBeaten();
    LoadJarvoTiles();
    LoadRecentBlurbs();
    LoadStoryPoints();
    LoadTutorials();
    LoadLocationWins();
    LoadCollectionSlots();
    LoadCollectionSlotsPurchased();
    LoadCurrentRanking();
    LoadHighestRankingAttained();
    LoadClassicScores();
    LoadNoShowList();
    LoadNoDownloadList();
    // A case is bound to the index it was made with, so it is replaced rather than reloaded.
    // Pointers to the old case are invalid from here on.
    delete mDisplayCase;
    mDisplayCase = new DisplayCase(mUserIndex, mPrefs, this);
}

// mUserIndex stays, so a Save after this overwrites the profile's stored progress with the reset
// values. A new field needs its reset here, or it carries over into the next profile loaded.
void GameState::ResetWithoutSave() {
    mGameStarted = false;
    mGameEnded = false;
    mIntroSeen = false;
    mGallerySeen = false;
    mTutorialSeen = false;
    mNumberBeaten = 0;
    mSpeedLevelsPlayed = 0;
    mTotalScore = 0;
    mSlotsPurchased = kFirstSlotsOwned;
    mCurrentRanking = -1;
    mHighestRanking = -1;
    Fill(mLevelsBeaten, -1);
    Clear(mJarvoTiles);
    Fill(mRecentBlurbs, -1);
    Fill(mSeenStoryPoints, -1);
    Fill(mSeenTutorials, -1);
    Fill(mLocationWins, 0);
    Clear(mCollectionSlots);
    ResetClassicScores();
    mNoShowList = str();
    mNoDownloadList = str();
    // The case does not exist yet during the constructor's first load. Later this empties the old
    // case just before LoadGameState replaces it.
    if (mDisplayCase)
        mDisplayCase->ClearCase();
}

void GameState::Reset() {
    ResetWithoutSave();
    if (mUserIndex >= 0)
        Save();
}

bool GameState::Save() {
    // Each entry pairs with a load in LoadGameState. A new key must be added in both places, or
    // Save leaves it out.
    static const Saver kSavers[] = {
        &GameState::SaveGameStarted,     &GameState::SaveGameEnded,
        &GameState::SaveIntroSeen,       &GameState::SaveGallerySeen,
        &GameState::SaveTutorialSeen,    &GameState::SaveNumberBeaten,
        &GameState::SaveSpeedLevelsPlayed, &GameState::SaveTotalScore,
        &GameState::SaveLevelsBeaten,    &GameState::SaveJarvoTiles,
        &GameState::SaveRecentBlurbs,    &GameState::SaveStoryPoints,
        &GameState::SaveTutorials,       &GameState::SaveLocationWins,
        &GameState::SaveCollectionSlots, &GameState::SaveCollectionSlotsPurchased,
        &GameState::SaveCurrentRanking,  &GameState::SaveHighestRankingAttained,
        &GameState::SaveClassicScores,   &GameState::SaveNoShowList,
        &GameState::SaveNoDownloadList,
    };
    return SaveTogether(kSavers, int(sizeof kSavers / sizeof kSavers[0]), true);
}

// mSaving makes each Store call pass false as its last argument, which keeps it from writing the
// file itself.
bool GameState::SaveTogether(const Saver* savers, int count, bool withCase) {
    if (mUserIndex < 0 || !mPrefs)
        return false;
    // Every key goes into the store first; the file is written once.
    mSaving = true;
    bool stored = true;
    // The saver stands left of && so that it runs even after an earlier one failed; the other way
    // round, one failure would skip the remaining keys.
    for (int i = 0; i < count; ++i)
        stored = (this->*savers[i])() && stored;
    if (withCase && mDisplayCase)
        stored &= mDisplayCase->SaveCase(false);
    // Cleared so that later single saves write the file themselves again.
    mSaving = false;
    // SavePrefs comes first for the same reason: the keys that were stored reach the file even
    // when another failed.
    return mPrefs->SavePrefs() && stored;
}

// Load and save of the scores use the list without a null check, so it is replaced at once.
// Pointers to the old list become invalid.
void GameState::ResetClassicScores() {
    delete mClassicScores;
    mClassicScores = new ClassicScoreList;
}

// Single keys. Without a profile a load keeps the reset value and a save
// stores nothing.

bool GameState::ReadFlag(const char* key) const {
    // Only a stored 1 is true; a missing key or a 2 reads as false. The index test also covers a
    // null mPrefs, since LoadUserIndex then leaves -1.
    return mUserIndex >= 0 && mPrefs->GetInt(str(key), 0, mUserIndex) == 1;
}

// The value is returned as stored; callers that need a range clamp it.
int32_t GameState::ReadInt(const char* key, int32_t fallback) const {
    return mUserIndex >= 0 ? mPrefs->GetInt(str(key), fallback, mUserIndex) : fallback;
}

str GameState::ReadText(const char* key) const {
    return mUserIndex >= 0 ? mPrefs->GetStr(str(key), str(), mUserIndex) : str();
}

// Filling first means that words the load does not write keep the reset value.
void GameState::ReadWords(const char* key, int32_t* words, int count, int32_t reset) {
    for (int i = 0; i < count; ++i)
        words[i] = reset;
    if (mUserIndex >= 0)
        prefwords::Load(*mPrefs, key, words, unsigned(count), mUserIndex);
}

// A stored tile that names no face would later index the catalogue out of
// its tables: it reads as empty.
void GameState::ReadTiles(const char* key, Tile* tiles, int count) {
    for (int i = 0; i < count; ++i)
        tiles[i] = Tile();
    if (mUserIndex >= 0)
        prefwords::LoadTiles(*mPrefs, key, tiles, unsigned(count), mUserIndex);
    for (int i = 0; i < count; ++i) {
        // IsFace takes (suit, index), while DisplayCase takes (index, suit). Both are ints, so a
        // swap would compile unnoticed.
        if (!IsFace(tiles[i].suit, tiles[i].index))
            tiles[i] = Tile();
    }
}

// Called alone, a save passes true and writes the file at once; within SaveTogether it passes
// false.
bool GameState::StoreInt(const char* key, int32_t value) {
    return mUserIndex >= 0 && mPrefs->SetInt(str(key), value, mUserIndex, !mSaving);
}

bool GameState::StoreText(const char* key, const str& value) {
    return mUserIndex >= 0 && mPrefs->SetStr(str(key), value, mUserIndex, !mSaving);
}

bool GameState::StoreWords(const char* key, const int32_t* words, int count) {
    return mUserIndex >= 0 && prefwords::Save(*mPrefs, key, words, unsigned(count), mUserIndex, !mSaving);
}

bool GameState::StoreTiles(const char* key, const Tile* tiles, int count) {
    return mUserIndex >= 0 && prefwords::SaveTiles(*mPrefs, key, tiles, unsigned(count), mUserIndex, !mSaving);
}

void GameState::LoadGameStarted() { mGameStarted = ReadFlag("tf_gamestarted"); }
// The bool is stored as 0 or 1, matching the test in ReadFlag.
bool GameState::SaveGameStarted() { return StoreInt("tf_gamestarted", mGameStarted); }
void GameState::LoadGameEnded() { mGameEnded = ReadFlag("tf_gameended"); }
bool GameState::SaveGameEnded() { return StoreInt("tf_gameended", mGameEnded); }
void GameState::LoadIntroSeen() { mIntroSeen = ReadFlag("tf_introseen"); }
bool GameState::SaveIntroSeen() { return StoreInt("tf_introseen", mIntroSeen); }
void GameState::LoadGallerySeen() { mGallerySeen = ReadFlag("tf_galleryseen"); }
bool GameState::SaveGallerySeen() { return StoreInt("tf_galleryseen", mGallerySeen); }
void GameState::LoadHasSeenTutorial() { mTutorialSeen = ReadFlag("tf_tutorialseen"); }
bool GameState::SaveTutorialSeen() { return StoreInt("tf_tutorialseen", mTutorialSeen); }

// The days won index the fifty entries of the levels beaten.
void GameState::LoadNumberBeaten() { mNumberBeaten = Clamp(ReadInt("tf_numberbeaten", 0), 0, kNumLevelsBeaten); }
bool GameState::SaveNumberBeaten() { return StoreInt("tf_numberbeaten", mNumberBeaten); }
// Not clamped, yet used to index the speed levels: IsNextLevelSpeedRound requires wins == 3 *
// played + 3 with wins from 3 to 48, which admits only 0 to 15.
void GameState::LoadSpeedLevelsPlayed() { mSpeedLevelsPlayed = ReadInt("tf_speedlevelsplayed", 0); }
bool GameState::SaveSpeedLevelsPlayed() { return StoreInt("tf_speedlevelsplayed", mSpeedLevelsPlayed); }
void GameState::LoadTotalScore() { mTotalScore = ReadInt("tf_totalscore", 0); }
bool GameState::SaveTotalScore() { return StoreInt("tf_totalscore", mTotalScore); }

void GameState::LoadLevelsBeaten() { ReadWords("tf_levelsbeaten", mLevelsBeaten, kNumLevelsBeaten, -1); }
bool GameState::SaveLevelsBeaten() { return StoreWords("tf_levelsbeaten", mLevelsBeaten, kNumLevelsBeaten); }
void GameState::LoadJarvoTiles() { ReadTiles("tf_jarvotiles", mJarvoTiles, kNumJarvoTiles); }
bool GameState::SaveJarvoTiles() { return StoreTiles("tf_jarvotiles", mJarvoTiles, kNumJarvoTiles); }
void GameState::LoadRecentBlurbs() { ReadWords("tf_recentblurbs", mRecentBlurbs, kNumRecentBlurbs, -1); }
bool GameState::SaveRecentBlurbs() { return StoreWords("tf_recentblurbs", mRecentBlurbs, kNumRecentBlurbs); }
// The reset must be -1, because 0 is a real story id and would read as already seen. The tutorials
// follow the same rule.
void GameState::LoadStoryPoints() { ReadWords("tf_storypoints", mSeenStoryPoints, kNumSeenStoryPoints, -1); }
bool GameState::SaveStoryPoints() { return StoreWords("tf_storypoints", mSeenStoryPoints, kNumSeenStoryPoints); }
void GameState::LoadTutorials() { ReadWords("tf_tutorials", mSeenTutorials, kNumSeenTutorials, -1); }
bool GameState::SaveTutorials() { return StoreWords("tf_tutorials", mSeenTutorials, kNumSeenTutorials); }
// These are counters compared with the wins required, so they start at 0 and not at -1.
void GameState::LoadLocationWins() { ReadWords("tf_locationwins", mLocationWins, kNumLocationWins, 0); }
bool GameState::SaveLocationWins() { return StoreWords("tf_locationwins", mLocationWins, kNumLocationWins); }
void GameState::LoadCollectionSlots() { ReadTiles("tf_collectionslots", mCollectionSlots, kNumCollectionSlots); }
bool GameState::SaveCollectionSlots() {
    return StoreTiles("tf_collectionslots", mCollectionSlots, kNumCollectionSlots);
}

// The owned count indexes the slots and the slot prices (by count - 10).
void GameState::LoadCollectionSlotsPurchased() {
    // A missing key gives 10, a stored 30 gives 25. With 12 owned the next price is entry 2; at 25
    // no slot is left to buy.
    mSlotsPurchased = Clamp(ReadInt("tf_slotspurchased", kFirstSlotsOwned), kFirstSlotsOwned, kNumCollectionSlots);
}
bool GameState::SaveCollectionSlotsPurchased() { return StoreInt("tf_slotspurchased", mSlotsPurchased); }

// Rankings are rows of the ranking table, or -1 before the first one.
void GameState::LoadCurrentRanking() {
    // The table has rows 0 to 19, so a stored 20 becomes 19, while -1 remains valid.
    mCurrentRanking = Clamp(ReadInt("tf_currentranking", -1), -1, kNumRankings - 1);
}
bool GameState::SaveCurrentRanking() { return StoreInt("tf_currentranking", mCurrentRanking); }
void GameState::LoadHighestRankingAttained() {
    mHighestRanking = Clamp(ReadInt("tf_highestranking", -1), -1, kNumRankings - 1);
}
bool GameState::SaveHighestRankingAttained() { return StoreInt("tf_highestranking", mHighestRanking); }

// The list is renewed first so that scores of the previous profile are gone before the text is
// read.
void GameState::LoadClassicScores() {
    ResetClassicScores();
    mClassicScores->DeSerialize(ReadText("tf_classicscores"));
}
bool GameState::SaveClassicScores() { return StoreText("tf_classicscores", mClassicScores->Serialize()); }
void GameState::LoadNoShowList() { mNoShowList = ReadText("tf_noshow"); }
bool GameState::SaveNoShowList() { return StoreText("tf_noshow", mNoShowList); }
void GameState::LoadNoDownloadList() { mNoDownloadList = ReadText("tf_nodownload"); }
bool GameState::SaveNoDownloadList() { return StoreText("tf_nodownload", mNoDownloadList); }

// Music.

void GameState::PlayMusicForCurrentLocation() {
    TRandom random = RandomSeed::Fresh();
    // The remainder lies within 0 to 6: a draw of 16 picks track 2. A track already playing is not
    // stopped here.
    uint32_t choice = random.Rand32() % kNumLocationTracks;
    // A reference, so that the opened track stays in the member for later plays.
    boost::shared_ptr<TSound>& track = mLocationMusic[choice];
    // A track is opened when it is first played, and streamed: it keeps no
    // samples, so a track once played costs nothing while another plays.
    if (!track)
        track = TSound::Get(str(kLocationTracks[choice]), true, kMusicSoundType);
    // The handle is empty when the track could not be opened; no music starts then, and the next
    // draw of this track tries again.
    if (track)
        track->Play(true);
}

// The track chosen last is not remembered, so all seven are visited. The handles are kept, and a
// later play reuses them.
void GameState::KillMusicForCurrentLocation() {
    for (int i = 0; i < kNumLocationTracks; ++i) {
        if (mLocationMusic[i])
            mLocationMusic[i]->Kill();
    }
}
