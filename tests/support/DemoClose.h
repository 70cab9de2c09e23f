// DemoClose: the end of a program run on the display: its window closed as a player closes it, and the events handled until the engine quits.
#pragma once

class TPlatform;
class TWindowManager;

namespace zvtest {

// Posts the window's close box as the host does, then handles events until
// the quit event, answering the close request by exiting; prints "quit"
// once it has come. Gives up after many events without a quit.
void CloseWindowUntilQuit(TPlatform* platform, TWindowManager* wm);

}  // namespace zvtest
