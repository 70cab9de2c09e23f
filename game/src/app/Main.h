// Main: the game's start function: start-up, the event loop and shut-down.
#pragma once

class TPlatform;
class TMainLoop;

// Called by the engine entry once the platform, the renderer and the host's
// event loop are ready; returning ends the program. The command line is not
// read (the engine has taken what it needs from it).
void Main(TPlatform* platform, const char* commandLine);

// Main with the given loop: the window title, the adventure's tables, the
// settings, display, sound and cursor, the window types,
// "scripts/mainloop.lua", the loop until the quit event (with the session's
// usage metrics around it: milestones each pass, the summary and the total
// play time after), then every game window closed, the settings deleted and
// the tables freed.
void RunGame(TPlatform* platform, TMainLoop& loop);
