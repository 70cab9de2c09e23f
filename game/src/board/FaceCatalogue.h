// FaceCatalogue: the generated table of every face's image folder and name, read by Suit and TTile.
#pragma once
#include "board/Suit.h"

// Written at build time from tools/assetgen/faces.txt, the one list of faces
// that the tile art is drawn from too; kept apart so that only the catalogue's
// readers see it. Suit s has faces kFirstFace[s] .. kFirstFace[s + 1] - 1 of
// kNames, all in kFolders[s].
namespace facecatalogue {

extern const int kNumFaces;
extern const char* const kFolders[Suit::kNumSuits];
extern const short kFirstFace[Suit::kNumSuits + 1];
extern const char* const kNames[];

}  // namespace facecatalogue
