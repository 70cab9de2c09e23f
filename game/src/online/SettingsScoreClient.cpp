// SettingsScoreClient: each call handed to the settings' TZvHiscores.
#include "online/SettingsScoreClient.h"

#include "app/TSettings.h"
#include "net/TZvHiscores.h"

#include <cstring>

// Forwards the score screens' calls to the TZvHiscores that the settings object holds at that
// moment. Client() is asked afresh in each method and its answer is never kept, so a client that
// changes between two calls is picked up without notice. When there are no settings, or they hold
// no client, each method gives its own harmless answer: requests are dropped, counts are 0, and
// look-ups and submissions return false.
TZvHiscores* SettingsScoreClient::Client() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mHiscores : nullptr;
}

void SettingsScoreClient::RequestCategoryInformation() {
    if (TZvHiscores* client = Client())
        client->RequestCategoryInformation();
}

int SettingsScoreClient::GetCategoryCount() {
    TZvHiscores* client = Client();
    return client ? client->GetCategoryCount() : 0;
}

bool SettingsScoreClient::GetCategoryName(int i, char* buffer, unsigned int size) {
    TZvHiscores* client = Client();
    return client && client->GetCategoryName(i, buffer, size);
}

void SettingsScoreClient::RequestScores(int i) {
    if (TZvHiscores* client = Client())
        client->RequestScores(i);
}

int SettingsScoreClient::GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply) {
    if (TZvHiscores* client = Client())
        return client->GetServerRequestStatus(message, size, scoreInReply);
    // A poll that outlived the settings (the program is closing) ends the wait.
    if (message && size > 0)
        message[0] = '\0';
    // scoreInReply is left untouched on this path, so the caller must set it before the call; both
    // polling windows start it at false.
    return kRequestFailed;
}

int SettingsScoreClient::GetScoreCount(bool local) {
    TZvHiscores* client = Client();
    return client ? client->GetScoreCount(local) : 0;
}

bool SettingsScoreClient::GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous,
                                   int* score, char* data, unsigned int dataSize) {
    TZvHiscores* client = Client();
    return client && client->GetScore(local, i, rank, name, nameSize, anonymous, score, data, dataSize);
}

bool SettingsScoreClient::GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size) {
    TZvHiscores* client = Client();
    // The cast goes by number: EUserScore here and in TZvHiscores must keep the same values for
    // the same meanings, or the wrong score is looked up.
    return client && client->GetUserBestScore(TZvHiscores::EUserScore(which), score, rank, data, size);
}

bool SettingsScoreClient::SubmitScore(const char* name, const char* password, bool remember) {
    TZvHiscores* client = Client();
    return client && client->SubmitScore(name, password, remember);
}

bool SettingsScoreClient::SubmitMedals(const char* medals, const char* name, const char* password, bool remember) {
    TZvHiscores* client = Client();
    return client && client->SubmitMedals(medals, name, password, remember);
}

bool SettingsScoreClient::GetRememberedUserInfo(str* name, str* password) {
    TZvHiscores* client = Client();
    return client && client->GetRememberedUserInfo(name, password);
}
