// BoardBenchSupport: what the board's benchmarks share: the headless engine over the built assets and the largest built-in layout.
#pragma once
#include "board/Layout.h"

#include <string>

class TPlatformData;

namespace boardbench {

// The one headless host of the benchmarks, working in the build tree where
// the built assets are; made at the first call, it lives until the program
// ends (after the boards made once it stood). Null when the folder or the
// host is not there.
TPlatformData* Host();
// The built-in layout (the story days, the speed rounds, the tutorial) with
// the most tiles: its grid, name and tile count; 0 when none is read.
int LargestLayout(LayoutGrid grid, std::string* name);

}  // namespace boardbench
