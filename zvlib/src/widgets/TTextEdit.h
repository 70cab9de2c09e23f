// TTextEdit: the single-line text-entry field: caret, blinking, password mask, length limit, filters, paste and Tab order.
#pragma once
#include "tasks/TClock.h"
#include "widgets/TText.h"

#include <memory>
#include <vector>

class TTextEdit;
ZV_DECLARE_FACTORY(TTextEdit, TWindow)

class TTextEdit : public TText {
public:
    enum eKeyType {
        kKeyCharacter = 0,
        kKeyEditing = 1,
        kKeyEnter = 2,
        kKeyTab = 3,
        kKeyPaste = 4,
        kKeyRejected = 5,
    };
    typedef std::vector<TTextEdit*> TTabList;

    TTextEdit();
    ZV_DECLARE_CLASS()
    ~TTextEdit() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnChar(char c) override;
    bool OnKeyDown(char c, unsigned int modifiers) override;
    void SetText(str text) override;
    str GetText() override;
    // The filter every keystroke passes; subclasses override it.
    virtual bool KeyHit(eKeyType type, char c);

    // Rebuilds what is shown: the content (or its asterisks), escaped so it
    // never opens a tag, with the blinking caret while focused.
    void UpdateText();
    void Backspace();
    // Joins the modal's tab list and starts the blink, once, inside a modal.
    void CheckRegistration();
    void Unregister();
    // Replaces the content with text cut to the length limit and cleared of
    // ignored characters, control characters (127 included) and 128 to 255.
    // False when nothing is left to paste.
    bool Paste(str text);

    unsigned int GetCaret() const { return mCaret; }
    void SetCaret(unsigned int caret);
    void SetEditable(bool editable) { mEditable = editable; }
    void SetPassword(bool password);
    bool IsPassword() const { return mPassword; }
    void SetLengthLimit(unsigned int limit) { mLengthLimit = limit; }
    const std::shared_ptr<TTabList>& GetTabList() const { return mTabList; }

protected:
    bool MayLogLabel() const override { return !mPassword; }

private:
    friend class TextSpider;
    void PostEdited();

    unsigned int mLengthLimit;
    std::shared_ptr<TTabList> mTabList;
    str mText;
    unsigned int mCaret;
    bool mEditable;
    bool mPassword;
    bool mCaretShown;
    str mIgnored;
    TClock mBlinkClock;
};
