// TZvHiscoresData: the state of the score-service client.
#pragma once
#include "core/str.h"
#include "net/TZvHiscoreTable.h"
#include "net/TZvHiscoreUserInfo.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TEncrypt;
class TSimpleHttp;

typedef std::map<str, std::unique_ptr<TZvHiscoreTable>> TZvHiscoreTableMap;
typedef std::map<str, std::unique_ptr<TZvHiscoreUserInfo>> TZvHiscoreUserMap;

struct TZvHiscoresData {
    enum ERequestKind { kSubmission = 0, kScores = 1, kTables = 2 };

    TZvHiscoresData();
    ~TZvHiscoresData();

    str mGameName;
    str mKey;
    str mLanguage;
    str mVersion;
    str mCurrentUser;
    // The score table type; keys the local tables and is sent as "type".
    str mGameMode;
    int mRequestKind = kSubmission;
    std::unique_ptr<TSimpleHttp> mRequest;
    // Table id (sent as "table") and display name, per category.
    std::vector<std::pair<str, str>> mCategories;
    str mServerUrl;
    str mServerMessage;
    str mLastReply;
    str mQueryUserName;
    TZvHiscoreTable mDownloaded;
    int mAccountRow = -1;
    TZvHiscoreTableMap mLocalTables;
    TZvHiscoreUserMap mRememberedUsers;
    // The submission in flight, by name: rows and tables may be rebuilt
    // while it runs, so no pointers into them are kept.
    bool mHasSubmission = false;
    str mSubmissionTable;
    str mSubmissionGuid;
    bool mLanguageFixed = false;
    str mDefaultError;
    std::unique_ptr<TEncrypt> mCipher;
    bool mSaveEnabled = false;
    // The file was there but damaged or unreadable: the next save keeps it
    // as "hiscore.dat.bad" first.
    bool mBackupPending = false;
};
