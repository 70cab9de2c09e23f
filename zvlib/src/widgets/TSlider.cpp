// TSlider: style set-up, size and thumb placement, the rail's quads, and dragging and clicks.
#include "widgets/TSlider.h"

#include "messages/TMessage.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"
#include "widgets/TImage.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <cmath>
#include <cstdlib>

// Keeps a value from 0 to 1 and shows it as a child image placed along a rail of up to three
// pieces. Init settles direction, scale and offset first, because the texture setters use them to
// work out the thickness. A drag turns the pointer position into a value through SetValue, which
// moves the thumb and tells the parent. mDragging decides whether the slider keeps listening to
// the mouse outside its own area.
ZV_IMPLEMENT_WINDOW(TSlider, TWindow)

void MakeQuad2d(TTransformedLitVert* vertices, const TVec2& p, const TVec2& size, const TVec2& extra,
                const TVec2& divisor, bool transpose) {
    static const float kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    float w = size.x + extra.x;
    float h = size.y + extra.y;
    for (int i = 0; i < 6; ++i) {
        float ox = kCorners[i][0];
        float oy = kCorners[i][1];
        TTransformedLitVert& v = vertices[i];
        // Only the positions swap axes; the texture coordinates stay with their corners, so the
        // picture turns with the rectangle. At p (10, 20) with w 8 and h 30, corner (1, 0) lands
        // at (9.5, 27.5) and corner (0, 1) at (39.5, 19.5).
        if (transpose)
            v.position = TVec3(oy * h + p.x - 0.5f, ox * w + p.y - 0.5f, 0.1f);
        else
            v.position = TVec3(ox * w + p.x - 0.5f, oy * h + p.y - 0.5f, 0.1f);
        v.rhw = 0.5f;
        v.diffuse = TColor32(255, 255, 255, 255);
        v.specular = TColor32(0, 0, 0, 255);
        v.uv = TVec2(ox / divisor.x, oy / divisor.y);
    }
}

TSlider::TSlider() : mThumb(new TImage(true)) {}

TSlider::~TSlider() {
    // Once adopted the thumb goes with the children.
    if (mThumb && !mThumb->GetParent())
        delete mThumb;
}

void TSlider::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // A repeated Init runs only the base set-up; the slider's own keys are read once.
    if (mInitialised)
        return;
    mInitialised = true;

    int w = style.GetInt(str("w"), 0);
    int h = style.GetInt(str("h"), 0);
    double hslider = style.GetNumber(str("hslider"), -1);
    // A missing key reads as -1, and the shape then decides: 200 by 20 is horizontal, while a
    // square is vertical.
    if (hslider < 0)
        mHorizontal = h < w;
    else
        mHorizontal = style.GetBool(str("hslider"), false);

    str railTop = style.GetString(str("railtop"), str());
    str railMid = style.GetString(str("railmid"), str());
    str railBot = style.GetString(str("railbot"), str());
    str thumb = style.GetString(str("sliderimage"), str());
    str thumbRoll = style.GetString(str("sliderrollimage"), str());
    str name = style.GetString(str("name"), str());
    mScale = float(style.GetNumber(str("scale"), 1));
    mOffset = style.GetInt(str("yoffset"), 0);

    boost::shared_ptr<TTexture> normal = thumb.length() ? TTexture::Get(thumb) : boost::shared_ptr<TTexture>();
    boost::shared_ptr<TTexture> rollover =
        thumbRoll.length() ? TTexture::Get(thumbRoll) : boost::shared_ptr<TTexture>();
    SetName(name);
    auto get = [](const str& n) { return n.length() ? TTexture::Get(n) : boost::shared_ptr<TTexture>(); };
    SetRailTexture(get(railTop), get(railMid), get(railBot));
    SetSliderTexture(normal, rollover);
    // Needs the thumb's size, which SetSliderTexture has just set.
    UpdateSliderPos();
    if (mThumb && !mThumb->GetParent()) {
        AdoptChild(mThumb, false);
        SetSliderSize();
    }
}

void TSlider::SetValue(float value, bool silent) {
    // NaN counts as 0.
    if (!(value > 0))
        value = 0;
    if (value > 1)
        value = 1;
    mValue = value;
    // Without a thumb the value is still stored, but no message is sent.
    if (!mThumb)
        return;
    UpdateSliderPos();
    if (!silent)
        SendSliderMessage(TMessage::kSliderChanged);
}

void TSlider::UpdateSliderPos() {
    if (!mThumb)
        return;
    if (mHorizontal) {
        // The thumb moves within the length it leaves free: in a width of 200, a thumb of 20 at
        // value 0.5 sits at 90. The signed 64-bit difference keeps a thumb longer than the slider
        // from wrapping to a huge number.
        float room = float(int64_t(GetWindowWidth()) - int64_t(mThumb->GetWindowWidth()));
        mThumb->SetWindowPos(int(room * mValue), mOffset);
    } else {
        float room = float(int64_t(GetWindowHeight()) - int64_t(mThumb->GetWindowHeight()));
        mThumb->SetWindowPos(mOffset, int(room * mValue));
    }
}

void TSlider::SetRailTexture(boost::shared_ptr<TTexture> start, boost::shared_ptr<TTexture> middle,
                             boost::shared_ptr<TTexture> end) {
    mRailTextures[0] = start;
    mRailTextures[1] = middle;
    mRailTextures[2] = end;
    SetSliderSize();
}

void TSlider::SetSliderTexture(boost::shared_ptr<TTexture> normal, boost::shared_ptr<TTexture> rollover) {
    mThumbTextures[0] = normal;
    mThumbTextures[1] = rollover;
    if (mThumb) {
        mThumb->SetTexture(normal, mScale);
        if (!mThumb->GetParent())
            AdoptChild(mThumb, false);
    }
    // Comes after the thumb has its texture, since the thumb's new size counts towards the
    // thickness.
    SetSliderSize();
}

void TSlider::SetSliderSize() {
    int thickness = 0;
    for (const boost::shared_ptr<TTexture>& piece : mRailTextures) {
        if (piece) {
            // The rail pictures are drawn for a vertical slider, so their width is the thickness
            // in both directions.
            int t = int(float(piece->GetWidth()) * mScale);
            if (t > thickness)
                thickness = t;
        }
    }
    if (mThumb) {
        // The thumb's window size already includes the scale. A thumb 24 across with offset -3
        // needs 27.
        int t = int(mHorizontal ? mThumb->GetWindowHeight() : mThumb->GetWindowWidth()) + std::abs(mOffset);
        if (t > thickness)
            thickness = t;
    }
    mThickness = thickness;
    if (mHorizontal)
        SetWindowSize(GetWindowWidth(), unsigned(thickness));
    else
        SetWindowSize(unsigned(thickness), GetWindowHeight());
}

int TSlider::BuildTexture(boost::shared_ptr<TTexture> piece, int position, TTransformedLitVert* vertices,
                          bool stretch) {
    if (!piece)
        return 0;
    float imageW = float(piece->GetWidth());
    float imageH = float(piece->GetHeight());
    TVec2 size(imageW, imageH);
    std::pair<unsigned int, unsigned int> surface = piece->GetInternalSize();
    TVec2 divisor(1, 1);
    // The picture may fill only part of its surface: 100 pixels on a surface of 128 give 1.28, so
    // the texture coordinate ends at about 0.78.
    if (imageW > 0 && surface.first != piece->GetWidth())
        divisor.x = float(surface.first) / imageW;
    if (imageH > 0 && surface.second != piece->GetHeight())
        divisor.y = float(surface.second) / imageH;

    int length = int(mHorizontal ? GetWindowWidth() : GetWindowHeight());
    int across = int(mHorizontal ? GetWindowHeight() : GetWindowWidth());
    // Centres the piece across the slider: 16 wide in a thickness of 27 starts at 5.
    int centred = (across - int(piece->GetWidth())) / 2;
    TVec2 placement = mHorizontal ? TVec2(float(position), float(centred)) : TVec2(float(centred), float(position));
    if (stretch) {
        float caps = 0;
        for (int i : {0, 2})
            if (mRailTextures[i])
                caps += float(mRailTextures[i]->GetHeight());
        // The middle piece fills what the two ends leave: a length of 200 with ends of 12 each
        // gives 176.
        size.y = float(length) - caps;
    }
    MakeQuad2d(vertices, placement, size, TVec2(0, 0), divisor, mHorizontal);
    return int(size.y);
}

void TSlider::Draw() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer)
        return;
    bool began = renderer->Begin2d();
    TTransformedLitVert vertices[6];
    int position = 0;
    for (int i = 0; i < 3; ++i) {
        // A missing piece adds no length and draws nothing.
        int length = BuildTexture(mRailTextures[i], position, vertices, i == 1);
        if (!mRailTextures[i])
            continue;
        // Each piece starts where the one before it ended, so the order start, middle, end
        // matters.
        position += length;
        TVertexSet set(vertices, 6);
        renderer->SetBlendMode(TRenderer::kBlendNormal);
        // Swapping the axes for a horizontal rail reverses the winding of the triangles, so
        // culling has to be off.
        renderer->SetCullMode(TRenderer::kCullNone);
        renderer->SetTexture(mRailTextures[i]);
        renderer->DrawVertices(TRenderer::kTriangleList, set);
    }
    // Ends 2D drawing only if this call began it.
    if (began)
        renderer->End2d();
}

void TSlider::SendSliderMessage(int32_t type) {
    if (mParent)
        mParent->SendWindowMessage(new TMessage(type, mName));
}

void TSlider::ShowRollover(bool rollover) {
    // Without a rollover picture the thumb keeps its normal one.
    if (mThumb)
        mThumb->SetTexture(mThumbTextures[rollover && mThumbTextures[1] ? 1 : 0], mScale);
}

bool TSlider::OnThumb(const TPoint& point) const {
    // The thumb's rectangle and the point are both relative to the slider, and the right and
    // bottom edges lie outside. Callers check mThumb first.
    const TRect& r = mThumb->GetRect();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool TSlider::InSlider(const TPoint& point) const {
    return point.x >= 0 && point.y >= 0 && int64_t(point.x) < int64_t(GetWindowWidth()) &&
           int64_t(point.y) < int64_t(GetWindowHeight());
}

bool TSlider::OnMouseDown(const TPoint& point) {
    if (!mThumb)
        return false;
    if (OnThumb(point)) {
        // Grabbing the thumb leaves the value alone; it changes with the first move.
        mDragging = true;
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->AddMouseListener(this);
        return true;
    }
    const TRect& r = mThumb->GetRect();
    // Only the position along the rail counts, so a click beside the thumb but level with it is
    // reported as after.
    bool before = mHorizontal ? point.x < r.left : point.y < r.top;
    SendSliderMessage(before ? TMessage::kSliderClickBefore : TMessage::kSliderClickAfter);
    return true;
}

bool TSlider::OnMouseMove(const TPoint& point) {
    if (mThumb)
        ShowRollover(mDragging || OnThumb(point));
    TWindowManager* manager = TWindowManager::GetInstance();
    if (InSlider(point)) {
        if (manager)
            manager->AddMouseListener(this);
    } else if (!mDragging) {
        if (manager)
            manager->RemoveMouseListener(this);
        ShowRollover(false);
    }
    if (!mDragging)
        return false;
    // The pointer position is used directly: x 50 in a width of 200 gives 0.25. SetValue limits
    // positions past the ends, and turns the NaN from 0 / 0 into 0.
    float value = mHorizontal ? float(point.x) / float(GetWindowWidth()) : float(point.y) / float(GetWindowHeight());
    SetValue(value, false);
    return true;
}

bool TSlider::OnMouseUp(const TPoint& point) {
    if (!mDragging)
        return false;
    mDragging = false;
    ShowRollover(mThumb && OnThumb(point));
    // A drag let go outside still holds the listener that OnMouseMove kept, so it is removed here.
    if (!InSlider(point)) {
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->RemoveMouseListener(this);
        ShowRollover(false);
    }
    // Sent last, so a receiver finds IsDragging already false.
    SendSliderMessage(TMessage::kSliderReleased);
    return true;
}

bool TSlider::OnMouseLeave() {
    // A drag goes on outside the slider; OnMouseUp does the cleaning up when it ends.
    if (mDragging)
        return true;
    ShowRollover(false);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveMouseListener(this);
    return true;
}
