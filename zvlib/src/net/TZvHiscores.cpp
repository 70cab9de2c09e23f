// TZvHiscores: the client of the online score service: requests, replies and submissions.
#include "net/TZvHiscores.h"

#include "core/Log.h"
#include "core/TConfig.h"
#include "crypto/TEncrypt.h"
#include "files/ZvFile.h"
#include "net/TSimpleHttp.h"
#include "xml/TXmlNode.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// No query part: the arguments bring the "?".
const char kDefaultServerUrl[] = "https://scores.tilefairjourney.invalid/go/hiscore";
const char kServerAddressFile[] = "::hiscoreserver.txt";
const char kSettingsFile[] = "::hiscore.xml";
const char kConnectError[] = "Unable to connect to server. Please try again later.";
// Looked for in the raw text of a refused submission; finding it makes GetServerRequestStatus drop
// the remembered login.
const char kBadLogin[] = "hiscore.error.invalidUsernameOrPassword";
const char kXmlHeader[] = "<?xml version=\"1.0\"?>\n";
const int kAddressLineMax = 512;
// Every reply of the service is small: 500 score rows take about 75 KB.
// Anything larger is refused while it arrives, so that no frame parses it.
const uint32_t kMaxReply = 128 * 1024;

// At most size - 1 bytes and always a NUL in the last byte; a buffer of size 0
// receives nothing.
void sCopyOut(char* buffer, unsigned int size, const str& text) {
    // Callers pass null for a text they do not want, as GetScore does with its name and data, so
    // that is no error.
    if (!buffer || size == 0)
        return;
    // A buffer of 8 bytes and the text "ABCDEFGHIJ" give n = 7: "ABCDEFG" and one NUL. A shorter
    // text has the whole rest of the buffer zeroed, so size must not exceed the real buffer.
    size_t n = static_cast<size_t>(text.length());
    if (n > size - 1)
        n = size - 1;
    memcpy(buffer, text.c_str(), n);
    memset(buffer + n, 0, size - n);
}

bool sIsWebAddress(const char* url) {
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

// The address as it may be logged: scheme, host, port and path. A user and
// password before the host, and any query or fragment (where keys go), stay out.
str sLoggable(const str& url) {
    std::string text(url.c_str());
    size_t start = text.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = text.find_first_of("?#", start);
    if (end != std::string::npos)
        text.erase(end);
    size_t authorityEnd = text.find('/', start);
    if (authorityEnd == std::string::npos)
        authorityEnd = text.size();
    // The search runs backwards from the end of the authority, so an '@' in the path is left
    // alone, while a password that itself contains '@' is removed whole.
    size_t at = text.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= start)
        text.erase(start, at + 1 - start);
    return str(text.c_str());
}

// The length of reply's text up to its (rows + 1)th "<score" element: the
// rows after it would be dropped anyway, so they are never parsed.
size_t sUpToRow(const char* reply, int rows) {
    // The character after "<score" decides whether it is a row: "<scores>" has an 's' there and is
    // not counted. With rows = 2 and three rows in the reply, the result is the offset of the
    // third. The text up to there ends with its outer elements still open, so the parser has to
    // accept that.
    int seen = 0;
    for (const char* p = strstr(reply, "<score"); p; p = strstr(p + 6, "<score")) {
        const char after = p[6];
        if (after != ' ' && after != '\t' && after != '\r' && after != '\n' && after != '/' && after != '>')
            continue;
        if (++seen > rows)
            return static_cast<size_t>(p - reply);
    }
    return strlen(reply);
}

// The result belongs to the document, so it may be used only while that document is alive; callers
// keep both in the same scope.
TXmlNode* sRoot(TXmlNode& document) {
    return document.GetChild("hiscore");
}

} // namespace

TZvHiscoresData::TZvHiscoresData() {}
TZvHiscoresData::~TZvHiscoresData() {}

TZvHiscores::TZvHiscores(bool saveEnabled) : mData(new TZvHiscoresData) {
    // The key has to be in TConfig before this constructor runs, since the cipher is built from it
    // once. An empty key is only logged, and construction goes on.
    str key = TConfig::Get(str(TConfig::kEncryptionKey));
    if (key.length() == 0)
        WriteDbg("ERROR: No encryption key set before TZvHiscores construction!");
    mData->mKey = key;
    mData->mCipher.reset(new TEncrypt(key));
    mData->mSaveEnabled = saveEnabled;
    mData->mRequest.reset(new TSimpleHttp);
    // This one TSimpleHttp serves every request of the client, so setting the limit once covers
    // them all.
    mData->mRequest->SetMaxBody(kMaxReply);
    mData->mServerUrl = str(kDefaultServerUrl);
    mData->mGameName = TConfig::Get(str(TConfig::kGameName));
    mData->mVersion = TConfig::Get(str(TConfig::kGameVersion));
    // The defaults come before the loading calls: LoadSettings replaces the language only if its
    // file names one, and ReadServerAddress replaces the address only if its file holds a usable
    // one.
    mData->mLanguage = str("en");
    LoadPreferences();
    LoadSettings();
    ReadServerAddress();
}

TZvHiscores::~TZvHiscores() {}

// Takes the first line of the file as the server address. A missing file, a blank line or an
// address of another scheme leaves mServerUrl as it was.
void TZvHiscores::ReadServerAddress() {
    TFile* file = zv_open(kServerAddressFile, kFileReadText);
    if (!file)
        return;
    char line[kAddressLineMax];
    const bool got = zv_gets(file, line, sizeof line) != nullptr;
    zv_close(file);
    if (!got)
        return;
    // Editors leave a line end, and hand-written files blanks, around the address.
    char* start = line;
    while (*start && isspace(static_cast<unsigned char>(*start)))
        ++start;
    size_t n = strlen(start);
    while (n > 0 && isspace(static_cast<unsigned char>(start[n - 1])))
        start[--n] = '\0';
    if (n == 0)
        return;
    str address(start);
    if (!sIsWebAddress(start)) {
        WriteDbg("HiScores: ignoring the score server in hiscoreserver.txt (%s): only http and https are used",
                 sLoggable(address).c_str());
        return;
    }
    mData->mServerUrl = address;
    WriteDbg("HiScores: using the score server %s from hiscoreserver.txt", sLoggable(address).c_str());
}

str TZvHiscores::GetServerUrl() const {
    return mData->mServerUrl;
}

void TZvHiscores::SetProperty(EProperty property, char const* value) {
    switch (property) {
    case kLanguage:
        // A language named in the settings file wins over the one the game sets, until
        // LoadSettings runs again and finds none.
        if (!mData->mLanguageFixed)
            mData->mLanguage = str(value);
        break;
    case kCurrentUser:
        mData->mCurrentUser = str(value);
        // The query name came from a submission of the previous user; kept, it would make
        // RequestScores ask for that user's scores.
        mData->mQueryUserName = str();
        break;
    case kGameMode:
        mData->mGameMode = str(value);
        break;
    }
}

// Resets the fixed language flag and the default error first, so that a missing file or element
// leaves neither over from an earlier load. The language itself keeps its value.
void TZvHiscores::LoadSettings() {
    mData->mLanguageFixed = false;
    mData->mDefaultError = str();
    TXmlNode document;
    if (!document.ParseFile(kSettingsFile))
        return;
    TXmlNode* root = sRoot(document);
    if (!root)
        return;
    if (TXmlNode* language = root->GetChild("language")) {
        mData->mLanguage = language->GetContent();
        mData->mLanguageFixed = true;
    }
    if (TXmlNode* error = root->GetChild("defaulterror"))
        mData->mDefaultError = error->GetContent();
}

// Requests.

void TZvHiscores::StartRequest(int kind) {
    // There is one request slot: starting a request lets go of whichever was running, and its
    // answer is never seen. The kind recorded with it tells GetServerRequestStatus how to read the
    // reply, so every request has to start through here.
    mData->mRequest->DoRequest(1);
    mData->mRequestKind = kind;
}

void TZvHiscores::RequestCategoryInformation() {
    TSimpleHttp& http = *mData->mRequest;
    http.Init(mData->mServerUrl.c_str(), false, nullptr);
    http.AddArg("lang", mData->mLanguage.c_str());
    http.AddArg("ver", "1.0");
    http.AddArg("action", "tables");
    http.AddArg("game", mData->mGameName.c_str());
    StartRequest(TZvHiscoresData::kTables);
}

void TZvHiscores::RequestScores(int i) {
    TSimpleHttp& http = *mData->mRequest;
    http.Init(mData->mServerUrl.c_str(), false, nullptr);
    http.AddArg("lang", mData->mLanguage.c_str());
    http.AddArg("ver", "1.0");
    http.AddArg("action", "get");
    http.AddArg("game", mData->mGameName.c_str());
    http.AddArg("type", mData->mGameMode.c_str());
    // The index refers to the categories of the last table reply, so RequestCategoryInformation
    // has to be answered first. An index outside the list is not an error; the request just goes
    // out without a table argument.
    if (i >= 0 && i < GetCategoryCount())
        http.AddArg("table", mData->mCategories[static_cast<size_t>(i)].first.c_str());
    http.AddArg("numScores", 500);
    // Set by the last submission made with a login, so that the server can be asked about that
    // player.
    if (mData->mQueryUserName.length() != 0)
        http.AddArg("username", mData->mQueryUserName.c_str());
    StartRequest(TZvHiscoresData::kScores);
}

int TZvHiscores::GetCategoryCount() const {
    return static_cast<int>(mData->mCategories.size());
}

// A category is a pair: first is the table id that RequestScores sends, second the name to show,
// which is what gets copied here.
bool TZvHiscores::GetCategoryName(int i, char* buffer, unsigned int size) const {
    if (!buffer || i < 0 || i >= GetCategoryCount())
        return false;
    sCopyOut(buffer, size, mData->mCategories[static_cast<size_t>(i)].second);
    return true;
}

// Meant to be polled: it returns kRequestPending until the transfer ends, then parses the reply
// according to the kind of the last request. A finished request keeps its status, so each further
// call parses the same reply again; callers should stop at the first answer other than pending.
int TZvHiscores::GetServerRequestStatus(char* message, unsigned int size, bool* scoreInReply) {
    TSimpleHttp& http = *mData->mRequest;
    const int status = http.GetStatus();
    if (status == 0)
        return kRequestPending;
    // Transport failures and the state before any request end up here. There is no reply to read,
    // so mServerMessage, which may stem from an earlier reply, is not used.
    if (status != 1) {
        sCopyOut(message, size, mData->mDefaultError.length() ? mData->mDefaultError : str(kConnectError));
        return kRequestFailed;
    }
    mData->mLastReply = str(http.GetContents());
    const char* reply = mData->mLastReply.c_str();
    switch (mData->mRequestKind) {
    case TZvHiscoresData::kTables:
        if (ParseCategoryData(reply))
            return kRequestDone;
        break;
    case TZvHiscoresData::kScores:
        if (ParseScoreData(reply))
            return kRequestDone;
        // The raw reply is searched because the parsed rows are of no use here. These two texts
        // replace what CheckReply stored, so they have to be set after ParseScoreData has run.
        if (strstr(reply, "Missing required parameter: type"))
            mData->mServerMessage = str("Score request failed because game mode is not valid");
        else if (GetCategoryCount() < 1)
            mData->mServerMessage = str("Score request failed because no category information has been received yet");
        break;
    // Score and medal submissions share this branch, and the reply tells them apart: a "medals"
    // element returns before MarkSubmitted, so only a score answer can mark rows.
    default: {
        TXmlNode document;
        TXmlNode* root = ParseReply(reply, &document) ? sRoot(document) : nullptr;
        if (CheckReply(root)) {
            if (root->GetChild("medals")) {
                if (scoreInReply)
                    *scoreInReply = false;
                return kRequestDone;
            }
            MarkSubmitted();
            if (scoreInReply)
                *scoreInReply = root->GetChild("score") != nullptr;
            return kRequestDone;
        }
        // The size is capped before the cast: 0xFFFFFFFF would turn into -1, and
        // FillInErrorMessage would then write nothing.
        if (message && size > 0)
            FillInErrorMessage(message, static_cast<int>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size),
                               mData->mDefaultError, mData->mServerMessage);
        if (strstr(reply, kBadLogin))
            ForgetLogin();
        return kRequestFailed;
    }
    }
    if (message && size > 0)
        FillInErrorMessage(message, static_cast<int>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size), mData->mDefaultError,
                           mData->mServerMessage);
    return kRequestFailed;
}

// The server's own message comes first, then the default error of the settings file, then the
// built-in connection text, so the player always gets some text.
void TZvHiscores::FillInErrorMessage(char* buffer, int size, str defaultError, str message) {
    if (!buffer || size <= 0)
        return;
    // The conditional yields a temporary, because its last choice is one; binding it to a const
    // reference keeps it alive until the function returns.
    const str& text = message.length() ? message : defaultError.length() ? defaultError : str(kConnectError);
    sCopyOut(buffer, static_cast<unsigned int>(size), text);
}

// Replies.

bool TZvHiscores::ParseReply(char const* reply, TXmlNode* document) {
    return reply && document->ParseString(reply);
}

bool TZvHiscores::ParseReturnForErrors(char const* reply) {
    TXmlNode document;
    return CheckReply(ParseReply(reply, &document) ? sRoot(document) : nullptr);
}

// Decides whether a reply is a success. A null root means that the text did not parse or has no
// "hiscore" element, and any "message" element makes the reply a failure, whatever else it holds.
bool TZvHiscores::CheckReply(TXmlNode* root) {
    // Cleared before any check, so that a message from an earlier reply is never shown for this
    // one.
    mData->mServerMessage = str();
    if (!root) {
        WriteDbg("HiScore XML parsing error!");
        return false;
    }
    if (TXmlNode* message = root->GetChild("message")) {
        mData->mServerMessage = message->GetContent();
        WriteDbg("HiScore User Message: %s", mData->mServerMessage.c_str());
        return false;
    }
    // A protocol error is for the log only: mServerMessage stays empty, and the player sees the
    // default error instead.
    if (TXmlNode* error = root->GetChild("protocolError")) {
        WriteDbg("HiScore Protocol Error: %s", error->GetContent().c_str());
        return false;
    }
    return true;
}

bool TZvHiscores::ParseCategoryData(char const* reply) {
    // The old list goes before parsing, so a failed reply leaves no categories. An empty "tables"
    // element is a success with none.
    mData->mCategories.clear();
    TXmlNode document;
    TXmlNode* root = ParseReply(reply, &document) ? sRoot(document) : nullptr;
    if (!CheckReply(root))
        return false;
    TXmlNode* tables = root->GetChild("tables");
    if (!tables)
        return false;
    str name;
    TXmlNode* child = nullptr;
    tables->ResetChildren();
    while (tables->GetNextChild(&name, &child) && GetCategoryCount() < kMaxCategories) {
        if (name == str("table"))
            mData->mCategories.emplace_back(child->GetAttribute("table"), child->GetAttribute("name"));
    }
    return true;
}

bool TZvHiscores::ParseScoreData(char const* reply) {
    // Rows and account row are reset together, because mAccountRow is an index into these rows and
    // would otherwise point into a list that is gone.
    mData->mDownloaded.mRows.clear();
    mData->mAccountRow = -1;
    TXmlNode document;
    // The text is cut after kMaxDownloadedRows rows before it is parsed, which bounds the work
    // done within one frame; the loop below keeps the same limit on the rows stored.
    const bool parsed = reply && document.ParseString(reply, sUpToRow(reply, kMaxDownloadedRows));
    TXmlNode* root = parsed ? sRoot(document) : nullptr;
    if (!CheckReply(root))
        return false;
    TXmlNode* scores = root->GetChild("scores");
    if (!scores) {
        WriteDbg("HiScores parsed incorrectly");
        return false;
    }
    std::vector<TZvHiscoreRow>& rows = mData->mDownloaded.mRows;
    str name;
    TXmlNode* child = nullptr;
    scores->ResetChildren();
    while (scores->GetNextChild(&name, &child) && static_cast<int>(rows.size()) < kMaxDownloadedRows) {
        if (name != str("score"))
            continue;
        TZvHiscoreRow row;
        row.mName = child->GetAttribute("name");
        row.mData = child->GetAttribute("data");
        row.mServerData = child->GetAttribute("serverData");
        row.mVersion = child->GetAttribute("ver");
        row.mGuid = child->GetAttribute("guid");
        row.mAnonymous = child->GetAttribute("anonymous") == str("true");
        // atoi gives 0 for text that does not start with a number, so a malformed score or rank
        // does not reject the row.
        row.mScore = atoi(child->GetAttribute("score").c_str());
        row.mRank = atoi(child->GetAttribute("rank").c_str());
        // Only the first row marked as the account's counts. The index is taken before push_back:
        // with three rows stored it is 3, the place this row is about to get.
        if (mData->mAccountRow < 0 && child->GetAttribute("account") == str("true"))
            mData->mAccountRow = static_cast<int>(rows.size());
        rows.push_back(row);
    }
    return true;
}

// Reading rows.

TZvHiscoreTable* TZvHiscores::GetCurrentLocalTable(TZvHiscoreTableMap& tables, char const* mode) {
    // Uses find, so asking for an unknown mode adds no empty table. The map keeps ownership; the
    // pointer is good only while its entry stays there.
    auto it = tables.find(str(mode));
    return it == tables.end() ? nullptr : it->second.get();
}

int TZvHiscores::GetScoreCount(bool local) const {
    if (!local)
        return mData->mDownloaded.GetRowCount();
    TZvHiscoreTable* table = GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str());
    return table ? table->GetRowCount() : 0;
}

bool TZvHiscores::GetScore(bool local, int i, int* rank, char* name, unsigned int nameSize, bool* anonymous,
                           int* score, char* data, unsigned int dataSize) const {
    const TZvHiscoreTable* table =
        local ? GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str()) : &mData->mDownloaded;
    // A false return leaves all outputs untouched. On success each output may be null, and a name
    // or data text too long for its buffer is cut without notice.
    if (!table || i < 0 || i >= table->GetRowCount())
        return false;
    const TZvHiscoreRow& row = table->mRows[static_cast<size_t>(i)];
    if (rank)
        *rank = row.mRank;
    sCopyOut(name, nameSize, row.mName);
    if (anonymous)
        *anonymous = row.mAnonymous;
    if (score)
        *score = row.mScore;
    sCopyOut(data, dataSize, row.mData);
    return true;
}

bool TZvHiscores::GetUserBestScore(EUserScore which, int* score, int* rank, char* data, unsigned int size) {
    if (which == kEligibleScore)
        return GetUserEligibleScore(score, rank, data, size);
    if (which == kGlobalScore)
        return GetUserGlobalScore(score, rank, data, size);
    return false;
}

// Finds the player's own row among the downloaded ones. A row that the server marked as the
// account's is taken at once; otherwise a row must match by name and also by guid with a local
// row, since another player may use the same name.
bool TZvHiscores::GetUserGlobalScore(int* score, int* rank, char* data, unsigned int size) {
    const std::vector<TZvHiscoreRow>& downloaded = mData->mDownloaded.mRows;
    if (downloaded.empty())
        return false;
    auto deliver = [&](const TZvHiscoreRow& row) {
        if (score)
            *score = row.mScore;
        if (rank)
            *rank = row.mRank;
        sCopyOut(data, size, row.mData);
        return true;
    };
    if (mData->mAccountRow >= 0 && mData->mAccountRow < static_cast<int>(downloaded.size()))
        return deliver(downloaded[static_cast<size_t>(mData->mAccountRow)]);
    // The name to look for is the remembered login's if there is one, else the one of the last
    // submission, else the player's name in the game.
    str wanted = mData->mCurrentUser;
    auto login = mData->mRememberedUsers.find(mData->mCurrentUser);
    if (login != mData->mRememberedUsers.end())
        wanted = login->second->mName;
    else if (mData->mQueryUserName.length() != 0)
        wanted = mData->mQueryUserName;
    TZvHiscoreTable* local = GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str());
    if (!local)
        return false;
    for (const TZvHiscoreRow& row : downloaded) {
        if (row.mName != wanted)
            continue;
        for (const TZvHiscoreRow& mine : local->mRows) {
            // Relies on local rows being sorted by falling score. For a downloaded 900 and local
            // rows 1200, 900 and 700, the guids of the first two are compared and the search stops
            // at 700, as the same row cannot have a lower score.
            if (mine.mScore < row.mScore)
                break;
            if (mine.mGuid == row.mGuid)
                return deliver(row);
        }
    }
    return false;
}

bool TZvHiscores::GetRememberedUserInfo(str* name, str* password) const {
    auto it = mData->mRememberedUsers.find(mData->mCurrentUser);
    if (it == mData->mRememberedUsers.end())
        return false;
    if (name)
        *name = it->second->mName;
    if (password)
        *password = it->second->mPassword;
    return true;
}

// Submissions.

str TZvHiscores::BuildSubmission(char const* root, TXmlNode* element, str const& content) {
    str text(kXmlHeader);
    text += element->AsString();
    if (content.length() != 0) {
        // The content is an XML fragment of the caller's and goes in as it is.
        const str closing = str("</") + str(root) + str(">");
        int at = -1;
        // Ends with the position of the last closing tag. That tag is cut off, the content added
        // and the tag put back, so "<score a=\"1\"></score>" with content "<x/>" becomes "<score
        // a=\"1\"><x/></score>".
        for (int from = text.find(closing); from >= 0; from = text.find(closing, 0, static_cast<unsigned int>(from) + 1))
            at = from;
        if (at >= 0)
            text = text.substr(0, static_cast<unsigned int>(at));
        text += content;
        text += closing;
    }
    const unsigned int n = static_cast<unsigned int>(text.length());
    TEncrypt& cipher = *mData->mCipher;
    // With no buffer the call only reports the size it needs, 0 meaning failure. The second call,
    // with a buffer of that size, reports 0 for success, so the two checks are opposite.
    const unsigned int needed = cipher.EncryptBinary(text.c_str(), n, nullptr, 0, true);
    if (needed == 0)
        return str();
    std::vector<char> out(needed);
    if (cipher.EncryptBinary(text.c_str(), n, out.data(), needed, true) != 0)
        return str();
    return str(out.data(), needed);
}

// Logins are filed under the current game user, so SetProperty has to name that user first.
// Without remember, a login stored earlier for this user is removed too.
void TZvHiscores::RememberLogin(char const* name, char const* password, bool remember) {
    if (!remember) {
        ForgetLogin();
        return;
    }
    // operator[] adds an empty pointer for a new user, so the entry is filled right away; other
    // code follows these pointers without a check.
    std::unique_ptr<TZvHiscoreUserInfo>& login = mData->mRememberedUsers[mData->mCurrentUser];
    if (!login)
        login.reset(new TZvHiscoreUserInfo);
    login->mUserKey = mData->mCurrentUser;
    login->mName = str(name);
    login->mPassword = str(password);
    SavePreferences();
}

void TZvHiscores::ForgetLogin() {
    // A forgotten password leaves the file at once rather than at the next score.
    if (mData->mRememberedUsers.erase(mData->mCurrentUser) != 0)
        SavePreferences();
}

// Sends the first row of the current mode's table that carries the current user's name and is not
// yet submitted. It returns false without starting a request when there is no such row; true means
// only that the request started, and the outcome comes from GetServerRequestStatus.
bool TZvHiscores::SubmitScore(char const* name, char const* password, bool remember) {
    TZvHiscoreTable* table = GetCurrentLocalTable(mData->mLocalTables, mData->mGameMode.c_str());
    if (!table || mData->mCurrentUser.length() == 0)
        return false;
    const TZvHiscoreRow* row = nullptr;
    for (const TZvHiscoreRow& candidate : table->mRows) {
        if (candidate.mName == mData->mCurrentUser && !candidate.mSubmitted) {
            row = &candidate;
            break;
        }
    }
    if (!row)
        return false;
    const bool withPassword = password && *password;
    // Name and password become attributes of the element that BuildSubmission encrypts, not
    // request arguments of their own. Empty optional values are left out.
    TXmlNode element("score");
    element.SetAttribute("guid", row->mGuid.c_str());
    if (name && *name)
        element.SetAttribute("name", name);
    if (withPassword)
        element.SetAttribute("password", password);
    element.SetAttribute("type", mData->mGameMode.c_str());
    if (mData->mGameName.length() != 0)
        element.SetAttribute("game", mData->mGameName.c_str());
    element.SetAttribute("score", row->mScore);
    if (row->mData.length() != 0)
        element.SetAttribute("data", row->mData.c_str());
    if (row->mVersion.length() != 0)
        element.SetAttribute("ver", row->mVersion.c_str());
    const str submission = BuildSubmission("score", &element, row->mServerData);

    mData->mHasSubmission = true;
    // The mode is recorded because the game may switch to another one before the reply arrives;
    // MarkSubmitted then still finds the table the row came from.
    mData->mSubmissionTable = mData->mGameMode;
    mData->mSubmissionGuid = row->mGuid;
    TSimpleHttp& http = *mData->mRequest;
    http.Init(mData->mServerUrl.c_str(), false, nullptr);
    http.AddArg("lang", mData->mLanguage.c_str());
    http.AddArg("ver", "1.0");
    http.AddArg("game", mData->mGameName.c_str());
    http.AddArg("action", "submit");
    http.AddArg("score", submission.c_str());
    StartRequest(TZvHiscoresData::kSubmission);

    // A submission without a password clears the query name, so the next score request carries no
    // username.
    mData->mQueryUserName = withPassword ? str(name) : str();
    RememberLogin(name, password, remember);
    return true;
}

// Unlike a score, medals need a login: null for any of the three texts refuses the call. The
// medals text is an XML fragment and goes inside the "medals" element.
bool TZvHiscores::SubmitMedals(char const* medals, char const* name, char const* password, bool remember) {
    if (!medals || !name || !password)
        return false;
    TXmlNode element("medals");
    element.SetAttribute("name", name);
    element.SetAttribute("password", password);
    if (mData->mGameName.length() != 0)
        element.SetAttribute("game", mData->mGameName.c_str());
    const str submission = BuildSubmission("medals", &element, str(medals));

    // A medal answer never marks score rows.
    mData->mHasSubmission = false;
    TSimpleHttp& http = *mData->mRequest;
    http.Init(mData->mServerUrl.c_str(), false, nullptr);
    http.AddArg("lang", mData->mLanguage.c_str());
    http.AddArg("ver", "1.0");
    http.AddArg("game", mData->mGameName.c_str());
    http.AddArg("action", "medals");
    http.AddArg("medals", submission.c_str());
    StartRequest(TZvHiscoresData::kSubmission);

    mData->mQueryUserName = str(name);
    RememberLogin(name, password, remember);
    return true;
}

// Runs once the server has accepted a score. The rows under the current user's name in the
// submission's table are marked, so SubmitScore finds nothing more to send there until a new row
// is added. Saving at once keeps the marks across a restart.
void TZvHiscores::MarkSubmitted() {
    if (!mData->mHasSubmission)
        return;
    TZvHiscoreTable* table = GetCurrentLocalTable(mData->mLocalTables, mData->mSubmissionTable.c_str());
    if (!table)
        return;
    for (TZvHiscoreRow& row : table->mRows) {
        if (row.mName == mData->mCurrentUser)
            row.mSubmitted = true;
    }
    SavePreferences();
}
