// The process entry of the game: the engine entry with the game's start function, whose status it returns.
#include "app/Main.h"
#include "platform/ZentroviaExec.h"

int main(int argc, char** argv) {
    // A display that cannot open, or an escaped exception, is a failure.
    return ZentroviaExec(argc, argv, &Main, false);
}
