// ZvSaveFrame: the frame read back and written as a PNG.
#include "render/ZvSaveFrame.h"

#include "image/PngImage.h"
#include "render/TGLDisplayHandler.h"

#include <vector>

// Reads the frame back from the display handler and passes it to the PNG writer once its size is
// confirmed.
bool ZvSaveFramePng(const char* path) {
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    std::vector<TColor32> pixels;
    if (!display || !display->ReadFrame(&pixels) || pixels.empty())
        return false;
    unsigned int w = 0, h = 0;
    display->GetDisplay(&w, &h, nullptr);
    // A mismatch would make the writer read past the buffer or skew rows.
    if (size_t(w) * h != pixels.size())
        return false;
    return ZvWritePngFile(path, reinterpret_cast<const unsigned int*>(pixels.data()), int(w), int(h), int(w));
}
