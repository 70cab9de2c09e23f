// THiscoreSubmit: the dialog that sends the best unsubmitted local score, and then an account's location medals, to the score service.
#pragma once
#include "core/str.h"
#include "script/TLuaBindings.h"
#include "windows/TModalWindow.h"

class GameState;
class ScoreClient;
class THiscore;

// Opened natively over the score screen by its "submit" press (Open), and
// built by "scripts/hiscoresubmit.lua" with the dialog as the parent of its
// windows; it has no script type of its own. Before the script runs, the
// globals gNameEdit, gAccountEdit, gPassEdit, gRemember and gEligibleScore
// hold the profile's name, the remembered login and the score, each as a
// Lua value; gPassEdit is emptied as soon as the script has run. The script
// defines SwitchModes(sending) (false: the entry fields, true: the sending
// notice) and provides, each skipped when missing or of another kind:
//   "eligiblescore"   TText, the score to be sent
//   "nameedit", "accountedit"   TTextEdit, the player name and the account
//   "passwordedit"    TTextEdit, the account's password, always masked
//   "submittoserver"  TButton, shown while either name field holds text
//   "submitconnect"   the notice shown while sending
//   "submiterror"     TText, why nothing was sent, or the service's answer
//   "submiterrorok"   shown with it: the player closes the dialog
// Its send button calls the global SubmitToServer(name, account, password,
// remember); buttons made with `close = true` close it at any time.
//
// The score goes first, under the name alone (no password) when the
// account is empty, else under the account; an account's medals follow
// once the score is in. The request is polled every 20 ms on the dialog's
// own clock. When both answers are in, the dialog closes itself and tells
// the score screen whether the score made the table; a failure or a refusal
// leaves it open with the reason and tells the score screen nothing. The
// password stays in memory only until the last request that needs it has
// started; it is never logged, shown or written here (remembering a login
// is the client's business). Main thread only.
class THiscoreSubmit : public TModalWindow {
public:
    enum EStage { kScoreStage = 0, kMedalStage = 1 };

    // Binds SubmitToServer to the new dialog; the client is
    // ScoreClient::Current().
    explicit THiscoreSubmit(THiscore* hiscore);
    ~THiscoreSubmit() override;

    // Pushes a new dialog over the score screen and runs its script at once,
    // which needs the interface script to be waiting for a message (a press
    // is dispatched then); then PostChildrenInit and SwitchModes(false).
    // Null, with nothing left open, when it cannot run the script now or
    // the script made no windows (logged).
    static THiscoreSubmit* Open(THiscore* hiscore);

    // Shows the score to be sent; keeps the password field masked.
    void PostChildrenInit(TWindowStyle& style) override;
    // Text edited (type 7): the send button follows the two name fields
    // while they are shown. Every other message is the modal window's, so
    // that close buttons close it.
    bool OnMessage(TMessage* message) override;
    bool OnTaskAnimate() override;

    void SubmitToServer(str name, str account, str password, bool remember);
    // Runs the script's SwitchModes(true) or SwitchModes(false).
    void SwitchModes(bool sending);

    // One line per location from 1 to 7 the player can reach, in order:
    // <medal name="KEY" per="game"/> and CR LF, KEY the service's name for
    // the location's medal (the attic has none); "" without progress.
    static str MedalText(const GameState* progress);

    int GetStage() const { return mStage; }
    bool IsSending() const { return mSending; }

private:
    TWindow* Child(const char* name);
    void Show(const char* name, bool shown);
    // Ends the flow with the reason in "submiterror", polling no more.
    void ShowFailure(const str& text);
    // Pops the dialog, then tells the score screen the outcome.
    void Close();

    THiscore* mHiscore;
    int mStage = kScoreStage;
    str mSubmitName;
    str mSubmitAccount;
    str mSubmitPassword;
    bool mRemember = false;
    bool mScoreAccepted = false;
    ScoreClient* mScoreClient;
    // From the send press until the dialog closes: the entry fields are
    // gone, and a second press sends nothing.
    bool mSending = false;
    TLuaBindings mBindings;
};
