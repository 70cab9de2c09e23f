// ScoreClient: which client the score screens use.
#include "online/ScoreClient.h"

#include "app/TSettings.h"
#include "online/SettingsScoreClient.h"

ScoreClient* ScoreClient::sReplacement = nullptr;

ScoreClient* ScoreClient::Current() {
    if (sReplacement)
        return sReplacement;
    TSettings* settings = TSettings::GetInstance();
    if (!settings || !settings->mHiscores)
        return nullptr;
    // It holds no state, so one serves every screen for the program's run.
    static SettingsScoreClient sProgramClient;
    return &sProgramClient;
}

void ScoreClient::Replace(ScoreClient* client) {
    sReplacement = client;
}
