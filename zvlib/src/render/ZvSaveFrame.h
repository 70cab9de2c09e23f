// ZvSaveFrame: saving the current frame (the off-screen target) as a PNG file.
#pragma once

// Writes the last drawn frame, display width by height, as an RGBA PNG at a
// native path. False without a context or when the file cannot be written.
bool ZvSaveFramePng(const char* path);
