// TText: the window that shows marked-up text: labels translated through the string table, scrolling, links and rotation.
#pragma once
#include "core/Color.h"
#include "windows/TWindow.h"

class TTextGraphic;

class TText;
ZV_DECLARE_FACTORY(TText, TWindow)

class TText : public TWindow {
public:
    explicit TText(bool cacheable = false);
    ZV_DECLARE_CLASS()
    ~TText() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    void SetScroll(float position, float unused) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    virtual void SetText(str text);
    virtual str GetText();

    // False when width or height is 0; otherwise makes the text graphic, sizes
    // the window and shows the text.
    bool Create(str text, unsigned int width, unsigned int height, unsigned int flags, char const* face,
                unsigned int size, TColor const& colour);
    void SetRotation(float degrees, int x, int y);
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }
    // Extra pixels between lines; negative draws them closer.
    void SetLinePadding(int pixels);
    int GetLinePadding() const { return mLineSpacing; }
    TTextGraphic* GetTextGraphic() const { return mTextGraphic; }

    // How a label is shown with the string table on: "#word" shows "word",
    // digits and "." show as written, anything else is a string-table key.
    static str TranslateLabel(str label);

protected:
    // Whether the label may appear in the log (a password field's may not).
    virtual bool MayLogLabel() const { return true; }

    TTextGraphic* mTextGraphic;
    float mScale;
    float mAlpha;
    int mLineSpacing;
    float mScrollMargin;
    str mPressedLink;
};
