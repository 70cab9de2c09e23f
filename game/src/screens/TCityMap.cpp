// TCityMap: the location of the next game, the location keys and the background pictures.
#include "screens/TCityMap.h"

#include "app/TSettings.h"
#include "progress/GameState.h"

LocationRecord* TCityMap::mCurrentLocation = nullptr;

namespace {

struct LocationLook {
    const char* key;
    const char* picture;  // backgrounds/levels/<picture>_bw and _color
};
// The end auction has no pictures of its own: it shows the estate sale's.
const LocationLook kLooks[kNumLocations] = {
    {"citymap_grammasattic", "attic"},         {"citymap_yardsale", "yardsale"},
    {"citymap_fleamarket", "fleamarket"},      {"citymap_antiqueshop", "antiqueshop"},
    {"citymap_estatesale", "estatesale"},      {"citymap_texasauction", "texasauction"},
    {"citymap_bidhalls", "bidhalls"},          {"citymap_endauction", "estatesale"},
};
const LocationLook& Look(int location) {
    return location >= 0 && location < kNumLocations ? kLooks[location] : kLooks[kLocationEstateSale];
}

// Outside adventure mode (and before the settings exist) every round shows
// the speed auction's pictures.
const char* Picture() {
    const TSettings* settings = TSettings::GetInstance();
    bool adventure = settings && settings->mCurrentGameMode == TSettings::kModeAdventure;
    return adventure ? Look(TCityMap::GetCurrentLocation()).picture : "speedauction";
}

}  // namespace

str TCityMap::GetLocationName(int location) {
    return str(Look(location).key);
}

str TCityMap::GetLocationBackground() {
    return str::getFormatted("backgrounds/levels/%s_bw", Picture());
}

str TCityMap::GetLocationBackgroundReveal() {
    return str::getFormatted("backgrounds/levels/%s_color", Picture());
}

void TCityMap::SetCurrentLocation(int index) {
    if (index >= 0 && index < kNumLocations)
        mCurrentLocation = GameState::mLocations[index];
}

int TCityMap::GetCurrentLocation() {
    return mCurrentLocation ? mCurrentLocation->location : kLocationGrammasAttic;
}
