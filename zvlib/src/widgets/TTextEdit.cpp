// TTextEdit: registration in the tab list, caret blink, keystroke filter, typing, editing keys and paste.
#include "widgets/TTextEdit.h"

#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "text/TTextGraphic.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowSpider.h"
#include "windows/TWindowStyle.h"

#include <algorithm>

// Keeps the typed content in mText and rebuilds from it the marked-up string that the base class
// shows. OnChar and OnKeyDown change the content and the caret and then call UpdateText, while
// KeyHit lets subclasses accept or refuse keystrokes. The animation tick calls UpdateText too,
// which is what makes the caret blink. The fields of one modal share a single tab list; a field
// joins it from Init, Draw or OnKeyDown, whichever first finds a modal, and leaves it on
// destruction.
ZV_IMPLEMENT_WINDOW(TTextEdit, TText)

// Finds the first other entry field of a modal and joins its tab list.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(TTextEdit* field) : mField(field) {}
    bool Process(TWindow* window) override {
        TTextEdit* other = ZvCast<TTextEdit>(window);
        // A field without a list has not registered yet and is passed over. The first field to
        // register therefore finds nothing and makes the list, and later ones join it here.
        if (other && other != mField && other->mTabList) {
            mField->mTabList = other->mTabList;
            TTextEdit::TTabList& list = *mField->mTabList;
            if (std::find(list.begin(), list.end(), mField) == list.end())
                list.push_back(mField);
            mFound = true;
            return false;
        }
        window->ForEachChild(this, false);
        // Carries a find among the children up to the caller; a plain true would tell the outer
        // levels to go on searching.
        return !mFound;
    }
    TTextEdit* mField;
    bool mFound = false;
};

namespace {

bool Contains(const str& set, char c) {
    return set.length() != 0 && set.find(c) >= 0;
}

}  // namespace

TTextEdit::TTextEdit()
    : mLengthLimit(10), mCaret(0), mEditable(true), mPassword(false), mCaretShown(false)
{
    mFlags |= kTakesFocus;
    mBlinkClock.Reset();
    mBlinkClock.Start();
}

TTextEdit::~TTextEdit() {
    Unregister();
}

void TTextEdit::Init(TWindowStyle& style) {
    CheckRegistration();
    bool password = style.GetBool(str("password"), false);
    int length = style.GetInt(str("length"), 10);
    str ignored = style.GetString(str("ignore"), str());
    TWindowManager* manager = TWindowManager::GetInstance();
    bool translate = manager ? manager->EnableStringTable(false) : false;
    // Set before the base Init, which shows the label and may log it. With the flag already on,
    // the graphic receives asterisks and MayLogLabel keeps the label out of the log.
    if (password)
        SetPassword(true);
    TText::Init(style);
    if (manager)
        manager->EnableStringTable(translate);
    // A negative length becomes 0, which refuses every typed character under the default KeyHit.
    // The label set by the base Init is not cut to the limit, since SetText does not check it.
    mLengthLimit = unsigned(std::max(length, 0));
    mIgnored = ignored;
}

void TTextEdit::SetPassword(bool password) {
    mPassword = password;
    UpdateText();
}

void TTextEdit::CheckRegistration() {
    if (mTabList)
        return;
    TModalWindow* modal = FindParentModal();
    // Nothing has been changed at this point, so a field that is not yet inside a modal tries
    // again at its next Draw or OnKeyDown.
    if (!modal)
        return;
    StartWindowAnimation(200, true, true, false);
    TextSpider spider(this);
    modal->ForEachChild(&spider, false);
    if (!spider.mFound) {
        mTabList = std::make_shared<TTabList>();
        mTabList->push_back(this);
    }
}

void TTextEdit::Unregister() {
    if (mTabList) {
        TTabList& list = *mTabList;
        // Only this field's entry goes; the list lives on as long as another field shares it.
        // Without the removal Tab could move the focus to a destroyed field.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        mTabList.reset();
    }
    StopWindowAnimation();
}

bool TTextEdit::OnTaskAnimate() {
    UpdateText();
    return true;
}

void TTextEdit::Draw() {
    CheckRegistration();
    TText::Draw();
}

void TTextEdit::SetText(str text) {
    mText = text;
    mCaret = unsigned(mText.length());
    UpdateText();
}

str TTextEdit::GetText() {
    return mText;
}

void TTextEdit::SetCaret(unsigned int caret) {
    mCaret = std::min(caret, unsigned(mText.length()));
    UpdateText();
}

void TTextEdit::UpdateText() {
    str shown;
    if (mPassword) {
        // One asterisk stands for each byte, so the caret index fits the masked string as well as
        // the real one.
        for (int i = 0; i < mText.length(); ++i)
            shown += str("*");
    } else {
        shown = mText;
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager || manager->GetFocusWindow() != this) {
        TText::SetText(ZvEscapeRichText(shown));
        return;
    }
    str display;
    // The cycle is 800 long: remainders 0 to 400 hide the caret, 401 to 799 show it. A clock time
    // of 1000 leaves 200 and hides it, 1300 leaves 500 and shows it.
    if (mBlinkClock.GetTime() % 800 <= 400) {
        if (mCaretShown) {
            mCaretShown = false;
            TWindowManager::RedrawScreen();
        }
        display = ZvEscapeRichText(shown);
    } else {
        if (!mCaretShown) {
            mCaretShown = true;
            TWindowManager::RedrawScreen();
        }
        unsigned int caret = std::min(mCaret, unsigned(shown.length()));
        // The raw text is split before escaping, because escaping can change the length and the
        // caret counts raw characters. The cursor tag goes in unescaped, as it has to be read as
        // markup.
        display = ZvEscapeRichText(shown.substr(0, int(caret)));
        if (mEditable)
            display += str("<cursor>");
        display += ZvEscapeRichText(shown.substr(caret));
    }
    TText::SetText(display);
}

void TTextEdit::Backspace() {
    if (mCaret == 0)
        return;
    mText.erase(mCaret - 1, 1);
    --mCaret;
}

// By default Enter and Tab are refused, which leaves Enter unhandled and lets Tab move the focus.
// With a limit of 10 a character is accepted at length 9 and refused at 10; the refusal is
// reported by a second call with kKeyRejected, so an override can react to it.
bool TTextEdit::KeyHit(eKeyType type, char c) {
    switch (type) {
    case kKeyEditing:
    case kKeyPaste:
        return true;
    case kKeyCharacter:
        if (unsigned(mText.length()) < mLengthLimit)
            return true;
        KeyHit(kKeyRejected, c);
        return false;
    default:
        return false;
    }
}

void TTextEdit::PostEdited() {
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->PostWindowMessage(new TMessage(TMessage::kTextEdited, mName));
}

bool TTextEdit::OnChar(char c) {
    if (!mEditable)
        return false;
    unsigned char u = (unsigned char)c;
    if (u == 9) {
        // An accepted Tab belongs to the subclass and the focus stays where it is.
        if (KeyHit(kKeyTab, c)) {
            PostEdited();
            return true;
        }
        if (!mTabList || mTabList->empty())
            return false;
        TTabList& list = *mTabList;
        auto self = std::find(list.begin(), list.end(), this);
        // The last field wraps round to the first: in a list of A, B and C, Tab on C goes to A. A
        // lone field passes the focus to itself.
        TTextEdit* next = self == list.end() || std::next(self) == list.end() ? list.front() : *std::next(self);
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->SetFocusWindow(next);
        // Handled: an unhandled key falls through to the window under the
        // pointer, which may be another field that would move the focus on.
        return true;
    }
    if (u == 13) {
        if (!KeyHit(kKeyEnter, c))
            return false;
        PostEdited();
        return true;
    }
    if (u == 8) {
        if (mCaret > 0) {
            if (!KeyHit(kKeyEditing, c))
                return false;
            Backspace();
            UpdateText();
        } else if (!KeyHit(kKeyRejected, c)) {
            return false;
        }
        PostEdited();
        return true;
    }
    // Delete (127) is handled as a key; as a character it is never text.
    if (u < 32 || u == 127)
        return false;
    // Bytes from 128 up are taken only in a password field, where each shows as an asterisk.
    if (u >= 128 && !mPassword)
        return false;
    // An ignored character is swallowed: the content stays as it is, yet the key counts as handled
    // and the edited message goes out.
    if (Contains(mIgnored, c)) {
        PostEdited();
        return true;
    }
    if (!KeyHit(kKeyCharacter, c))
        return false;
    char one[2] = {c, 0};
    mText = mText.substr(0, int(mCaret)) + str(one) + mText.substr(mCaret);
    ++mCaret;
    UpdateText();
    PostEdited();
    return true;
}

bool TTextEdit::OnKeyDown(char c, unsigned int modifiers) {
    CheckRegistration();
    int key = (unsigned char)c;
    if (key == TEvent::kLeft) {
        // At either end of the text the arrow is reported to KeyHit as rejected but still returns
        // true, so the key goes no further.
        if (mCaret == 0) {
            KeyHit(kKeyRejected, c);
            return true;
        }
        if (!KeyHit(kKeyEditing, c))
            return false;
        --mCaret;
        UpdateText();
        return true;
    }
    if (key == TEvent::kRight) {
        if (mCaret >= unsigned(mText.length())) {
            KeyHit(kKeyRejected, c);
            return true;
        }
        if (!KeyHit(kKeyEditing, c))
            return false;
        ++mCaret;
        UpdateText();
        return true;
    }
    if (key == TEvent::kDelete) {
        if (mCaret >= unsigned(mText.length())) {
            KeyHit(kKeyRejected, c);
            return true;
        }
        mText.erase(mCaret, 1);
        UpdateText();
        return true;
    }
    if (key > 90)
        return false;
    // The test against 0 keeps a key code of 0 from counting as paste when kPaste is 0.
    bool paste = (key == 'V' && (modifiers & TEvent::kControl)) || (TEvent::kPaste != 0 && key == TEvent::kPaste);
    if (!paste)
        return false;
    if (!KeyHit(kKeyPaste, 0))
        return false;
    TPlatform* platform = TPlatform::GetInstance();
    return platform && Paste(platform->StringFromClipboard());
}

bool TTextEdit::Paste(str text) {
    if (text.length() == 0)
        return false;
    // The cut comes before the filtering, so dropped characters use up the limit. With a limit of
    // 5 and '-' ignored, "12-345" is cut to "12-34" and ends as "1234".
    text = text.substr(0, int(std::min<unsigned>(mLengthLimit, unsigned(text.length()))));
    str kept;
    for (int i = 0; i < text.length(); ++i) {
        char c = text[unsigned(i)];
        unsigned char u = (unsigned char)c;
        if (Contains(mIgnored, c) || u < 32 || u >= 127)
            continue;
        kept += str() + c;
    }
    SetText(kept);
    return true;
}
