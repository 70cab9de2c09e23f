// TZvHiscores: the client of the online score service and keeper of the local score tables.
#pragma once
#include "core/str.h"
#include "net/TZvHiscoresData.h"

#include <memory>

class TXmlNode;

// Requests are GETs to one server url; the screens poll
// GetServerRequestStatus once per frame while one runs. The local tables and
// remembered logins live in the enciphered file "user:hiscore.dat".
class TZvHiscores {
public:
    enum EProperty { kLanguage = 0, kCurrentUser = 1, kGameMode = 2 };
    enum EUserScore { kEligibleScore = 0, kGlobalScore = 1 };
    // GetServerRequestStatus results.
    enum { kRequestDone = 0, kRequestPending = 1, kRequestFailed = 2 };

    // Reads "encryptionkey", "gamename" and "version", the local file, the
    // settings file "hiscore.xml" and the server address "hiscoreserver.txt".
    explicit TZvHiscores(bool saveEnabled);
    ~TZvHiscores();
    TZvHiscores(const TZvHiscores&) = delete;
    TZvHiscores& operator=(const TZvHiscores&) = delete;

    void SetProperty(EProperty property, char const* value);
    void LoadSettings();

    void RequestCategoryInformation();
    int GetCategoryCount() const;
    bool GetCategoryName(int i, char* buffer, unsigned int size) const;
    void RequestScores(int i);
    int GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply);

    int GetScoreCount(bool local) const;
    bool GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous, int* score,
                  char* data, unsigned int dataSize) const;
    bool GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size);
    bool GetUserEligibleScore(int* score, int* rank, char* data, unsigned int size);
    bool GetUserGlobalScore(int* score, int* rank, char* data, unsigned int size);
    bool GetRememberedUserInfo(str* name, str* password) const;

    bool SubmitScore(char const* name, char const* password, bool remember);
    bool SubmitMedals(char const* medals, char const* name, char const* password, bool remember);

    bool ParseReturnForErrors(char const* reply);
    bool ParseCategoryData(char const* reply);
    bool ParseScoreData(char const* reply);
    static void FillInErrorMessage(char* buffer, int size, str defaultError, str message);
    static TZvHiscoreTable* GetCurrentLocalTable(TZvHiscoreTableMap& tables, char const* mode);

    // The local cache.
    void LogScore(int score, bool onePerUser, char const* data, char const* serverData);
    // False when saving is enabled and the file could not be written; the
    // tables stay in memory and go out with the next save. A file that loaded
    // damaged (or could not be read) is first kept as "hiscore.dat.bad".
    bool SavePreferences();
    // With saving enabled, first removes what interrupted saves left.
    void LoadPreferences();
    void ParseRememberedUserPreferences(char const* text);
    void ParseSavedLocalScores(char const* text);

    // The server url in use.
    str GetServerUrl() const;

    // Downloaded score rows and categories beyond these are dropped.
    static const int kMaxDownloadedRows = 500;
    static const int kMaxCategories = 256;

private:
    bool ParseReply(char const* reply, TXmlNode* document);
    // The error checks of a parsed reply's root (null: it did not parse).
    bool CheckReply(TXmlNode* root);
    void StartRequest(int kind);
    void ReadServerAddress();
    void RememberLogin(char const* name, char const* password, bool remember);
    void ForgetLogin();
    void MarkSubmitted();
    str BuildSubmission(char const* root, TXmlNode* element, str const& content);

    std::unique_ptr<TZvHiscoresData> mData;
};
