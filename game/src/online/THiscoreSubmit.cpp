// THiscoreSubmit: opening over the score screen, the two requests in a row, the medal text and the close.
#include "online/THiscoreSubmit.h"

#include "app/Localizer.h"
#include "app/TSettings.h"
#include "core/Log.h"
#include "messages/TMessage.h"
#include "online/ScoreClient.h"
#include "online/THiscore.h"
#include "platform/TPlatform.h"
#include "progress/GameState.h"
#include "screens/DialogOpener.h"
#include "strings/TStringTable.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <cstdio>

namespace {

// Puts a modal dialog over the score screen and sends the player's best unsubmitted score,
// followed by medals when an account is used. Open hands the starting values to a Lua script
// through globals, and the script builds the children and later calls SubmitToServer. From then on
// OnTaskAnimate drives the work: mStage tells whether the score or the medals are being waited
// for. Success ends in Close, which reports to the score screen, while a failure keeps the dialog
// open with the error text.
const char kScript[] = "scripts/hiscoresubmit.lua";
const int kPollMs = 20;

// The service's names of the medals of locations 1 to 7.
const char* const kMedalKeys[] = {
    "tilefairjourney_yardsale",
    "tilefairjourney_fleamarket",
    "tilefairjourney_antiqueshop",
    "tilefairjourney_estatesale",
    "tilefairjourney_texasauction",
    "tilefairjourney_belvandinesauctionhouse",
    "tilefairjourney_fairtourauctiongalleries",
};
// MedalText indexes the array by location - kLocationYardSale, so a location without a key would
// be read past the end.
static_assert(sizeof kMedalKeys / sizeof kMedalKeys[0] == kLocationEndAuction - kLocationYardSale + 1,
              "one medal for each location after the attic");

TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

TStringTable* Strings() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetStringTable() : nullptr;
}

str Label(const char* key) {
    TStringTable* table = Strings();
    return table ? table->GetString(str(key)) : str(key);
}

// The service names its well-known errors by string-table keys; anything
// else it says is shown as it stands.
str ServiceText(const str& message) {
    // Has is asked first, so a message that is not a key is never looked up and comes back
    // unchanged.
    TStringTable* table = Strings();
    return table && message.length() != 0 && table->Has(message) ? table->GetString(message) : message;
}

// Returns 0 both without a client and when there is no unsubmitted score.
int EligibleScore(ScoreClient* client) {
    int score = 0;
    int rank = 0;
    if (!client || !client->GetUserBestScore(ScoreClient::kEligibleScore, &score, &rank, nullptr, 0))
        return 0;
    return score;
}

str FieldText(TWindow* window) {
    TTextEdit* field = ZvCast<TTextEdit>(window);
    return field ? field->GetText() : str();
}

str IdName(const TWindow* window) {
    char name[16];
    // The name PopModal is given: the window id in hexadecimal, padded with spaces to eight
    // places. An id of 0x2a becomes six spaces and "2a".
    snprintf(name, sizeof name, "%8x", unsigned(window->GetWindowId()));
    return str(name);
}

}  // namespace

// SubmitToServer is bound here, before Open runs the script, so the function already exists when
// the script builds its controls.
THiscoreSubmit::THiscoreSubmit(THiscore* hiscore) : mHiscore(hiscore), mScoreClient(ScoreClient::Current()) {
    if (TWindowScript* script = Script()) {
        mBindings.Bind(script->GetState(), {
            {"SubmitToServer", LPCD::Method(this, &THiscoreSubmit::SubmitToServer)},
        });
    }
}

THiscoreSubmit::~THiscoreSubmit() {
    mBindings.Unbind();
}

THiscoreSubmit* THiscoreSubmit::Open(THiscore* hiscore) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return nullptr;
    // A script that runs, or waits for something else, would take the file
    // as a queued command and build it later over whatever is on top then.
    if (script->CoroutineActive() && !DialogOpener::ScriptWaits()) {
        WriteDbg("HiScores: the submission dialog can only open while the interface waits for a message");
        return nullptr;
    }
    THiscoreSubmit* dialog = new THiscoreSubmit(hiscore);
    str account;
    str password;
    const bool remembered = dialog->mScoreClient && dialog->mScoreClient->GetRememberedUserInfo(&account, &password);
    TSettings* settings = TSettings::GetInstance();
    script->SetGlobalString(str("gNameEdit"), settings ? settings->GetCurrentUserName() : str());
    // Empty strings are written too when no login is remembered, so values from an earlier opening
    // do not reappear.
    script->SetGlobalString(str("gAccountEdit"), remembered ? account : str());
    script->SetGlobalString(str("gPassEdit"), remembered ? password : str());
    script->SetGlobalBool(str("gRemember"), remembered);
    script->SetGlobalNumber(str("gEligibleScore"), EligibleScore(dialog->mScoreClient));

    manager->PushModal(dialog);
    const bool ran = manager->RunScript(dialog, kScript);
    // The script has put the password into its field, if anywhere.
    script->SetGlobalString(str("gPassEdit"), str());
    password = str();
    // The dialog has already been pushed, so a failed or empty build must be popped again, or an
    // empty modal window would stay on top.
    if (!ran || dialog->GetChildren().empty()) {
        WriteDbg("HiScores: %s made no submission dialog", kScript);
        manager->PopModal(IdName(dialog));
        return nullptr;
    }
    TWindowStyle none(nullptr);
    // Called by hand and only now, because it finds the password field and the score text by name
    // and the script has just created them.
    dialog->PostChildrenInit(none);
    dialog->SwitchModes(false);
    return dialog;
}

void THiscoreSubmit::PostChildrenInit(TWindowStyle&) {
    if (TTextEdit* password = ZvCast<TTextEdit>(Child("passwordedit")))
        password->SetPassword(true);
    if (TText* score = ZvCast<TText>(Child("eligiblescore")))
        score->SetText(Localizer::LocalizeCurrency(EligibleScore(mScoreClient)));
}

bool THiscoreSubmit::OnMessage(TMessage* message) {
    if (!message || message->GetType() != TMessage::kTextEdited)
        return TModalWindow::OnMessage(message);
    // Keys that reach a hidden field while sending change nothing.
    if (mSending)
        return true;
    // A name or an account is enough to send; a password alone is not.
    const bool named = FieldText(Child("nameedit")).length() != 0 || FieldText(Child("accountedit")).length() != 0;
    if (TWindow* send = Child("submittoserver")) {
        const uint32_t flags = send->GetFlags();
        send->SetFlags(named ? flags | kVisible : flags & ~uint32_t(kVisible));
        // A button that is being hidden is told that the mouse has left, so it does not keep its
        // hover state.
        if (TButton* button = ZvCast<TButton>(send); button && !named)
            button->OnMouseLeave();
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

void THiscoreSubmit::SubmitToServer(str name, str account, str password, bool remember) {
    // Nothing below clears mSending, so a second press is ignored and one dialog starts at most
    // one submission, even after a failure.
    if (mSending)
        return;
    mSending = true;
    mStage = kScoreStage;
    mSubmitName = name;
    mSubmitAccount = account;
    // Only an account has a password to keep, and only for its medals.
    mSubmitPassword = account.length() != 0 ? password : str();
    mRemember = remember;
    bool sent = false;
    if (mScoreClient) {
        // An empty account means a submission under the plain name, marked by a null password;
        // otherwise the account takes the name's place.
        sent = account.length() == 0 ? mScoreClient->SubmitScore(name.c_str(), nullptr, remember)
                                     : mScoreClient->SubmitScore(account.c_str(), password.c_str(), remember);
    }
    // Comes before the failure check because ShowFailure changes children of the sending view: it
    // hides "submitconnect" and shows the error.
    SwitchModes(true);
    if (!sent) {
        // The client's status still holds its last request's answer, which
        // must not be read as this one's.
        ShowFailure(Label("hiscore_nothingtosubmit"));
        return;
    }
    // The poll starts only once a request is really under way.
    StartWindowAnimation(kPollMs, true, true, false);
}

bool THiscoreSubmit::OnTaskAnimate() {
    if (!mSending || !mScoreClient)
        return false;
    char message[512] = {};
    bool scoreInReply = false;
    const int status = mScoreClient->GetServerRequestStatus(message, sizeof message, &scoreInReply);
    if (status == ScoreClient::kRequestPending)
        return true;
    if (status == ScoreClient::kRequestFailed) {
        ShowFailure(ServiceText(str(message)));
        return false;
    }
    if (mStage == kScoreStage) {
        mStage = kMedalStage;
        // Kept from the score's reply alone; the answer to the medals passes through the same
        // variable in a later poll and must not change the outcome.
        mScoreAccepted = scoreInReply;
        TSettings* settings = TSettings::GetInstance();
        const str medals = MedalText(settings ? settings->mGameState : nullptr);
        // Medals need an account and at least one open location. Otherwise the work is done and
        // the dialog closes after this first answer.
        if (medals.length() != 0 && mSubmitAccount.length() != 0) {
            const bool sent = mScoreClient->SubmitMedals(medals.c_str(), mSubmitAccount.c_str(),
                                                         mSubmitPassword.c_str(), mRemember);
            // This was the password's last use, so the copy is dropped whether or not the medals
            // were sent.
            mSubmitPassword = str();
            if (sent) {
                StartWindowAnimation(kPollMs, true, true, false);
                return true;
            }
            // The score is in all the same; its outcome is what the screen shows.
            WriteDbg("HiScores: the client sent no medals");
        }
    }
    // Reached after the medals' answer, or straight after the score's when no medals went out.
    Close();
    return false;
}

void THiscoreSubmit::SwitchModes(bool sending) {
    if (TWindowScript* script = Script())
        script->DoLuaString(str(sending ? "SwitchModes(true)" : "SwitchModes(false)"));
}

// Builds one element per accessible location, in location order, each ended by a CR LF. With only
// the first two open there are two lines, for the yard sale and the flea market. Null progress or
// no open location gives an empty text, which OnTaskAnimate takes as nothing to send.
str THiscoreSubmit::MedalText(const GameState* progress) {
    str text;
    if (!progress)
        return text;
    for (int location = kLocationYardSale; location <= kLocationEndAuction; ++location) {
        if (!progress->CanAccessLocation(location))
            continue;
        text += str("<medal name=\"") + str(kMedalKeys[location - kLocationYardSale]) + str("\" per=\"game\"/>\r\n");
    }
    return text;
}

void THiscoreSubmit::ShowFailure(const str& text) {
    mSubmitPassword = str();
    if (TText* error = ZvCast<TText>(Child("submiterror"))) {
        // The text may be the service's own words, so it is escaped and shown without being read
        // as mark-up.
        error->SetText(ZvEscapeRichText(text));
        Show("submiterror", true);
    }
    Show("submitconnect", false);
    Show("submiterrorok", true);
    TWindowManager::RedrawScreen();
}

void THiscoreSubmit::Close() {
    // Popping lets the dialog go at the next event: what the score screen is
    // told is taken first, and nothing of the dialog is touched after.
    THiscore* hiscore = mHiscore;
    const bool accepted = mScoreAccepted;
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->PopModal(IdName(this));
    // SubmissionDone starts a request of its own, and one runs at a time, so it is called only
    // when the dialog has none pending.
    if (hiscore)
        hiscore->SubmissionDone(accepted);
}

TWindow* THiscoreSubmit::Child(const char* name) {
    return GetChildWindow(str(name), -1);
}

void THiscoreSubmit::Show(const char* name, bool shown) {
    if (TWindow* window = Child(name)) {
        // Only the visibility bit is touched, and a child the script did not create is skipped.
        const uint32_t flags = window->GetFlags();
        window->SetFlags(shown ? flags | kVisible : flags & ~uint32_t(kVisible));
    }
}
