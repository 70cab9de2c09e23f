// FakeScoreClient: a score client the tests script: its tables, rows, the answers of its polls, and a record of what it was asked.
#pragma once
#include "online/ScoreClient.h"

#include <map>
#include <string>
#include <vector>

// Answers as the engine's client does: a list of tables exists only once a
// tables request has been answered, texts are cut to the buffer, the local
// rows are those of the settings' current game mode.
class FakeScoreClient : public ScoreClient {
public:
    struct Row {
        int rank;
        std::string name;
        int score;
        bool anonymous;
    };

    // The scripted world.
    std::vector<std::string> mTables = {"Today", "All Time"};
    std::map<int, std::vector<Row>> mLocal;  // by game mode
    std::vector<Row> mOnline;
    // What every poll answers until changed, and the failure's message.
    int mStatus = kRequestPending;
    std::string mMessage = "Unable to connect to server. Please try again later.";
    // Whether the player has a local score not yet sent: without one, a
    // submission is refused and sends nothing.
    bool mEligible = false;
    int mRank = 0;  // the player's row in the downloaded table; 0 for none
    // What a done poll says of a submission's answer: it held a score entry.
    bool mScoreInReply = false;
    // The remembered login; none while the name is empty.
    std::string mRememberedName;
    std::string mRememberedPassword;

    // What was asked: "tables", "scores <i>", "submit <name>" (and
    // " password <password>" when one was given, " remember" with the
    // flag), "medals <name> password <password>" (and " remember");
    // refused submissions are not recorded. Polls are counted apart; the
    // medal text sent last is kept.
    std::vector<std::string> mCalls;
    int mPolls = 0;
    std::string mMedals;

    // Online rows ranked 1 to count, named "player<rank>", every third one
    // anonymous.
    void FillOnline(int count);
    // What was asked, in order, separated by ", ".
    std::string CallList() const;

    void RequestCategoryInformation() override;
    int GetCategoryCount() override;
    bool GetCategoryName(int i, char* buffer, unsigned int size) override;
    void RequestScores(int i) override;
    int GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply) override;
    int GetScoreCount(bool local) override;
    bool GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous, int* score,
                  char* data, unsigned int dataSize) override;
    bool GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size) override;
    bool SubmitScore(const char* name, const char* password, bool remember) override;
    bool SubmitMedals(const char* medals, const char* name, const char* password, bool remember) override;
    bool GetRememberedUserInfo(str* name, str* password) override;

private:
    const std::vector<Row>& Rows(bool local);

    bool mListed = false;
    bool mTablesAsked = false;
};
