// TAnimatedTexture: a texture asset of one image sheet, its frames and the Lua script that plays them.
#pragma once
#include "render/TTexture.h"

#include <boost/shared_ptr.hpp>

#include <memory>

struct TAnimatedTextureData;

// Read from an animation file, XML (".xml") or binary (".anm"), and shared
// through the asset cache under file + ":" + image + ":" + mask. The current
// frame is shared by every user: an animated sprite sets it just before it
// draws. Animation, sheet and mask names are plain asset names; a name with
// a folder prefix ("user:", "common:", ...) is refused.
class TAnimatedTexture : public TTexture {
public:
    ZV_DECLARE_CLASS()

    ~TAnimatedTexture() override;

    // The shared animated texture, or empty when the file cannot be read or
    // its sheet cannot be loaded. Image and mask replace the file's when not "".
    static boost::shared_ptr<TAnimatedTexture> Get(str file, str image = str(), str mask = str());
    static str GetHandle(str file, str image, str mask);
    static boost::shared_ptr<TAnimatedTexture> InternalGet(str handle);
    static boost::shared_ptr<TAnimatedTexture> InternalNew(str file, str image, str mask);

    // Finds the file (as named, + ".xml", + ".anm") and reads it.
    bool ParseAnimation(str image, str mask);
    bool ParseFromXML(str path);
    bool ParseFromANM(str path);
    bool LoadTextures();
    void SetDefaultScript();

    using TTexture::DrawSprite;
    // Draws the current frame: anchored at its registration point (mirrored
    // with the flip flags) unless the draw spec has its own anchor, its transform
    // applied to the frame before the draw spec's, cut to the frame rectangle.
    void DrawSprite(const TDrawSpec& spec) override;
    // The current frame's size; 0 without one.
    unsigned int GetWidth() override;
    unsigned int GetHeight() override;

    int GetNumFrames() const;
    // Takes -1 (draw nothing) to GetNumFrames() - 1; ignores others.
    void SetCurrentFrame(int frame);
    int GetCurrentFrame() const;
    str GetScript() const;
    // (x, y, x + w, y + h) of the frame; all 0 outside the frames.
    TRect GetFrameRect(int frame) const;
    // The frame's registration point; (0, 0) outside the frames.
    TPoint GetRegistrationPoint(int frame) const;

    const TAnimatedTextureData& GetData() const { return *mAnim; }

private:
    TAnimatedTexture();

    std::unique_ptr<TAnimatedTextureData> mAnim;
    str mKey;
};
