// TAnimatedTexture: the cache, finding the animation file, the sheet, the default script and frame drawing.
#include "sprite/TAnimatedTexture.h"

#include "assets/TAssetManager.h"
#include "files/FileNames.h"
#include "files/TFile.h"
#include "render/TTextureData.h"
#include "sprite/TAnimatedTextureData.h"

// Builds animated textures from a file, shares them by cache key and draws their current frame cut
// out of the sheet. Get looks the key up first; on a miss it registers a new object, reads the
// animation file and then loads the sheet. Reading has to come before loading, because it settles
// the folder, image and mask that LoadTextures joins into paths. Everything read lands in mAnim,
// and the size queries and DrawSprite work on whichever frame SetCurrentFrame stored there last.
ZV_IMPLEMENT_CLASS(TAnimatedTexture, TTexture)

namespace {

// Animations come from the assets only: a name that reaches into the per-user,
// machine-wide or desktop folder, or the working folder, is refused.
bool sIsPlainName(const str& name) {
    // The test runs on a lowered copy, so the case of a prefix makes no difference and the
    // caller's name stays as given.
    str lower = name;
    lower.downcase();
    return !ZvHasFolderPrefix(lower);
}

}  // namespace

TAnimatedTexture::TAnimatedTexture() : mAnim(new TAnimatedTextureData) {}

TAnimatedTexture::~TAnimatedTexture() {
    // Only InternalNew sets the key, so an object without one has no cache entry to give up.
    if (mKey.length() != 0)
        UnregisterAsset(mKey);
}

// Both colons stay when a part is empty: file "walk" with image "a.png" and no mask gives
// "walk:a.png:".
str TAnimatedTexture::GetHandle(str file, str image, str mask) {
    return file + str(":") + image + str(":") + mask;
}

boost::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalGet(str handle) {
    TAssetManager* manager = TAssetManager::GetInstance();
    // Without an asset manager every lookup is a miss, and Get goes on to build a texture that is
    // not cached.
    if (!manager)
        return boost::shared_ptr<TAnimatedTexture>();
    return GetCast<TAnimatedTexture>(manager->GetAsset(handle));
}

// The texture is registered while still empty. mFile is set here because ParseAnimation starts its
// search from it.
boost::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalNew(str file, str image, str mask) {
    boost::shared_ptr<TAnimatedTexture> texture(new TAnimatedTexture);
    texture->mAnim->mFile = file;
    texture->mKey = GetHandle(file, image, mask);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(texture->mKey, texture);
    return texture;
}

boost::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(str file, str image, str mask) {
    if (file.length() == 0 || !sIsPlainName(file) || !sIsPlainName(image) || !sIsPlainName(mask))
        return boost::shared_ptr<TAnimatedTexture>();
    boost::shared_ptr<TAnimatedTexture> texture = InternalGet(GetHandle(file, image, mask));
    if (texture)
        return texture;
    texture = InternalNew(file, image, mask);
    // The order matters: LoadTextures needs the names and folder that ParseAnimation stores, and
    // is skipped when parsing fails.
    if (!texture->ParseAnimation(image, mask) || !texture->LoadTextures())
        return boost::shared_ptr<TAnimatedTexture>();
    return texture;
}

bool TAnimatedTexture::ParseAnimation(str image, str mask) {
    TAnimatedTextureData& a = *mAnim;
    // Checked here as well as in Get, since this method is public and can be reached without it.
    if (a.mFile.length() == 0 || !sIsPlainName(a.mFile))
        return false;
    str path = a.mFile;
    if (!TFile::Exists(path)) {
        path = a.mFile + str(".xml");
        if (!TFile::Exists(path)) {
            path = a.mFile + str(".anm");
            if (!TFile::Exists(path))
                return false;
        }
    }
    bool read;
    // The reader is chosen by the extension found in the path, whatever its case. A file that
    // exists exactly as named but contains neither extension is refused.
    if (path.find(str(".xml"), str::kIgnoreCase) >= 0)
        read = ParseFromXML(path);
    else if (path.find(str(".anm"), str::kIgnoreCase) >= 0)
        read = ParseFromANM(path);
    else
        return false;
    if (!read)
        return false;
    int last = -1;
    for (int i = 0; i < path.length(); ++i)
        if (path[unsigned(i)] == '/' || path[unsigned(i)] == '\\')
            last = i;
    // The folder keeps its trailing slash so a sheet name can be appended directly:
    // "anim/walk.xml" has its last slash at 4 and gives "anim/".
    a.mFolder = last >= 0 ? path.substr(0, last + 1) : str();
    // The caller's names go in after parsing, because the readers assign mImage and mMask from the
    // file and would overwrite them.
    if (image.length() != 0)
        a.mImage = image;
    if (mask.length() != 0)
        a.mMask = mask;
    return true;
}

bool TAnimatedTexture::LoadTextures() {
    TAnimatedTextureData& a = *mAnim;
    // These names may come from the animation file itself, which the check in Get has not seen.
    if (!sIsPlainName(a.mImage) || !sIsPlainName(a.mMask))
        return false;
    TTextureData* data = GetTextureData();
    if (!data)
        return false;
    data->SetFlag(TTextureData::kAlpha, true);
    data->SetFlag(TTextureData::kAlphaFromFile, false);
    if (a.mMask.length() != 0) {
        // The animation's own folder is tried first, then the names as they stand. Image and mask
        // switch together, so one is never taken from the folder and the other from outside it.
        if (data->LoadFile((a.mFolder + a.mImage).c_str(), (a.mFolder + a.mMask).c_str()))
            return true;
        return data->LoadFile(a.mImage.c_str(), a.mMask.c_str());
    }
    if (data->LoadFile((a.mFolder + a.mImage).c_str()))
        return true;
    return data->LoadFile(a.mImage.c_str());
}

// Needs mFrameCount, so the readers call it after the frames. Three frames give "frames{1,2,3};";
// with no frames the function only delays.
void TAnimatedTexture::SetDefaultScript() {
    TAnimatedTextureData& a = *mAnim;
    str script("function DoAnim()\n    delay(60);\n");
    if (a.mFrameCount >= 1) {
        script += str("    frames{1");
        for (int i = 2; i <= a.mFrameCount; ++i)
            script += str::getFormatted(",%d", i);
        script += str("};\n");
    }
    script += str("end\n");
    a.mScript = script;
}

int TAnimatedTexture::GetNumFrames() const {
    return mAnim->mFrameCount;
}

void TAnimatedTexture::SetCurrentFrame(int frame) {
    if (frame >= -1 && frame < mAnim->mFrameCount)
        mAnim->mCurrentFrame = frame;
}

int TAnimatedTexture::GetCurrentFrame() const {
    return mAnim->mCurrentFrame;
}

str TAnimatedTexture::GetScript() const {
    return mAnim->mScript;
}

TRect TAnimatedTexture::GetFrameRect(int frame) const {
    if (!mAnim->IsFrame(frame))
        return TRect();
    const TAnimationFrame& f = mAnim->mFrames[size_t(frame)];
    return TRect(f.mX, f.mY, f.mX + f.mW, f.mY + f.mH);
}

TPoint TAnimatedTexture::GetRegistrationPoint(int frame) const {
    if (!mAnim->IsFrame(frame))
        return TPoint();
    const TAnimationFrame& f = mAnim->mFrames[size_t(frame)];
    return TPoint(f.mRegX, f.mRegY);
}

unsigned int TAnimatedTexture::GetWidth() {
    if (!mAnim->IsFrame(mAnim->mCurrentFrame))
        return 0;
    int w = mAnim->mFrames[size_t(mAnim->mCurrentFrame)].mW;
    // The unsigned result would turn a negative width into a huge one, hence the cut to 0.
    return w > 0 ? unsigned(w) : 0;
}

unsigned int TAnimatedTexture::GetHeight() {
    if (!mAnim->IsFrame(mAnim->mCurrentFrame))
        return 0;
    int h = mAnim->mFrames[size_t(mAnim->mCurrentFrame)].mH;
    return h > 0 ? unsigned(h) : 0;
}

void TAnimatedTexture::DrawSprite(const TDrawSpec& spec) {
    if (!mAnim->IsFrame(mAnim->mCurrentFrame))
        return;
    const TAnimationFrame& f = mAnim->mFrames[size_t(mAnim->mCurrentFrame)];
    TDrawSpec s = spec;
    if (!(s.mFlags & TDrawSpec::kUseAnchor)) {
        s.mFlags |= TDrawSpec::kUseAnchor;
        s.mAnchor = TVec2(float(f.mRegX), float(f.mRegY));
        if (s.mFlags & TDrawSpec::kFlipH)
            s.mAnchor.x = float(GetWidth()) - float(f.mRegX);
        if (s.mFlags & TDrawSpec::kFlipV)
            s.mAnchor.y = float(GetHeight()) - float(f.mRegY);
    }
    // The sheet-level transform acts as the switch: without one, the frames' own transforms are
    // ignored.
    if (mAnim->HasXform()) {
        // The frame's transform shapes the frame about its registration
        // point; the sprite's transform then places it, so the position
        // never moves with the frame's scale or turn.
        TMat3 frame(f.mXform[0], f.mXform[1], 0, f.mXform[2], f.mXform[3], 0, 0, 0, 1);
        s.mMatrix = frame * s.mMatrix;
    }
    if (f.mW <= 0 || f.mH <= 0)
        return;
    TRect rect(f.mX, f.mY, f.mX + f.mW, f.mY + f.mH);
    if (s.mFlags & TDrawSpec::kUseSourceRect) {
        // The spec's source rectangle is relative to the frame, so it is moved to sheet
        // coordinates and cut to the frame. With a 32 by 32 frame at (64, 0), a source of (16, 0,
        // 48, 32) becomes (80, 0, 112, 32) and is cut to (80, 0, 96, 32).
        TRect within(s.mSourceRect.left + f.mX, s.mSourceRect.top + f.mY, s.mSourceRect.right + f.mX,
                     s.mSourceRect.bottom + f.mY);
        s.mSourceRect.Intersect(within, rect);
        if (s.mSourceRect.right <= s.mSourceRect.left || s.mSourceRect.bottom <= s.mSourceRect.top)
            return;
    } else {
        s.mFlags |= TDrawSpec::kUseSourceRect;
        s.mSourceRect = rect;
    }
    TTexture::DrawSprite(s);
}
