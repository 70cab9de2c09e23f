// ZentroviaExec: the engine entry that builds the host layer and the facade and runs the game.
#pragma once
#include "core/str.h"

class TPlatform;

// The game's start function: the facade and the text of all command-line
// arguments, each followed by a blank.
typedef void (*TGameStart)(TPlatform* platform, const char* commandLine);

// Builds the engine, calls start once, and takes everything down when it
// returns. The flag is passed to the host layer, which does not use it. The
// result is the process's exit status: 0, or 1 when the host could not start
// or an exception escaped ("Unhandled exception" on standard error).
// With the environment variable STAGECRAFT_HEADLESS set, the host layer runs
// without a window or context.
int ZentroviaExec(int argc, char** argv, TGameStart start, bool flag);

// Every argument from the first, each followed by one blank.
str ZvBuildCommandLine(int argc, char** argv);

// The developer code of the last argument after the first that contains
// "--cheat": the text after the match and one separator character (empty
// when the argument ends first). False when no argument has it.
bool ZvFindCheatCode(int argc, char** argv, str* code);
