// FakeScoreClient: the scripted answers.
#include "FakeScoreClient.h"

#include "app/TSettings.h"

#include <cstring>

namespace {

// Plays the score client from fields that a test sets, and records the requests it accepts. A
// request only notes what was asked; the answer arrives through GetServerRequestStatus, which
// returns mStatus as the test left it. Tables become visible when a poll finds that status done
// while a tables request is the latest one, and they stay visible afterwards. Rows and scores need
// no request and can be read at once.
void CopyOut(char* buffer, unsigned int size, const std::string& text) {
    if (!buffer || size == 0)
        return;
    // One byte is kept for the closing zero: a text of 10 characters in a buffer of 4 leaves 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

void FakeScoreClient::FillOnline(int count) {
    // Earlier rows are dropped first. Rank 1 scores 99900 and rank 2 scores 99800, while ranks 3,
    // 6 and so on are anonymous.
    mOnline.clear();
    for (int rank = 1; rank <= count; ++rank)
        mOnline.push_back(Row{rank, "player" + std::to_string(rank), 100000 - rank * 100, rank % 3 == 0});
}

std::string FakeScoreClient::CallList() const {
    std::string out;
    for (const std::string& call : mCalls)
        out += (out.empty() ? "" : ", ") + call;
    return out;
}

void FakeScoreClient::RequestCategoryInformation() {
    mCalls.push_back("tables");
    mTablesAsked = true;
}

int FakeScoreClient::GetCategoryCount() {
    return mListed ? int(mTables.size()) : 0;
}

bool FakeScoreClient::GetCategoryName(int i, char* buffer, unsigned int size) {
    if (!buffer || i < 0 || i >= GetCategoryCount())
        return false;
    CopyOut(buffer, size, mTables[size_t(i)]);
    return true;
}

void FakeScoreClient::RequestScores(int i) {
    mCalls.push_back("scores " + std::to_string(i));
    // From here a done poll answers for the scores and no longer lists the tables. A list already
    // shown remains.
    mTablesAsked = false;
}

int FakeScoreClient::GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply) {
    ++mPolls;
    if (mStatus == kRequestFailed)
        CopyOut(message, size, mMessage);
    if (mStatus == kRequestDone && mTablesAsked)
        mListed = true;
    if (scoreInReply)
        *scoreInReply = mStatus == kRequestDone && mScoreInReply;
    return mStatus;
}

// The game mode is read at each call, so switching it changes the local rows at once. Without
// settings the key is -1, and a mode with no rows gets an empty entry, which keeps the returned
// reference valid.
const std::vector<FakeScoreClient::Row>& FakeScoreClient::Rows(bool local) {
    if (!local)
        return mOnline;
    TSettings* settings = TSettings::GetInstance();
    return mLocal[settings ? settings->mCurrentGameMode : -1];
}

int FakeScoreClient::GetScoreCount(bool local) {
    return int(Rows(local).size());
}

bool FakeScoreClient::GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous,
                               int* score, char* data, unsigned int dataSize) {
    const std::vector<Row>& rows = Rows(local);
    if (i < 0 || i >= int(rows.size()))
        return false;
    const Row& row = rows[size_t(i)];
    if (rank)
        *rank = row.rank;
    CopyOut(name, nameSize, row.name);
    if (anonymous)
        *anonymous = row.anonymous;
    if (score)
        *score = row.score;
    CopyOut(data, dataSize, "");
    return true;
}

bool FakeScoreClient::GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size) {
    CopyOut(data, size, "");
    const bool eligible = which == kEligibleScore;
    if (score)
        *score = eligible ? 1234 : 5000;
    if (rank)
        *rank = eligible ? 1 : mRank;
    // The outputs above are filled even when this is false, so callers must go by the result. The
    // other score needs both a rank and downloaded rows.
    return eligible ? mEligible : mRank > 0 && !mOnline.empty();
}

bool FakeScoreClient::SubmitScore(const char* name, const char* password, bool remember) {
    // Sending does not clear mEligible, so a test that wants the score used up has to do it
    // itself.
    if (!mEligible)
        return false;
    std::string call = std::string("submit ") + (name ? name : "");
    if (password)
        call += std::string(" password ") + password;
    mCalls.push_back(call + (remember ? " remember" : ""));
    mTablesAsked = false;
    return true;
}

bool FakeScoreClient::SubmitMedals(const char* medals, const char* name, const char* password, bool remember) {
    // Unlike a score, medals need a name and a password; with one missing nothing is recorded.
    if (!medals || !name || !password)
        return false;
    mCalls.push_back(std::string("medals ") + name + " password " + password + (remember ? " remember" : ""));
    mMedals = medals;
    mTablesAsked = false;
    return true;
}

bool FakeScoreClient::GetRememberedUserInfo(str* name, str* password) {
    if (mRememberedName.empty())
        return false;
    if (name)
        *name = str(mRememberedName.c_str());
    if (password)
        *password = str(mRememberedPassword.c_str());
    return true;
}
