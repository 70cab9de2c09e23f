// TMoviePlayer: the host's movie window (a web view that plays the loader page); none exists on this host.
#pragma once
#include "core/str.h"

// The part of the movie window that needs a player. This host has none, so
// Get() answers null and every movie reports that it cannot start; tests
// stand in a player to drive the rest of the window's life.
class TMoviePlayer {
public:
    virtual ~TMoviePlayer() {}
    // Shows the movie window over the game's; false when it cannot be shown.
    virtual bool Show() = 0;
    // Loads a page into the web view; false when it was refused.
    virtual bool LoadHTML(const str& page) = 0;
    // The text result of a script evaluated in the page.
    virtual str EvalScript(const str& script) = 0;
    // Hides the window, leaving a black blank page in it.
    virtual void Hide() = 0;

    // The player of this host, or null when there is none.
    static TMoviePlayer* Get();
    // Stands in a player (not owned; null: none again).
    static void SetPlayer(TMoviePlayer* player);
};
