// TWindowClearFlags: masking flags down the tree.
#include "windows/TWindowClearFlags.h"

#include "windows/TWindow.h"

bool TWindowClearFlags::Process(TWindow* window) {
    // Through SetFlags: only the public byte changes.
    window->SetFlags(window->GetFlags() & mMask);
    if (mRecursive)
        window->ForEachChild(this, false);
    return true;
}
