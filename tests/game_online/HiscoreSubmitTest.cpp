// The submission dialog with a scripted client over the shipped score screen: its set-up values, the flows under a name and an account, failures, refusals, the send button, the medal text; and the information popup's fades.
#include "FakeScoreClient.h"
#include "ScoreScreenWorld.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "files/TFile.h"
#include "messages/TMessage.h"
#include "online/THiscore.h"
#include "online/THiscoreSubmit.h"
#include "platform/TPlatform.h"
#include "progress/GameState.h"
#include "strings/TStringTable.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using onlinetest::TScoreScreen;
using onlinetest::TScreenOptions;

namespace {

// The dialog and the score screen share the one client, so a standing answer is read by whichever
// of them has a request running.
const int kPending = ScoreClient::kRequestPending;
const int kDone = ScoreClient::kRequestDone;
const int kFailed = ScoreClient::kRequestFailed;

// Wins per row of the location table: none past the attic, the yard sale
// and the flea market, every location.
const std::vector<int32_t> kAtticOnly = {3, 0, 0, 0, 0, 0, 0, 0};
// The 7 wins in row 0 and in row 1 open one place each, where the 3 wins of the table above open
// none.
const std::vector<int32_t> kTwoPlaces = {7, 7, 0, 0, 0, 0, 0, 0};
// Seven full rows open the seven places past the attic. The last row holds 0 and its place still
// counts as reached, since it is the row before that opens a place.
const std::vector<int32_t> kEveryPlace = {7, 7, 7, 7, 7, 7, 8, 0};

std::string Line(const char* key) {
    return std::string("<medal name=\"") + key + "\" per=\"game\"/>\r\n";
}

TScreenOptions With(FakeScoreClient* fake) {
    TScreenOptions options;
    options.client = fake;
    options.config = {{"hiscorelocal", "0"}, {"hiscoreanon", "0"}};
    return options;
}

// The profile "Pat", with this progress through the locations.
void Profile(const std::vector<int32_t>& wins) {
    TSettings* settings = TSettings::GetInstance();
    settings->CreateNewUser(str("Pat"));
    // Only as many rows are written as wins holds and the others keep their values, so the tables
    // above list all eight.
    std::copy(wins.begin(), wins.end(), settings->mGameState->mLocationWins);
}

// The dialog's child of that name and kind, or null.
template <class T>
T* In(const TScoreScreen& screen, const char* name) {
    // Null stands for three cases: no dialog is open, it has no child of that name, or the child
    // is of another kind.
    return ZvCast<T>(screen.Dialog() ? screen.Dialog()->GetChildWindow(str(name), -1) : nullptr);
}

// Characters typed into a field as the player does (8 erases one).
void Type(const TScoreScreen& screen, const char* name, const std::string& keys) {
    TTextEdit* field = In<TTextEdit>(screen, name);
    ASSERT_NE(field, nullptr) << name;
    screen.mManager->SetFocusWindow(field);
    for (char c : keys) {
        field->OnChar(c);
        // Delivered after each character, so the dialog has reacted to one edit before the next
        // arrives.
        screen.mManager->DispatchMessages();
    }
}

std::string Global(const TScoreScreen& screen, const char* name) {
    return uitest::Global(screen.mManager->GetScript(), name);
}

// Lua's type() turns a function, which has no text worth comparing, into a word such as "function"
// or "nil". The result is handed over through the global gTypeProbe.
std::string TypeOf(const TScoreScreen& screen, const char* name) {
    EXPECT_TRUE(uitest::Lua(screen.mManager->GetScript(), std::string("gTypeProbe = type(") + name + ")"));
    return Global(screen, "gTypeProbe");
}

// The body needs the settings of the world that Run sets up, not the screen itself.
TEST(HiscoreSubmit, TheMedalTextHasALineForEachLocationReachedInOrderEachEndingInCrLf) {
    FakeScoreClient fake;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen&) {
        Profile(kAtticOnly);
        std::string all;
        for (const char* key : {"tilefairjourney_yardsale", "tilefairjourney_fleamarket", "tilefairjourney_antiqueshop",
                                "tilefairjourney_estatesale", "tilefairjourney_texasauction",
                                "tilefairjourney_belvandinesauctionhouse", "tilefairjourney_fairtourauctiongalleries"})
            all += Line(key);
        // From no places to seven: 3 wins in the attic give an empty text, two full rows give two
        // lines, and seven full rows give all seven lines in the order of the keys above.
        const struct {
            std::vector<int32_t> wins;
            std::string text;
        } cases[] = {
            {kAtticOnly, ""},
            {kTwoPlaces, Line("tilefairjourney_yardsale") + Line("tilefairjourney_fleamarket")},
            {kEveryPlace, all},
        };
        GameState* progress = TSettings::GetInstance()->mGameState;
        for (const auto& c : cases) {
            // All eight rows are overwritten, so no wins are left over from the case before.
            std::copy(c.wins.begin(), c.wins.end(), progress->mLocationWins);
            EXPECT_EQ(THiscoreSubmit::MedalText(progress).c_str(), c.text) << "wins at row 1: " << c.wins[1];
        }
        EXPECT_EQ(THiscoreSubmit::MedalText(nullptr).length(), 0u);
    });
}

TEST(HiscoreSubmit, TheDialogOpensWithTheProfilesNameTheRememberedLoginMaskedAndTheScore) {
    const struct {
        const char* account;  // remembered; "" for none
        const char* password;
    } cases[] = {{"alice", "wonder<land>"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        FakeScoreClient fake;
        fake.mEligible = true;
        // The client supplies the remembered login. Empty strings stand for none and must leave
        // the remember button off.
        fake.mRememberedName = c.account;
        fake.mRememberedPassword = c.password;
        TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
            Profile(kTwoPlaces);
            screen.Press("submit");
            ASSERT_NE(screen.Dialog(), nullptr);
            EXPECT_EQ(std::string(screen.Dialog()->GetTypeName()), "TModalWindow");
            EXPECT_EQ(screen.mManager->GetTopModalWindow()->GetName(), str("hiscoresubmit"));
            EXPECT_EQ(screen.DialogText("eligiblescore"), "$1,234");
            TTextEdit* password = In<TTextEdit>(screen, "passwordedit");
            ASSERT_NE(password, nullptr);
            EXPECT_TRUE(password->IsPassword());
            // The edit field's own GetText gives the real password. The base class's GetText,
            // called by its qualified name below, gives what is drawn: 12 marks for the 12
            // characters of the first case, whose angle brackets must not be read as markup.
            EXPECT_EQ(password->GetText(), str(c.password));
            // What the field draws: one mark per character, never the text.
            EXPECT_EQ(std::string(password->TText::GetText().c_str()), std::string(strlen(c.password), '*'));
            EXPECT_EQ(In<TTextEdit>(screen, "nameedit")->GetText(), str("Pat"));
            EXPECT_EQ(In<TTextEdit>(screen, "accountedit")->GetText(), str(c.account));
            TButton* remember = In<TButton>(screen, "remember");
            ASSERT_NE(remember, nullptr);
            EXPECT_EQ(remember->IsOn(), c.account[0] != '\0');
            // The entry state: fields and the send button, no notice.
            EXPECT_TRUE(screen.DialogShows("nameedit"));
            EXPECT_TRUE(screen.DialogShows("submittoserver"));
            EXPECT_FALSE(screen.DialogShows("submitconnect"));
            EXPECT_FALSE(screen.DialogShows("submiterror"));
            EXPECT_FALSE(screen.DialogShows("submiterrorok"));
            // The script has read the password: the global no longer holds it.
            EXPECT_EQ(Global(screen, "gPassEdit"), "");
            EXPECT_EQ(Global(screen, "gNameEdit"), "Pat");
            // The script's function for sending exists while the dialog is open and is gone once
            // it has closed.
            EXPECT_EQ(TypeOf(screen, "SubmitToServer"), "function");

            // The cancel button closes it, and the score screen is as it was.
            screen.Press("submitcancel");
            screen.Frames(1);
            EXPECT_EQ(screen.Dialog(), nullptr);
            EXPECT_EQ(screen.State(), THiscore::kLocal);
            EXPECT_EQ(Global(screen, "SubmitToServer"), "nil");
            EXPECT_EQ(fake.CallList(), "");
        });
    }
}

// The answer is switched by hand between frames, which lets a case fail at the score or at the
// medals. A name alone sends one request, even with every place reached; an account adds a medals
// request, but only if there are places to report. A refusal at either point keeps the dialog open
// and the score screen untold, even where the score itself had been accepted.
TEST(HiscoreSubmit, EachFlowSendsTheScoreThenAnAccountsMedalsAndClosesOrShowsWhyItStopped) {
    // Has to outlive the cases, which keep pointers from its c_str().
    const std::string twoMedals = Line("tilefairjourney_yardsale") + Line("tilefairjourney_fleamarket");
    const struct {
        const char* what;
        const char* name;
        const char* account;
        const char* password;
        bool remember;
        std::vector<int32_t> wins;
        int failAt;  // 0 never, 1 the score's answer, 2 the medals' answer
        // Whether the score's answer says that the score made the table. It decides between the
        // marks congratulations and dnq, not whether the dialog closes.
        bool accepted;
        // What the dialog itself asks of the client. A password appears only with an account: the
        // one typed in the first case is dropped.
        const char* calls;
        const char* medals;
        const char* mark;  // what the score screen shows once online; null: the dialog stays open
    } cases[] = {
        {"a name only", "Pat", "", "ignored", false, kTwoPlaces, 0, true, "submit Pat", "", "congratulations"},
        {"a name, remembered", "Pat", "", "", true, kEveryPlace, 0, false, "submit Pat remember", "", "dnq"},
        {"an account", "Pat", "alice", "wonderland", false, kTwoPlaces, 0, true,
         "submit alice password wonderland, medals alice password wonderland", twoMedals.c_str(), "congratulations"},
        {"an account without places", "Pat", "alice", "wonderland", true, kAtticOnly, 0, false,
         "submit alice password wonderland remember", "", "dnq"},
        {"the score refused", "Pat", "alice", "wrong", false, kTwoPlaces, 1, false,
         "submit alice password wrong", "", nullptr},
        {"the medals refused", "Pat", "alice", "wonderland", false, kTwoPlaces, 2, true,
         "submit alice password wonderland, medals alice password wonderland", twoMedals.c_str(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScoreClient fake;
        fake.FillOnline(3);
        fake.mEligible = true;
        fake.mScoreInReply = c.accepted;
        fake.mMessage = "Closed <b>for</b> the night";
        TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
            Profile(c.wins);
            screen.Press("submit");
            ASSERT_NE(screen.Dialog(), nullptr);
            screen.SetField("nameedit", c.name);
            screen.SetField("accountedit", c.account);
            screen.SetField("passwordedit", c.password);
            In<TButton>(screen, "remember")->SetOn(c.remember);
            // Keeps the request open, so the sending state can be looked at before an answer
            // comes.
            fake.mStatus = kPending;
            screen.Press("submittoserver");
            EXPECT_TRUE(screen.Dialog()->IsSending());
            EXPECT_TRUE(screen.DialogShows("submitconnect"));
            EXPECT_FALSE(screen.DialogShows("nameedit"));
            EXPECT_FALSE(screen.DialogShows("submittoserver"));
            screen.Frames(3);
            EXPECT_GE(fake.mPolls, 3);
            ASSERT_NE(screen.Dialog(), nullptr) << "closed while the request ran";

            // The score's answer, then (for an account with places) the medals'.
            fake.mStatus = c.failAt == 1 ? kFailed : kDone;
            // One frame takes the score's answer. With no medals to send, a successful dialog also
            // closes in it; with medals it moves to kMedalStage, and that request is not polled
            // until the next frame.
            screen.Frames(1);
            if (c.failAt == 2) {
                ASSERT_NE(screen.Dialog(), nullptr);
                EXPECT_EQ(screen.Dialog()->GetStage(), THiscoreSubmit::kMedalStage);
                // The medals request is already out but unread, so changing the answer here fails
                // it and not the score.
                fake.mStatus = kFailed;
                screen.Frames(1);
            } else if (c.failAt == 0 && screen.Dialog()) {
                // Only the account with places gets here; in the other successful cases the dialog
                // is already gone.
                EXPECT_EQ(screen.Dialog()->GetStage(), THiscoreSubmit::kMedalStage);
                screen.Frames(1);
            }
            // Compared as a prefix, because a flow that has closed has already added the screen's
            // tables request.
            EXPECT_EQ(fake.CallList().substr(0, std::string(c.calls).size()), c.calls);
            EXPECT_EQ(fake.mMedals, c.medals);

            if (!c.mark) {
                ASSERT_NE(screen.Dialog(), nullptr);
                EXPECT_TRUE(screen.DialogShows("submiterror"));
                EXPECT_EQ(screen.DialogText("submiterror"), ZvEscapeRichText(str(fake.mMessage.c_str())).c_str());
                EXPECT_FALSE(screen.DialogShows("submitconnect"));
                EXPECT_TRUE(screen.DialogShows("submiterrorok"));
                // Polling has ended, and the score screen was told nothing.
                const int polls = fake.mPolls;
                // The failed answer is still standing, so a dialog that went on polling would
                // raise the count.
                screen.Frames(5);
                EXPECT_EQ(fake.mPolls, polls);
                EXPECT_EQ(fake.CallList(), c.calls);
                screen.Press("submiterrorok");
                screen.Frames(1);
                EXPECT_EQ(screen.Dialog(), nullptr);
                EXPECT_EQ(screen.State(), THiscore::kLocal);
                return;
            }
            // Closed itself: the score screen fetches the tables anew and
            // marks the outcome.
            EXPECT_EQ(screen.Dialog(), nullptr);
            // The screen's own fetch starts in the frame that closes the dialog but is not polled
            // in it: the state is still kTablesRequested although kDone is standing.
            EXPECT_EQ(fake.CallList(), std::string(c.calls) + ", tables");
            EXPECT_EQ(screen.State(), THiscore::kTablesRequested);
            fake.mStatus = kDone;
            screen.Frames(2);
            ASSERT_EQ(screen.State(), THiscore::kOnline);
            EXPECT_EQ(screen.ShownOf({"congratulations", "dnq", "yourrankglobalinfo"}), c.mark);
        });
    }
}

// Sending without an eligible score must stop before any request goes out. The standing kDone
// makes a stray poll matter: the dialog would take it for success and close.
TEST(HiscoreSubmit, WithNothingToSubmitTheDialogShowsTheNoticeAndPollsNothing) {
    FakeScoreClient fake;
    fake.mEligible = false;
    // The client's last request (a list of tables) answered done: read now,
    // it would pass for this submission's answer.
    fake.mStatus = kDone;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        Profile(kEveryPlace);
        screen.Press("submit");
        ASSERT_NE(screen.Dialog(), nullptr);
        EXPECT_EQ(screen.DialogText("eligiblescore"), "$0");
        // With an account and every place reached there would be medals to report, yet neither
        // they nor a score may be sent.
        screen.SetField("accountedit", "alice");
        screen.Press("submittoserver");
        screen.Frames(10);
        EXPECT_EQ(fake.mPolls, 0);
        EXPECT_EQ(fake.CallList(), "");
        ASSERT_NE(screen.Dialog(), nullptr);
        EXPECT_TRUE(screen.DialogShows("submiterror"));
        TStringTable* strings = screen.mPlatform->GetStringTable();
        EXPECT_EQ(screen.DialogText("submiterror"),
                  ZvEscapeRichText(strings->GetString(str("hiscore_nothingtosubmit"))).c_str());
        EXPECT_FALSE(screen.DialogShows("submitconnect"));
        // A second press cannot start anything either.
        screen.Dialog()->SubmitToServer(str("Pat"), str(), str(), false);
        EXPECT_EQ(fake.CallList(), "");
        screen.Press("submiterrorok");
        screen.Frames(1);
        EXPECT_EQ(screen.Dialog(), nullptr);
        EXPECT_EQ(screen.State(), THiscore::kLocal);
    });
}

// Text in either field is enough, so the dialog has to look at both whenever one is edited. The
// message posted below names nameedit even when it is the account that changed.
TEST(HiscoreSubmit, TheSendButtonShowsWhileEitherNameFieldHoldsText) {
    FakeScoreClient fake;
    fake.mEligible = true;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        Profile(kAtticOnly);
        screen.Press("submit");
        ASSERT_NE(screen.Dialog(), nullptr);
        // The last case repeats the first: the button has to go away again after it has been
        // shown, and the fields are left empty for the typing below.
        const struct {
            const char* name;
            const char* account;
            bool shown;
        } cases[] = {{"", "", false}, {"Pat", "", true}, {"", "alice", true}, {"Pat", "alice", true}, {"", "", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + "/" + c.account);
            screen.SetField("nameedit", c.name);
            screen.SetField("accountedit", c.account);
            // An edit message is posted by hand once both fields are set, and the button is judged
            // after it has been delivered.
            screen.mManager->PostWindowMessage(new TMessage(TMessage::kTextEdited, str("nameedit")));
            screen.mManager->DispatchMessages();
            EXPECT_EQ(screen.DialogShows("submittoserver"), c.shown);
        }
        // Typed: one character shows it, erasing it hides it again.
        Type(screen, "accountedit", "b");
        EXPECT_TRUE(screen.DialogShows("submittoserver"));
        Type(screen, "accountedit", "\b");
        EXPECT_FALSE(screen.DialogShows("submittoserver"));
        Type(screen, "nameedit", "Jo");
        EXPECT_TRUE(screen.DialogShows("submittoserver"));
        // A press message of another kind leaves it as it is.
        screen.mManager->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("nameedit")));
        screen.mManager->DispatchMessages();
        EXPECT_TRUE(screen.DialogShows("submittoserver"));
    });
}

// With the script gone the press cannot build the dialog. What counts is that nothing is left
// over: the same number of modal windows, the score screen on top and no global.
TEST(HiscoreSubmit, WithoutItsScriptTheDialogIsTakenDownAgain) {
    FakeScoreClient fake;
    fake.mEligible = true;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        ASSERT_EQ(unlink("assets/scripts/hiscoresubmit.lua"), 0);
        // Scans the resource files again, so the removed script is no longer listed when the press
        // looks for it.
        TFile::ScanForResources();
        const size_t modals = screen.mManager->GetModalCount();
        testing::internal::CaptureStderr();
        screen.Press("submit");
        screen.Frames(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("scripts/hiscoresubmit.lua made no submission dialog"), std::string::npos) << log;
        EXPECT_EQ(screen.mManager->GetModalCount(), modals);
        EXPECT_EQ(screen.mManager->GetTopModalWindow()->GetName(), str("hiscore"));
        EXPECT_EQ(Global(screen, "SubmitToServer"), "nil");
        EXPECT_EQ(screen.State(), THiscore::kLocal);
    });
}

// Looks for a text or an image in the top modal window. The -1 for nothing found lies outside the
// 0 to 1 of the fade, so a missing widget cannot pass for a faded one.
float Alpha(TWindowManager* wm, const char* name) {
    TModalWindow* top = wm->GetTopModalWindow();
    TWindow* window = top ? top->GetChildWindow(str(name), -1) : nullptr;
    if (TText* text = ZvCast<TText>(window))
        return text->GetAlpha();
    if (TImage* image = ZvCast<TImage>(window))
        return image->GetAlpha();
    return -1;
}

// The fade is stepped in frames of 30. It rises from 0 and reaches 1 in the sixth frame, 6 * 30 =
// 180, and falls in the same time: after five frames the alpha is still above 0, and the sixth
// ends the fade and runs the command.
TEST(HiscoreInfo, ThePopupFadesInAndRunsItsCommandOnceAfterItHasFadedOut) {
    FakeScoreClient fake;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        TWindowManager* wm = screen.mManager;
        screen.Press("hiscore_about");
        ASSERT_EQ(wm->GetTopModalWindow()->GetName(), str("hiscoreinfo"));
        EXPECT_EQ(TypeOf(screen, "FadeAndCloseInfo"), "function");
        EXPECT_FLOAT_EQ(Alpha(wm, "hiscoreinfo_title"), 0.0f);
        float last = 0;
        for (int step = 0; step < 6; ++step) {
            screen.Frames(1, 30);
            const float alpha = Alpha(wm, "hiscoreinfo_title");
            EXPECT_GT(alpha, last) << step;
            EXPECT_FLOAT_EQ(Alpha(wm, "hiscoreinfo_medal1"), alpha) << step;
            last = alpha;
        }
        EXPECT_FLOAT_EQ(last, 1.0f);

        // Counted, then closed: the command runs once the fade has ended.
        ASSERT_TRUE(uitest::Lua(wm->GetScript(), "FadeAndCloseInfo('gInfoClosed = (gInfoClosed or 0) + 1; CloseWindow()')"));
        // The button is inert at once.
        TButton* ok = ZvCast<TButton>(wm->GetTopModalWindow()->GetChildWindow(str("hiscoreinfo_ok"), -1));
        ASSERT_NE(ok, nullptr);
        // The button loses its command as the fade starts, so another press cannot begin a second
        // fade.
        EXPECT_EQ(ok->GetCommand(), nullptr);
        for (int step = 0; step < 5; ++step) {
            screen.Frames(1, 30);
            const float alpha = Alpha(wm, "hiscoreinfo_title");
            EXPECT_LT(alpha, last) << step;
            EXPECT_GT(alpha, 0.0f) << step;
            last = alpha;
            // The value nil means that the counter has not been written yet: the command has to
            // wait for the end of the fade.
            EXPECT_EQ(Global(screen, "gInfoClosed"), "nil") << step;
        }
        screen.Frames(1, 30);
        EXPECT_EQ(Global(screen, "gInfoClosed"), "1");
        // Three more frames leave the count at 1, which shows that the command is not run again.
        screen.Frames(3, 30);
        EXPECT_EQ(Global(screen, "gInfoClosed"), "1");
        EXPECT_EQ(wm->GetTopModalWindow()->GetName(), str("hiscore"));
        EXPECT_EQ(Global(screen, "FadeAndCloseInfo"), "nil");
    });
}

TEST(HiscoreInfo, ItsButtonFadesThePopupOutAndClosesIt) {
    FakeScoreClient fake;
    TScoreScreen::Run(With(&fake), [&](TScoreScreen& screen) {
        screen.Press("hiscore_about");
        ASSERT_EQ(screen.mManager->GetTopModalWindow()->GetName(), str("hiscoreinfo"));
        // Lets the fade in finish before the button is pressed.
        screen.Frames(6, 30);
        screen.Press("hiscoreinfo_ok");
        // Six frames for the fade out and two to spare.
        screen.Frames(8, 30);
        EXPECT_EQ(screen.mManager->GetTopModalWindow()->GetName(), str("hiscore"));
        EXPECT_EQ(screen.State(), THiscore::kLocal);
    });
}

}  // namespace
