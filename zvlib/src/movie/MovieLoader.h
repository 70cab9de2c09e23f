// MovieLoader: the built-in loader movie that the movie page embeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Offset of the whole-number byte of the loader's frame rate.
const size_t kLoaderFrameRateByte = 18;

// An uncompressed version-6 movie, 800 by 600 at 30 frames a second, 3
// frames: frame 1 loads the movie named by the parameter "swf" into level 1,
// frame 2 waits until that movie has shown its last frame, frame 3 sends the
// page to the parameter "endurl". The localized strings ("strings") are left
// for the loaded movie to read from level 0.
const std::vector<uint8_t>& ZvMovieLoader();
