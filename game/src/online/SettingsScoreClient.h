// SettingsScoreClient: the score screens' client in the program: the settings' TZvHiscores behind the game's ScoreClient.
#pragma once
#include "online/ScoreClient.h"

class TZvHiscores;

// Holds nothing: each call goes to the score client of the settings object
// that exists at that moment, so profiles and settings made anew are always
// the ones served. Without settings every request does nothing, every
// request fails and every look-up finds nothing.
class SettingsScoreClient : public ScoreClient {
public:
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
    static TZvHiscores* Client();
};
