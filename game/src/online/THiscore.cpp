// THiscore: set-up, the request poll, button presses and the texts of the score screen.
#include "online/THiscore.h"

#include "app/Localizer.h"
#include "app/TSettings.h"
#include "messages/TMessage.h"
#include "online/ScoreClient.h"
#include "online/THiscoreSubmit.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"

#include <cstdio>
#include <cstring>

// Runs the score screen as a state machine around mState. A button press or a finished submission
// starts a request, OnTaskAnimate polls it, and the answer moves the state on. Going online takes
// two requests in a row, first the list of tables and then the rows of mCategory, while a change
// of mode or table needs only the second. UpdateText rebuilds the visible children from mState,
// and UpdateButtons then lets the Lua script do the same for its buttons, so mState must be
// settled before either is called.
ZV_IMPLEMENT_WINDOW(THiscore, TWindow)

namespace {

// Indexed by mCurrentGameMode, so the order must follow the mode numbers; UpdateText checks the
// range before it reads an entry.
const char* const kModeLabels[TSettings::kModeCount] = {
    "hiscore_gamemode1", "hiscore_gamemode2", "hiscore_gamemode3", "hiscore_gamemode4"};

// Hidden before every update; the row children go with them.
const char* const kUpdatedChildren[] = {
    "eligible", "eligibleasterisk", "server", "error", "info", "category", "local", "global", "topplayers",
    "congratulations", "dnq", "yourrank", "yourrankglobalinfo", "rankvalue", "scrollup", "scrolldown",
};

// The local-only switch moves the table panel right, into the room the
// online panel leaves.
const int kLocalOnlyShift = 130;

// True for the second and later bytes of a UTF-8 character, which have the bits 10xxxxxx, such as
// A9 in C3 A9.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The client's cut at the buffer's end may split the last character: its
// first bytes are dropped rather than drawn as a broken glyph.
size_t WholeUtf8Length(const char* text) {
    size_t n = strlen(text);
    size_t start = n;
    size_t continuation = 0;
    // A lead byte has at most three continuation bytes after it, so the walk back needs to go no
    // further. A longer run is malformed and keeps its full length.
    while (start > 0 && continuation < 3 && IsContinuation(text[start - 1])) {
        --start;
        ++continuation;
    }
    if (start == 0)
        return n;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    // The lead byte tells how long its character should be. For "ab" followed by E2 80, the lead
    // E2 needs 3 bytes but continuation + 1 is 2, so the result is 2 and only "ab" stays. With E2
    // 80 A6 the two are equal and all 5 bytes are kept.
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return needed > continuation + 1 ? start - 1 : n;
}

// Names and table names come from the service and from players: shown as
// they are, never as mark-up.
str PlainText(const char* text, size_t length) {
    return ZvEscapeRichText(str(text, static_cast<unsigned long>(length)));
}

str PlainText(const char* text) {
    return PlainText(text, WholeUtf8Length(text));
}

// Measures what the widget holds now, so SetText must come first. Without a graphic there is
// nothing to measure and the text counts as fitting, which leaves it unshortened.
bool OnOneLine(TText* text) {
    TTextGraphic* graphic = text->GetTextGraphic();
    if (!graphic)
        return true;
    TRect bounds;
    graphic->GetTextBounds(&bounds);
    // The width is tested besides the line count, since a single line can still be wider than the
    // window.
    return graphic->GetLineCount() <= 1 && bounds.right - bounds.left <= int(text->GetWindowWidth());
}

// A name wider than its row shows its beginning and an ellipsis: wrapped, it
// would show one of its middle lines.
void SetOneLine(TText* text, const char* name) {
    const size_t length = WholeUtf8Length(name);
    text->SetText(PlainText(name, length));
    if (OnOneLine(text))
        return;
    static const str kEllipsis("\xE2\x80\xA6");
    // The longest beginning, cut between characters, that fits with it.
    size_t fits = 0;
    // Bisection over byte lengths: fits is the longest beginning known to fit with the ellipsis,
    // tooLong the shortest known not to. Each probe has to be put into the widget itself to be
    // measured.
    size_t tooLong = length;
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        size_t cut = middle;
        // The probe moves on to the next character start, or back if that reaches tooLong. Take
        // the bytes 61 C3 A9 62: middle is 2, inside C3 A9, so cut becomes 3. If that is too long,
        // the next probe is 1; if 1 fits, middle is 2 again, forward reaches tooLong, backward
        // reaches fits, and the search ends.
        while (cut < tooLong && IsContinuation(name[cut]))
            ++cut;
        if (cut == tooLong) {
            cut = middle;
            while (cut > fits && IsContinuation(name[cut]))
                --cut;
        }
        // No character starts between the two: the one after fits is too long.
        if (cut == fits)
            break;
        text->SetText(PlainText(name, cut) + kEllipsis);
        if (OnOneLine(text))
            fits = cut;
        else
            tooLong = cut;
    }
    // The last probe may have been one that was too long, so the best cut is set again. If not
    // even one character fits, fits is 0 and the ellipsis stands alone.
    text->SetText(PlainText(name, fits) + kEllipsis);
}

// Without a platform or string table the key itself is returned, so the text is not left blank.
str Label(const char* key, str argument = str()) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(str(key), argument) : str(key);
}

bool Flag(const char* key) {
    return TPlatform::IsEnabled(str(key));
}

void SetText(TText* text, const str& value) {
    if (text)
        text->SetText(value);
}

}  // namespace

THiscore::THiscore() {
    // Taken once and not owned: a ScoreClient::Replace after this point does not reach a window
    // that already exists.
    mScoreClient = ScoreClient::Current();
    if (TSettings* settings = TSettings::GetInstance())
        settings->SetCurrentGameMode(TSettings::kModeAdventure);
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr) {
        // GetState is a const method, so it is bound through a const pointer.
        const THiscore* self = this;
        mBindings.Bind(script->GetState(), {
            {"GetState", LPCD::Method(self, &THiscore::GetState)},
            {"ScoreAvailable", LPCD::Method(this, &THiscore::ScoreAvailable)},
            {"UpdateText", LPCD::Method(this, &THiscore::UpdateText)},
        });
    }
}

THiscore::~THiscore() {
    // The bound functions point at this object, so they must leave the Lua state before it is
    // gone.
    mBindings.Unbind();
}

void THiscore::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    StartWindowAnimation(20, true, true, false);
    // Child names count from 1 and the arrays from 0, so "name1" goes to mNameTexts[0]. A child
    // that is missing leaves a null entry, which the later code passes over.
    for (int i = 0; i < kRows; ++i) {
        char name[16];
        snprintf(name, sizeof name, "name%d", i + 1);
        mNameTexts[i] = ZvCast<TText>(Child(name));
        snprintf(name, sizeof name, "score%d", i + 1);
        mScoreTexts[i] = ZvCast<TText>(Child(name));
        snprintf(name, sizeof name, "%d", i + 1);
        mRankTexts[i] = ZvCast<TText>(Child(name));
        snprintf(name, sizeof name, "p1_%d", i + 1);
        mPlayerIcons[i] = ZvCast<TImage>(Child(name));
    }
    if (Flag(TPlatform::kHiscoreLocalOnly)) {
        if (TWindow* panel = Child("leftpanel"))
            panel->SetWindowPos(panel->GetRect().left + kLocalOnlyShift, panel->GetRect().top);
    }
    mGameModeText = ZvCast<TText>(Child("gamemode"));
    // Must follow the look-ups above, since the row texts and the mode text are reached through
    // the stored pointers.
    UpdateText();
    UpdateButtons();
}

bool THiscore::OnTaskAnimate() {
    // Idle states also return true, so the clock started in PostChildrenInit keeps running and is
    // there for the next request.
    if ((mState != kTablesRequested && mState != kScoresRequested) || !mScoreClient)
        return true;
    char message[512] = {};
    bool scoreInReply = false;
    const int status = mScoreClient->GetServerRequestStatus(message, sizeof message, &scoreInReply);
    if (status == ScoreClient::kRequestPending)
        return true;
    if (status == ScoreClient::kRequestFailed) {
        mErrorText = str(message);
        mState = kFailed;
    } else if (mState == kTablesRequested) {
        // A shorter list than the table shown last holds its last table.
        const int count = mScoreClient->GetCategoryCount();
        // With three tables, a mCategory of 5 becomes 2. As mCategory starts at 1, a list of one
        // table brings it to 0; an empty list leaves it alone.
        if (count > 0 && mCategory >= count)
            mCategory = count - 1;
        mState = kScoresRequested;
        mScoreClient->RequestScores(mCategory);
        // No update is needed here: UpdateText shows the same children in both request states.
        return true;
    } else {
        mState = kOnline;
    }
    UpdateText();
    UpdateButtons();
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

bool THiscore::OnMessage(TMessage* message) {
    if (!message || message->GetType() != TMessage::kButtonPress)
        return false;
    const str& name = message->GetName();
    if (name == str("gamemodeleft") || name == str("gamemoderight")) {
        // The mode arrows work only while a table is shown; during a request or after a failure
        // the press is passed on unhandled.
        if (mState != kLocal && mState != kOnline)
            return false;
        StepGameMode(name == str("gamemodeleft") ? -1 : 1);
        return true;
    }
    if (name == str("categoryleft") || name == str("categoryright")) {
        // Before a list arrives there is no table to step to.
        if (!mScoreClient || mScoreClient->GetCategoryCount() < 1)
            return false;
        StepCategory(name == str("categoryleft") ? -1 : 1);
        return true;
    }
    if (name == str("view")) {
        mSubmitResult = kNoSubmission;
        mState = kTablesRequested;
        if (mScoreClient)
            mScoreClient->RequestCategoryInformation();
        UpdateText();
        UpdateButtons();
    } else if (name == str("viewlocal")) {
        // Leaving the request states also stops the polling, so an answer that arrives later does
        // not pull the screen away from the local table.
        mState = kLocal;
        UpdateText();
        UpdateButtons();
    } else if (name == str("scrollup") || name == str("scrolldown")) {
        // May run past either end for a moment; UpdateText brings it back into range through
        // UpdateScoresTable.
        mScrollPos += name == str("scrollup") ? -kRows : kRows;
        UpdateText();
    } else if (name == str("submit")) {
        THiscoreSubmit::Open(this);
    }
    return false;
}

void THiscore::StepGameMode(int step) {
    TSettings* settings = TSettings::GetInstance();
    if (settings) {
        // Adding kModeCount before the remainder keeps it from going negative: with four modes, a
        // step left from mode 0 gives (0 - 1 + 4) % 4 = 3.
        const int mode = (settings->mCurrentGameMode + step + TSettings::kModeCount) % TSettings::kModeCount;
        settings->SetCurrentGameMode(mode);
    }
    // Online rows belong to one game mode, so they are fetched again, while the list of tables is
    // kept. The local view only needs redrawing.
    if (mState == kOnline) {
        mState = kScoresRequested;
        if (mScoreClient)
            mScoreClient->RequestScores(mCategory);
    }
    mSubmitResult = kNoSubmission;
    UpdateText();
    UpdateButtons();
}

void THiscore::StepCategory(int step) {
    const int count = mScoreClient->GetCategoryCount();
    mCategory += step;
    if (mCategory < 0)
        mCategory = count - 1;
    else if (mCategory >= count)
        mCategory = 0;
    // Happens in whatever state the screen was, so a table arrow also leads out of a failure or
    // from the local table to an online one.
    mState = kScoresRequested;
    mScoreClient->RequestScores(mCategory);
    UpdateText();
    UpdateButtons();
}

void THiscore::SubmissionDone(bool accepted) {
    mState = kTablesRequested;
    if (mScoreClient)
        mScoreClient->RequestCategoryInformation();
    // Becomes visible only after both requests are answered, since UpdateText reads it in kOnline
    // alone. Table arrows do not clear it.
    mSubmitResult = accepted ? kAccepted : kDidNotQualify;
    UpdateText();
    UpdateButtons();
}

void THiscore::HideAllText() {
    for (int i = 0; i < kRows; ++i) {
        Show(mNameTexts[i], false);
        Show(mScoreTexts[i], false);
        Show(mRankTexts[i], false);
        Show(mPlayerIcons[i], false);
    }
    for (const char* name : kUpdatedChildren)
        Show(name, false);
}

void THiscore::UpdateText() {
    // With everything hidden first, the branches below name only what they show, and nothing is
    // left over from the previous state.
    HideAllText();
    const bool localOnly = Flag(TPlatform::kHiscoreLocalOnly);
    TSettings* settings = TSettings::GetInstance();
    const int mode = settings ? settings->mCurrentGameMode : -1;
    SetText(mGameModeText, mode >= 0 && mode < TSettings::kModeCount ? Label(kModeLabels[mode]) : str());

    const bool small = localOnly || mState != kLocal;
    Show("rightpanel", !small);
    Show("rightpanelsmall", small);

    if (mState == kLocal || mState == kOnline)
        UpdateScoresTable();
    if (mState == kLocal) {
        if (ScoreAvailable()) {
            Show("eligible", true);
            Show("eligibleasterisk", true);
        }
        Show("info", true);
    } else if (mState == kOnline) {
        TWindow* category = Child("category");
        Show(category, true);
        char name[kNameBuffer] = {};
        if (mScoreClient && mScoreClient->GetCategoryName(mCategory, name, sizeof name))
            SetText(ZvCast<TText>(category), PlainText(name));
        // The general hint appears only when there is neither a submission outcome nor a rank to
        // show; those two can appear together.
        bool rankInfo = true;
        if (mSubmitResult == kAccepted || mSubmitResult == kDidNotQualify) {
            Show(mSubmitResult == kAccepted ? "congratulations" : "dnq", true);
            rankInfo = false;
        }
        int score = 0;
        int rank = 0;
        if (mScoreClient && mScoreClient->GetUserBestScore(ScoreClient::kGlobalScore, &score, &rank, nullptr, 0)) {
            TWindow* yourRank = Child("yourrank");
            Show(yourRank, true);
            char number[16];
            snprintf(number, sizeof number, "%d", rank);
            SetText(ZvCast<TText>(yourRank), Label("hiscore_yourrank", str(number)));
            rankInfo = false;
        }
        Show("yourrankglobalinfo", rankInfo);
    } else if (mState == kTablesRequested || mState == kScoresRequested) {
        Show("server", true);
    } else if (mState == kFailed) {
        TWindow* error = Child("error");
        Show(error, true);
        // The service's own words: plain text.
        SetText(ZvCast<TText>(error), ZvEscapeRichText(mErrorText));
    }
    // Comes after the state branches because it takes back what the local one has just shown.
    if (localOnly) {
        Show("info", false);
        Show("eligible", false);
        Show("eligibleasterisk", false);
    }
    TWindowManager::RedrawScreen();
}

void THiscore::UpdateScoresTable() {
    const bool local = mState != kOnline;
    const bool localOnly = Flag(TPlatform::kHiscoreLocalOnly);
    const int count = mScoreClient ? mScoreClient->GetScoreCount(local) : 0;
    if (local) {
        Show("local", !localOnly);
        Show("topplayers", localOnly);
        Show("scrollup", false);
        Show("scrolldown", false);
        mScrollPos = 0;
    } else {
        Show("global", !localOnly);
        // The last page still shows five rows.
        if (mScrollPos > count - 5)
            mScrollPos = count - 5;
        // Must come second: a table of 3 rows gives 3 - 5 = -2 above, which is raised to 0 here.
        // With 23 rows, paging down from 10 gives 20, which is cut to 18, so the last page shows
        // entries 18 to 22.
        if (mScrollPos < 0)
            mScrollPos = 0;
        Show("scrollup", mScrollPos >= 1);
        Show("scrolldown", mScrollPos + kRows < count);
    }
    const bool marks = !localOnly && !Flag(TPlatform::kHiscoreAnonymous);
    // Without a client count is 0, so ShowRow is never entered from here with a null mScoreClient.
    for (int r = 0; r < kRows && mScrollPos + r < count; ++r)
        ShowRow(r, mScrollPos + r, local, marks);
}

void THiscore::ShowRow(int row, int entry, bool local, bool marks) {
    int rank = 0;
    int score = 0;
    // Starts as true so that no player icon appears unless the client says the entry has an
    // account behind it.
    bool anonymous = true;
    char name[kNameBuffer] = {};
    char data[64] = {};
    // A row the client cannot deliver stays hidden, as HideAllText left it.
    if (!mScoreClient->GetScore(local, entry, &rank, name, sizeof name, &anonymous, &score, data, sizeof data))
        return;
    if (mNameTexts[row]) {
        SetOneLine(mNameTexts[row], name);
        Show(mNameTexts[row], true);
    }
    SetText(mScoreTexts[row], Localizer::LocalizeCurrency(score) + str(" "));
    Show(mScoreTexts[row], true);
    char number[16];
    // The longest int takes 11 characters, so with the dot and the terminator 13 of the 16 bytes
    // are used.
    snprintf(number, sizeof number, "%d.", rank);
    SetText(mRankTexts[row], str(number));
    Show(mRankTexts[row], true);
    Show(mPlayerIcons[row], marks && !anonymous);
}

void THiscore::UpdateButtons() {
    TWindowManager* manager = TWindowManager::GetInstance();
    // The script can read mState through the bound GetState, so the state must be set before this
    // runs.
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(str("UpdateButtons();"));
}

bool THiscore::OnDirtyRect(TRect* rect) {
    if (!rect)
        return false;
    *rect = TRect(0, 0, 800, 600);
    return true;
}

bool THiscore::ScoreAvailable() {
    int score = 0;
    int rank = 0;
    // Only the return value matters; the score and rank are taken because the call delivers them.
    return mScoreClient && mScoreClient->GetUserBestScore(ScoreClient::kEligibleScore, &score, &rank, nullptr, 0);
}

TWindow* THiscore::Child(const char* name) {
    return GetChildWindow(str(name), -1);
}

void THiscore::Show(const char* name, bool shown) {
    Show(Child(name), shown);
}

void THiscore::Show(TWindow* window, bool shown) {
    if (!window)
        return;
    // Only the visibility bit changes; the window's other flags are kept.
    const uint32_t flags = window->GetFlags();
    window->SetFlags(shown ? flags | kVisible : flags & ~uint32_t(kVisible));
}
