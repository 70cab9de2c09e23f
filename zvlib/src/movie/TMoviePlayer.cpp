// TMoviePlayer: no movie player exists on this host unless one is stood in.
#include "movie/TMoviePlayer.h"

namespace {
TMoviePlayer* sPlayer = nullptr;
}

TMoviePlayer* TMoviePlayer::Get() {
    return sPlayer;
}

void TMoviePlayer::SetPlayer(TMoviePlayer* player) {
    sPlayer = player;
}
