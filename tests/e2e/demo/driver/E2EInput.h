// E2EInput: a player's input as host events at logical points, through the host's translation like real input.
#pragma once
#include <string>

namespace e2e {

// Points are on the 800 by 600 logical screen; they reach the window
// through the letterbox. The pointer is warped along, so the toolkit's own
// pointer events agree and the cursor is drawn where a player's would be.
// Everything is posted at once and handled in order by the program's loop.
void MoveTo(int x, int y);
void Click(int x, int y);
void RightClick(int x, int y);
// Press at the first point, moves in steps, release at the second.
void Drag(int fromX, int fromY, int toX, int toY, int steps = 8);
// Clicks the centre of the visible window of that name in the top modal
// window; false (nothing posted) when there is none.
bool ClickWindow(const std::string& name);
// A key typed and released. The code is the character itself: capitals and
// punctuation need no modifier; 8 backspace, 9 tab, 13 return, 27 escape,
// 127 delete, 28 to 31 the arrows left, right, up, down.
void Key(int code);
// Text typed without keys (UTF-8), as the toolkit delivers composed text.
void Text(const std::string& utf8);
// The window's close box, as the window manager sends it.
void CloseWindow();

// Whether the pointer the program reads is where it was last moved (true
// before any move): the toolkit learns of a warp a little later.
bool PointerSettled();

}  // namespace e2e
