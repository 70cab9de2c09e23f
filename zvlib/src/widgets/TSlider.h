// TSlider: a horizontal or vertical slider with a value from 0 to 1, a three-piece rail and a dragged thumb.
#pragma once
#include "core/Math.h"
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

class TImage;
class TTexture;
struct TTransformedLitVert;

class TSlider;
ZV_DECLARE_FACTORY(TSlider, TWindow)

// Two triangles of a textured rectangle at p of size + extra, texture
// coordinates 0..1/divisor; transposed, the rectangle's axes swap.
void MakeQuad2d(TTransformedLitVert* vertices, const TVec2& p, const TVec2& size, const TVec2& extra,
                const TVec2& divisor, bool transpose);

// Reports to its parent chain, named with its own name: kSliderChanged (the
// value was set), kSliderReleased (the thumb let go after a drag),
// kSliderClickBefore / kSliderClickAfter (a click on the rail off the thumb,
// before or after it; the value stays). Its length comes from its style, its
// thickness from its images. The rail images are authored vertically.
class TSlider : public TWindow {
public:
    TSlider();
    ZV_DECLARE_CLASS()
    ~TSlider() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    float GetValue() const { return mValue; }
    // Limited to 0..1; the thumb follows; unless silent, kSliderChanged.
    void SetValue(float value, bool silent);
    void UpdateSliderPos();
    void SetRailTexture(boost::shared_ptr<TTexture> start, boost::shared_ptr<TTexture> middle,
                        boost::shared_ptr<TTexture> end);
    void SetSliderTexture(boost::shared_ptr<TTexture> normal, boost::shared_ptr<TTexture> rollover);
    void SetSliderSize();
    // Fills six vertices of one rail piece at a position along the rail and
    // returns its length along the rail; 0, filling nothing, without a piece.
    int BuildTexture(boost::shared_ptr<TTexture> piece, int position, TTransformedLitVert* vertices, bool stretch);

    bool IsHorizontal() const { return mHorizontal; }
    bool IsDragging() const { return mDragging; }
    TImage* GetThumb() const { return mThumb; }
    int GetThickness() const { return mThickness; }

private:
    void SendSliderMessage(int32_t type);
    // The thumb's normal or rollover picture.
    void ShowRollover(bool rollover);
    bool OnThumb(const TPoint& point) const;
    bool InSlider(const TPoint& point) const;

    bool mDragging = false;
    bool mInitialised = false;
    TImage* mThumb;
    boost::shared_ptr<TTexture> mThumbTextures[2];
    boost::shared_ptr<TTexture> mRailTextures[3];
    float mValue = 0;
    float mScale = 1;
    int mOffset = 0;
    int mThickness = 0;
    bool mHorizontal = false;
};
