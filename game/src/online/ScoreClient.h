// ScoreClient: what the score screens ask of the score service's client: tables, rows, requests and their status, submissions, the remembered login.
#pragma once
#include "core/str.h"

// The calls mirror the engine's TZvHiscores, which stands behind this in the
// program (SettingsScoreClient); tests put a fake in its place. One request
// runs at a time: a new one replaces the one running. Texts are copied into
// the caller's buffer, cut to size - 1 bytes and NUL-terminated; a cut may
// split a UTF-8 character.
class ScoreClient {
public:
    // GetServerRequestStatus results.
    enum { kRequestDone = 0, kRequestPending = 1, kRequestFailed = 2 };
    // GetUserBestScore selectors: the best local score not yet submitted, and
    // the player's row in the downloaded table.
    enum EUserScore { kEligibleScore = 0, kGlobalScore = 1 };

    virtual ~ScoreClient() {}

    // The client the score screens use: the one a test has put in place,
    // else the settings' score client; null when there is neither.
    static ScoreClient* Current();
    // Puts a client in place of the settings' one (null restores it); not
    // owned.
    static void Replace(ScoreClient* client);

    // The list of online tables (categories).
    virtual void RequestCategoryInformation() = 0;
    virtual int GetCategoryCount() = 0;
    virtual bool GetCategoryName(int i, char* buffer, unsigned int size) = 0;
    // The rows of table i of the current game mode.
    virtual void RequestScores(int i) = 0;
    // Polled once per frame while a request runs; never blocks. On failure
    // the message goes into the buffer; scoreInReply tells whether a
    // submission's answer held a score entry.
    virtual int GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply) = 0;

    // Rows of the local table of the current game mode, or of the table
    // downloaded last.
    virtual int GetScoreCount(bool local) = 0;
    virtual bool GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous,
                          int* score, char* data, unsigned int dataSize) = 0;
    virtual bool GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size) = 0;

    // The current player's best unsubmitted score, under a name (no password)
    // or an account; false when nothing was sent.
    virtual bool SubmitScore(const char* name, const char* password, bool remember) = 0;
    virtual bool SubmitMedals(const char* medals, const char* name, const char* password, bool remember) = 0;
    // The login remembered for the current player; false when there is none.
    virtual bool GetRememberedUserInfo(str* name, str* password) = 0;

private:
    static ScoreClient* sReplacement;
};
